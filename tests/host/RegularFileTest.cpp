// Reading a file a user named: everything that is not a regular file is refused by what it is,
// before anything blocks on it; an unreadable file, a read error and a size past the limit each
// name their cause; a file read in full arrives whole.
#include <gtest/gtest.h>
#include <sys/fsuid.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "host/Program.h"
#include "host/system/RegularFile.h"

namespace {

namespace fs = std::filesystem;
using aihost::FileError;
using aihost::FileTooLarge;
using aihost::ReadRegularFile;
using aihost::WhyNotARegularFile;

// Permissions hold for root only through its file-system identity: while this lives, this
// thread reaches files as the unprivileged user "nobody" would.
class AsAnUnprivilegedUser {
 public:
  AsAnUnprivilegedUser() {
    if (geteuid() == 0) setfsuid(65534);
  }
  ~AsAnUnprivilegedUser() {
    if (geteuid() == 0) setfsuid(0);
  }
  AsAnUnprivilegedUser(const AsAnUnprivilegedUser&) = delete;
  AsAnUnprivilegedUser& operator=(const AsAnUnprivilegedUser&) = delete;
};

std::string ErrorOf(const fs::path& path, std::uintmax_t limit = 1 << 20) {
  try {
    ReadRegularFile(path, limit);
    return "read";
  } catch (const FileError& error) {
    return error.what();
  }
}

TEST(RegularFile, EverythingElseIsRefusedByWhatItIs) {
  const ScratchFolder folder;
  const std::string at = folder.path() + "/";
  ASSERT_EQ(mkfifo((at + "fifo").c_str(), 0600), 0);
  fs::create_symlink("loop", at + "loop");
  fs::create_symlink("missing", at + "dangling");
  folder.Write("file", "content");
  const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string socketPath = at + "socket";
  ASSERT_LT(socketPath.size(), sizeof address.sun_path);
  std::strcpy(address.sun_path, socketPath.c_str());
  ASSERT_EQ(bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  const std::string longName(300, 'n');
  const struct {
    std::string path;
    std::string why;
  } cases[] = {
      {at, "is a folder"},
      {at + "fifo", "is a FIFO (a named pipe), not a regular file"},
      {"/dev/null", "is a device, not a regular file"},
      {at + "socket", "is a socket, not a regular file"},
      {at + "loop", "is in a symlink loop"},
      {at + "dangling", "is a symlink to no file"},
      {at + "missing", "no such file"},
      {at + "file/name", "a part of its path is not a folder"},
      {at + longName, "File name too long (" + at + longName + ")"},
      {at + "file", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WhyNotARegularFile(c.path), c.why) << c.path;
    EXPECT_EQ(ErrorOf(c.path), c.why.empty() ? "read" : c.why) << c.path;
  }
  close(listener);
}

TEST(RegularFile, UnreadableFilesNameTheirCause) {
  const ScratchFolder folder;
  const std::string closedFolder = folder.path() + "/closed";
  const std::string file = folder.Write("closed/file", "content");
  const std::string unreadable = folder.Write("unreadable", "content");
  ASSERT_EQ(chmod(unreadable.c_str(), 0), 0);
  ASSERT_EQ(chmod(closedFolder.c_str(), 0), 0);
  ASSERT_EQ(chmod(folder.path().c_str(), 0755), 0);
  {
    const AsAnUnprivilegedUser unprivileged;
    EXPECT_EQ(WhyNotARegularFile(file), "permission denied on a folder of its path");
    EXPECT_EQ(ErrorOf(unreadable), "cannot be opened: Permission denied");
  }
  ASSERT_EQ(chmod(closedFolder.c_str(), 0700), 0);
  // A file whose reading fails, though it opens.
  EXPECT_EQ(ErrorOf("/proc/self/mem"), "read error: Input/output error");
}

TEST(RegularFile, TheLimitHoldsAndWhatFitsArrivesWhole) {
  const ScratchFolder folder;
  const std::string content(200 * 1024 + 7, 'c');  // more than one read's buffer
  const std::string file = folder.Write("file", content);
  EXPECT_EQ(ReadRegularFile(file, content.size()), content);
  EXPECT_THROW(ReadRegularFile(file, content.size() - 1), FileTooLarge);
  EXPECT_EQ(ErrorOf(file, 10), "is 204807 bytes, larger than the limit of 10 bytes");
  // The system's files say they hold nothing and then deliver more: the limit still holds.
  EXPECT_EQ(fs::file_size("/proc/self/status"), 0u);
  EXPECT_EQ(ErrorOf("/proc/self/status", 10), "is larger than the limit of 10 bytes");
  EXPECT_EQ(ReadRegularFile(folder.Write("empty", ""), 0), "");
}

}  // namespace
