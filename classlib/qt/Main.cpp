// The platform's entry point. Command-line arguments are not used.
#include "classlib/Entry.h"
#include "classlib/qt/Resources.h"
#include "classlib/qt/Startup.h"

int main() {
  SetProgramResources(MainIcon(), ProgramVersion(), DesktopEntryName());
  const int result = ProgramEntry();
  ShutDownApplication();
  return result;
}
