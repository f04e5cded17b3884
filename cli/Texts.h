// The console program's fixed texts, each in one place. The help is also the source of the
// manual page, which the build makes from it.
#pragma once

#include "Version.h"

inline constexpr char kProgramName[] = "quenlarch-names";
inline constexpr char kUsage[] = "Usage: quenlarch-names [OPTION]... [FILE]...";
inline constexpr char kUsageHint[] = " (--help tells more)";
// The version, then the licence, which help2man puts in the manual page as a paragraph apart.
inline constexpr char kVersionText[] =
    "quenlarch-names " QUENLARCH_VERSION_TEXT "\n" QUENLARCH_COPYRIGHT
    "\n\n"
    "Licence: MIT, with no warranty.\nSee " QUENLARCH_LICENCE_PLACE ".\n";
inline constexpr char kUnknownOption[] = "unknown option";
inline constexpr char kAmbiguousOption[] = "ambiguous option";
inline constexpr char kTakesNoValue[] = "takes no value";
inline constexpr char kNoFile[] =
    "no FILE given, no -r to walk the current folder, and standard input is a terminal";
inline constexpr char kNoFileInputClosed[] =
    "no FILE given, no -r to walk the current folder, and standard input is closed";
inline constexpr char kModesExcludeEachOther[] = "-c, -l and -L exclude each other";
// Where standard input's path would show.
inline constexpr char kStandardInputName[] = "(standard input)";
// Why a folder that a walk let go of is not walked on when it comes back to it.
inline constexpr char kFolderReplaced[] = "folder replaced while it was walked";
// Why a folder is not walked at all, around the open-file limit's figure.
inline constexpr char kOpenFileLimitBefore[] = "the open-file limit of ";
inline constexpr char kOpenFileLimitAfter[] =
    " (ulimit -n) leaves too few to hold a folder and a file open";
// After the reason why a folder named without -r cannot be read.
inline constexpr char kFolderHint[] = " (use -r to walk it)";

inline constexpr char kHelpBody[] = R"help(
Print the names that close each FILE, last name first, as the list file of
Quenlarch has them: the same bytes, each followed by a newline. A FILE of -
is standard input, and so is no FILE without -r when standard input is
neither a terminal nor closed.

  -0, --null                 end each path and name with a NUL byte instead,
                             which no name holds
  -r, --recursive            walk each FILE that is a folder, or the current
                             folder when no FILE is given, taking the files
                             whose names end in ".ogf" in any letter case,
                             sorted by path; symlinked folders are not entered
  -c, --count                print each file's number of names instead
  -l, --files-with-names     print only the paths of the files with names
  -L, --files-without-names  print only the paths of the files without names
  -H, --with-filename        print the file's path before each name or count
      --no-filename          never print the path before a name or a count
      --line-buffered        write each file's output as soon as it is read,
                             as on a terminal, even to a pipe or a file
  -h, --help                 show this help and exit
  -V, --version              show the version and exit

Given more than one FILE, or with -r, each name comes after its file's path
and a tab (a NUL with -0), unless -H or --no-filename says otherwise: the
last of them wins. Standard input's path shows as "(standard input)". Long
options may be shortened to any prefix that names one option, and short ones
combine: -c0 ends each count, and each path, with a NUL. On a terminal, each
file's output shows once it is read; elsewhere it is buffered. A file that
cannot be read is reported on standard error and the others are still read.

Exit status:
  0  every file was read
  1  a file could not be read, or the output could not be written
  2  the command line was wrong
)help";
