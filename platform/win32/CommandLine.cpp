/*
 * Splits a wide command line through CommandLineToArgvW and keeps the pieces after the first as
 * paths.
 */
#include "platform/win32/CommandLine.h"

#include <memory>

#include "platform/win32/Handles.h"
#include "platform/win32/Win32.h"
// After windows.h, which it needs.
#include <shellapi.h>

std::vector<std::filesystem::path> CommandLineArguments(const wchar_t* commandLine) {
  int count = 0;
  const std::unique_ptr<wchar_t*, LocalFreer> arguments(::CommandLineToArgvW(commandLine, &count));
  // A count of 0 would start the range below past its end; 1 gives an empty list.
  if (!arguments || count < 1) return {};
  return {arguments.get() + 1, arguments.get() + count};
}
