// Saves a list of many names over the given file again and again, until it is killed; with
// --once first, saves a short list once; with --once-large, a list of a MiB once, as the window
// saves it, and prints the error that stopped it.
#include <cstdio>
#include <string>

#include "classes/Classes.h"
#include "classes/SysUtils.h"
#include "engine/FileIO.h"
#include "platform/win32/CommandLine.h"
#include "platform/win32/Win32.h"

int main() {
  const auto arguments = CommandLineArguments(::GetCommandLineW());
  if (arguments.size() == 2 && arguments[0] == L"--once") {
    return ReplaceFileContents(arguments[1], "saved\r\n") ? 1 : 0;
  }
  if (arguments.size() == 2 && arguments[0] == L"--once-large") {
    try {
      TStringList list;
      list.Add(std::string(std::size_t{1} << 20, 'n'));
      list.SaveToFile(arguments[1]);
    } catch (const Exception& error) {
      std::printf("%s\n", error.Message().c_str());
      return 1;
    }
    return 0;
  }
  if (arguments.size() != 1) return 2;
  const std::string names(std::size_t{16} << 20, 'n');
  for (;;)
    if (ReplaceFileContents(arguments[0], names)) return 1;
}
