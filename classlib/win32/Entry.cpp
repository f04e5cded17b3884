// The program's Unicode entry point; the arguments come from the wide command line.
#include "classlib/Entry.h"
#include "classlib/SysUtils.h"
#include "classlib/win32/CommandLine.h"
#include "classlib/win32/Win32.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  SetProgramArguments(CommandLineArguments(::GetCommandLineW()));
  return ProgramEntry();
}
