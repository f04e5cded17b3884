// Helpers of the POSIX tests: bodies run in a child process, where the limits, identities and
// namespaces that they set stay.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <string>
#include <string_view>

#include "classes/SysUtils.h"
#include "engine/posix/AddressSanitizer.h"

// A body raises this when the machine lacks what it needs; the test is then skipped.
struct Unavailable {
  std::string why;
};
inline constexpr std::string_view kUnavailable = "unavailable: ";
inline constexpr std::string_view kNoError = "no error";

// How a body ended in a child process: the message of the library's error that it raised, or
// kNoError, or a description of anything else. A body still running after timeLimit seconds is
// ended, so that a hang fails the test rather than blocking it.
inline std::string ErrorInChild(const std::function<void()>& body, unsigned timeLimit = 300) {
  int ends[2];
  if (::pipe(ends) != 0) return "no pipe";
  const pid_t child = ::fork();
  if (child < 0) {
    ::close(ends[0]);
    ::close(ends[1]);
    return "no fork";
  }
  if (child == 0) {
    ::close(ends[0]);
    ::alarm(timeLimit);
    std::string outcome(kNoError);
    try {
      body();
    } catch (const Exception& error) {
      outcome = error.Message();
    } catch (const Unavailable& lack) {
      outcome = std::string(kUnavailable) + lack.why;
    } catch (const std::exception& error) {
      outcome = std::string("not the library's error: ") + error.what();
    }
    const bool written = ::write(ends[1], outcome.data(), outcome.size()) == std::ssize(outcome);
    ::_exit(written ? 0 : 1);
  }
  ::close(ends[1]);
  std::string outcome;
  char chunk[4096];
  for (ssize_t got; (got = ::read(ends[0], chunk, sizeof chunk)) > 0;) outcome.append(chunk, got);
  ::close(ends[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (WIFSIGNALED(status)) return std::string("ended by ") + ::strsignal(WTERMSIG(status));
  return outcome;
}

// The reason that the error number stands for, as the library's messages give it.
inline std::string ReasonOf(int code) {
  return TrimSystemText(SysErrorMessage(code));
}
