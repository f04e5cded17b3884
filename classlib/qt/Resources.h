// The resources that a program's build links in beside its code: Linux's counterpart of the
// resource script. Only programs have them, so the entry point hands them on (see Startup.h).
#pragma once

#include <string_view>

// The icon MAINICON, as PNG bytes.
std::string_view MainIcon();
// The version text, e.g. as the version header gives it.
std::string_view ProgramVersion();
// The name of the program's desktop entry, without ".desktop".
std::string_view DesktopEntryName();
