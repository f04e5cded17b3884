// The console program's fixed texts, each in one place.
#pragma once

#include "Version.h"

inline constexpr char kProgramName[] = "quenlarch-names";
inline constexpr char kUsage[] = "Usage: quenlarch-names [-0] [-r] FILE...";
inline constexpr char kUsageHint[] = " (--help tells more)";
inline constexpr char kVersionLine[] = "quenlarch-names " QUENLARCH_VERSION_TEXT "\n";
inline constexpr char kUnknownOption[] = "unknown option";
inline constexpr char kNoFile[] = "no FILE given";

inline constexpr char kHelpBody[] = R"(
Prints the names that close each FILE, last name first, as the list file of
Quenlarch has them: the same bytes, each followed by a newline.

  -0, --null       end each name with a NUL byte instead, which no name holds
  -r, --recursive  walk each FILE that is a folder, taking the files whose
                   names end in ".ogf" in any letter case, sorted by path;
                   symlinked folders are not entered
      --help       show this help and exit
      --version    show the version and exit

Given more than one FILE, or with -r, each name comes after its file's path
and a tab (a NUL with -0). A file that cannot be read is reported and the
others are still read.

Exit status: 0 when every file was read, 1 when any could not be, 2 for a
wrong command line.
)";
