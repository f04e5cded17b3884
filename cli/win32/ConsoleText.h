// Text for a console, which shows characters rather than bytes.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "cli/Console.h"
#include "platform/win32/Win32.h"

// Whether the handle is a console's screen, rather than a file or a pipe.
bool IsConsole(HANDLE handle);

// Hands take the characters that one part of the output (a path, a name, a separator) means, in
// pieces of a few thousand, so that a part of any size takes little memory: UTF-8 as UTF-8, and
// any other part (a name from a file made with the system's code page) in the given code page.
// Each part is decoded on its own: one name's bytes never change how another part shows.
void DecodeForConsole(std::string_view part, UINT otherCodePage,
                      const std::function<void(std::wstring_view characters)>& take);

// A console as standard output or error: each write is one part, shown as the characters that
// it means (with the system's ANSI code page for a part that is not UTF-8), and the characters
// go out in blocks.
class ConsoleStream : public TOutputStream {
 public:
  // Standard output reports its failures; standard error has nowhere to report its own.
  ConsoleStream(HANDLE console, bool reportsFailures)
      : console_(console), reportsFailures_(reportsFailures) {}
  void Write(std::string_view part) override;
  void Flush() override;

 private:
  HANDLE console_;  // the process's own; not closed here
  bool reportsFailures_;
  std::wstring text_;
};
