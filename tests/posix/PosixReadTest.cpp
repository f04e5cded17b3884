#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

#include "classlib/FileIO.h"
#include "classlib/posix/FileDescriptor.h"
#include "names/TrailingNames.h"
#include "tests/TestFiles.h"
#include "tests/posix/PosixTests.h"

namespace {

namespace fs = std::filesystem;

class PosixReadTest : public TempDirTest {
 protected:
  // A socket bound in the test's folder, for as long as the test runs.
  fs::path BoundSocket() {
    const fs::path path = Dir() / "socket.ogf";
    socket_ = FileDescriptor(::socket(AF_UNIX, SOCK_STREAM, 0));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    path.native().copy(address.sun_path, sizeof address.sun_path - 1);
    EXPECT_EQ(::bind(socket_.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    return path;
  }

 private:
  FileDescriptor socket_;
};

// Only regular files are read. Anything else is refused at once: a FIFO with no writer would block
// the open for good, and a device gives no end or no bytes.
TEST_F(PosixReadTest, WhatIsNotARegularFileIsRefusedAtOnce) {
  const fs::path fifo = Dir() / "fifo.ogf";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const struct {
    fs::path input;
    int reason;
  } cases[] = {
      {fifo, ENOTSUP},        {"/dev/zero", ENOTSUP},
      {"/dev/null", ENOTSUP}, {BoundSocket(), ENXIO},  // the system refuses to open a socket
      {Dir(), EISDIR},
  };
  for (const auto& c : cases) {
    const std::string error = ErrorInChild(
        [&] {
          TStringList names;
          CollectTrailingNames(c.input, names);
        },
        1);
    EXPECT_EQ(FileErrorReason(error, "open", c.input), ReasonOf(c.reason)) << c.input;
  }
}

// Pseudo-files report a size of 0, or more than they hold; their content is what reads give.
TEST(PosixRead, PseudoFilesAreReadToTheirEnd) {
  for (const char* path :
       {"/proc/self/environ", "/proc/version", "/sys/devices/system/cpu/online"}) {
    if (!fs::exists(path)) continue;
    const std::string expected = ReadBytes(path);
    EXPECT_FALSE(expected.empty()) << path;
    const FileContent content = ReadWholeFile(path);
    EXPECT_EQ(std::string(content.Bytes().begin(), content.Bytes().end()), expected) << path;
  }
}

}  // namespace
