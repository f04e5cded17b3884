/*
 * Supplies the POSIX side of small system services: path delimiters, error texts, the
 * out-of-memory code, the program's own path and sleeping.
 */
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include "classlib/Classes.h"
#include "classlib/SysUtils.h"

const std::filesystem::path::value_type PathDelim = '/';
const std::filesystem::path::value_type* const DirectoryDelimiters = "/";

std::string SysErrorMessage(int code) {
  return std::strerror(code);
}

int OutOfMemoryErrorCode() {
  return ENOMEM;
}

std::filesystem::path ExeName() {
  // The kernel keeps this link to the running program's file; failing to read it throws.
  return std::filesystem::read_symlink("/proc/self/exe");
}

void TThread::Sleep(std::chrono::milliseconds duration) {
  std::this_thread::sleep_for(duration);
}
