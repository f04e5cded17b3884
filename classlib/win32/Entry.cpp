// The program's Unicode entry point. The command line is not used.
#include "classlib/Entry.h"
#include "classlib/win32/Win32.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  return ProgramEntry();
}
