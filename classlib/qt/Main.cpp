// The platform's entry point. Command-line arguments are not used.
#include "classlib/Entry.h"
#include "classlib/qt/Startup.h"

int main() {
  const int result = ProgramEntry();
  ShutDownApplication();
  return result;
}
