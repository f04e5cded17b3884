// The program's Unicode entry point; the arguments come from the wide command line.
#include "window/Entry.h"
#include "classes/SysUtils.h"
#include "platform/win32/CommandLine.h"
#include "platform/win32/Win32.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  SetProgramArguments(CommandLineArguments(::GetCommandLineW()));
  const int result = ProgramEntry();
  ShutDownApplication();
  return result;
}
