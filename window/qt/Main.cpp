// The platform's entry point. The arguments go to the program, never to Qt as its options.
#include <algorithm>

#include "classes/SysUtils.h"
#include "platform/posix/ProcessStart.h"
#include "window/Entry.h"

int main(int argc, char** argv) {
  PrepareProcess();
  SetProgramArguments({argv + std::min(argc, 1), argv + argc});  // argv[0] may be missing
  const int result = ProgramEntry();
  ShutDownApplication();
  return result;
}
