// Runs the built ai-host as a user would, and captures what it prints and its exit status.
#pragma once

#include <functional>
#include <string>
#include <vector>

struct ProgramResult {
  int exitStatus = -1;  // -1 when it did not exit normally
  int signal = 0;       // the signal that ended it, if one did
  std::string out;
  std::string err;

  std::vector<std::string> OutLines() const;
  std::vector<std::string> ErrLines() const;
};

// How the program is started, beyond its arguments, for the tests of faults around it.
struct ProgramSetting {
  std::string workingFolder;             // empty: the test's own
  std::vector<std::string> environment;  // NAME=value entries added to the test's own
  std::string standardOutput;            // a file for standard output instead of a pipe
  bool outputToClosedPipe = false;       // a pipe whose reader has gone before it starts
  bool ignoreSigpipe = false;            // started with SIGPIPE ignored
  long long fileSizeLimit = -1;          // RLIMIT_FSIZE in bytes (SIGXFSZ ignored); -1: none
  long long memoryLimit = -1;            // RLIMIT_AS in bytes; -1: none
  int openFilesLimit = -1;  // RLIMIT_NOFILE, started with the standard streams alone; -1: none
  // Started bound by file permissions as any user is, even as root (on Linux, without the power
  // to pass them); it exits with kCannotDropPermissionPower where that power cannot be given up.
  bool boundByPermissions = false;
  std::function<bool()> signalWhen;  // while it runs: once true, `signal` is sent to it
  int signal = 0;
};

constexpr int kCannotDropPermissionPower = 125;

ProgramResult RunAiHost(const std::vector<std::string>& arguments,
                        const ProgramSetting& setting = {});

// A scratch folder of its own for a test, removed with the object.
class ScratchFolder {
 public:
  ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  ~ScratchFolder();

  const std::string& path() const { return path_; }
  // Writes a file in the folder and returns its path.
  std::string Write(const std::string& name, const std::string& content) const;

 private:
  std::string path_;
};
