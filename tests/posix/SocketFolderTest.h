// A test folder that can hold a bound socket: a name in a folder that is no file to read.
#pragma once

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>

#include <filesystem>

#include "platform/posix/FileDescriptor.h"
#include "tests/TestFiles.h"

class SocketFolderTest : public TempDirTest {
 protected:
  // A socket bound in the test's folder, for as long as the test runs.
  std::filesystem::path BoundSocket() {
    const std::filesystem::path path = Dir() / "socket.ogf";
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
