// The program's resources on Linux; the icon's bytes are embedded by the build.
#include "classlib/qt/Resources.h"
#include "app/version.h"

std::string_view ProgramVersion() {
  return QUENLARCH_VERSION_TEXT;
}

std::string_view DesktopEntryName() {
  return "quenlarch";
}
