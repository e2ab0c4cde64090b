/*
 * Starts the ai-host program in a forked child, gathers both of its output streams through pipes,
 * and reports how it ended. The child applies the requested setting to itself between fork and
 * exec, so limits, ignored signals and the working folder never touch the test process. The parent
 * reads until both streams close and only then reaps the child. Scratch folders on disk give tests
 * a place for files, removed when the object goes.
 */
#include "host/Program.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#ifdef __linux__
#include <linux/capability.h>
#include <sys/prctl.h>
#endif

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace {

// A final newline adds no empty line: "a\nb\n" gives {"a", "b"}, and empty text gives no lines.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The soft limit only: a coverage build of ai-host lifts it again before it writes its counters,
// which a file size limit would cut short (and libgcov then drops every later run's counters for
// a cut file).
void Limit(int resource, long long bytes) {
  if (bytes < 0) return;
  rlimit limit{};
  if (getrlimit(resource, &limit) != 0) return;
  limit.rlim_cur = static_cast<rlim_t>(bytes);
  setrlimit(resource, &limit);
}

// Root passes file permissions through two capabilities; out of the bounding set, the program
// exec'd next never has them.
void DropPermissionPower() {
#ifdef __linux__
  if (prctl(PR_CAPBSET_DROP, CAP_DAC_OVERRIDE, 0, 0, 0) == 0 &&
      prctl(PR_CAPBSET_DROP, CAP_DAC_READ_SEARCH, 0, 0, 0) == 0)
    return;
#endif
  _exit(kCannotDropPermissionPower);
}

// In the child, before exec: standard output and the rest of the setting.
void Apply(const ProgramSetting& setting, int outputPipe) {
  if (setting.outputToClosedPipe) {
    int closed[2];
    if (pipe(closed) == 0) {
      // This pipe is made after the fork, so the child holds the only read end; once it is closed,
      // writes meet a pipe without a reader.
      close(closed[0]);
      outputPipe = closed[1];
    }
  }
  if (!setting.standardOutput.empty()) {
    // Opened before the chdir below, so a relative name is taken from the test's own folder.
    outputPipe = open(setting.standardOutput.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  }
  dup2(outputPipe, STDOUT_FILENO);
  if (!setting.workingFolder.empty() && chdir(setting.workingFolder.c_str()) != 0) _exit(126);
  // putenv keeps the pointer it is given, hence a copy that is never freed.
  for (const std::string& entry : setting.environment) putenv(strdup(entry.c_str()));
  if (setting.ignoreSigpipe) signal(SIGPIPE, SIG_IGN);
  // An ignored signal stays ignored across exec, so a write past the limit fails with EFBIG
  // instead of ending the program.
  if (setting.fileSizeLimit >= 0) signal(SIGXFSZ, SIG_IGN);
  Limit(RLIMIT_FSIZE, setting.fileSizeLimit);
  Limit(RLIMIT_AS, setting.memoryLimit);
  if (setting.boundByPermissions && geteuid() == 0) DropPermissionPower();
}

}  // namespace

std::vector<std::string> ProgramResult::OutLines() const { return Lines(out); }
std::vector<std::string> ProgramResult::ErrLines() const { return Lines(err); }

ProgramResult RunAiHost(const std::vector<std::string>& arguments, const ProgramSetting& setting) {
  std::vector<std::string> words = {AI_HOST_PROGRAM};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  // These pointers reach into `words`, which must not change until exec.
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  int out[2];
  int err[2];
  if (pipe(out) != 0 || pipe(err) != 0) throw std::runtime_error("pipe failed");
  const pid_t child = fork();
  if (child == 0) {
    Apply(setting, out[1]);
    dup2(err[1], STDERR_FILENO);
    close(out[0]);
    close(err[0]);
    if (setting.openFilesLimit >= 0) {
      // Comes after both dup2 calls, since it closes the pipes' original descriptors too.
      for (int fd = STDERR_FILENO + 1; fd < 1024; ++fd) close(fd);
      Limit(RLIMIT_NOFILE, setting.openFilesLimit);
    }
    execv(argv[0], argv.data());
    _exit(127);
  }
  // While the parent kept a write end open, its reads would never see end of file.
  close(out[1]);
  close(err[1]);
  ProgramResult result;
  pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  std::string* sinks[2] = {&result.out, &result.err};
  int open = 2;
  bool signalled = false;
  while (open > 0) {
    // Looked at every 10 ms while a signal is still to come.
    const bool waiting = setting.signalWhen && !signalled;
    if (waiting && setting.signalWhen()) {
      kill(child, setting.signal);
      signalled = true;
    }
    // A timeout returns 0 with no events, which leads back to the signal check; poll skips entries
    // whose descriptor is -1.
    if (poll(fds, 2, waiting ? 10 : -1) < 0) continue;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[4096];
      const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        sinks[i]->append(buffer, static_cast<std::size_t>(n));
      } else {
        close(fds[i].fd);
        fds[i].fd = -1;
        --open;
      }
    }
  }
  int status = 0;
  waitpid(child, &status, 0);
  // Ended by signal 15, the result is exitStatus -1 and signal 15; a failed exec shows as exit
  // status 127.
  result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  return result;
}

ScratchFolder::ScratchFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "ai-host-test-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

ScratchFolder::~ScratchFolder() {
  std::error_code error;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(path_, error);
}

std::string ScratchFolder::Write(const std::string& name, const std::string& content) const {
  const std::string file = (std::filesystem::path(path_) / name).string();
  std::filesystem::create_directories(std::filesystem::path(file).parent_path());
  // The temporary stream closes at the end of this statement, so the content is written out before
  // the path is returned.
  std::ofstream(file, std::ios::binary) << content;
  return file;
}
