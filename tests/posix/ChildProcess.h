// A child process that a test owns: however the test ends, the child is ended and reaped.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <system_error>
#include <utility>

#include "tests/posix/PosixTests.h"

class ChildProcess {
 public:
  // The child's exit status when its body raised Unavailable.
  static constexpr int kUnavailableExit = 77;

  // Runs the body in a child, which exits with 0 when it returns and 1 when it raises anything
  // else. A child still running after timeLimit seconds is ended, so that a hang fails the test
  // rather than blocking it.
  explicit ChildProcess(const std::function<void()>& body, unsigned timeLimit = 300)
      : pid_(::fork()) {
    if (pid_ < 0) throw std::system_error(errno, std::generic_category(), "fork");
    if (pid_ == 0) {
      ::alarm(timeLimit);
      ::_exit(ExitStatusOf(body));
    }
  }
  ~ChildProcess() {
    if (pid_ > 0) Signal(SIGKILL);
  }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  pid_t Pid() const { return pid_; }

  // Whether the child has ended, without reaping it.
  bool HasEnded() const {
    if (pid_ <= 0) return true;
    siginfo_t info{};
    ::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT);
    return info.si_pid != 0;
  }

  // Sends the signal, waits for the child to end and returns its wait status.
  int Signal(int signal) {
    if (pid_ > 0) ::kill(pid_, signal);
    return Wait();
  }

  // Waits for the child to end and returns its wait status. Once reaped, its number may belong to
  // another process, so it is forgotten.
  int Wait() {
    if (pid_ > 0) {
      while (::waitpid(pid_, &status_, 0) < 0 && errno == EINTR) {
      }
      pid_ = -1;
    }
    return status_;
  }

 private:
  static int ExitStatusOf(const std::function<void()>& body) {
    try {
      body();
      return 0;
    } catch (const Unavailable&) {
      return kUnavailableExit;
    } catch (...) {
      return 1;
    }
  }

  pid_t pid_;
  int status_ = 0;
};
