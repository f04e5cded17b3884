// The program's icon at the sizes that the system shows.
#pragma once

#include "classlib/win32/Win32.h"

// An icon of the program's resources, made from its largest picture scaled to size x size pixels
// by averaging: systems that scale it themselves (Wine) garble it at small sizes. The icon lasts as
// long as the program; nullptr when the resource has no 32-bit picture.
HICON LoadScaledIcon(const wchar_t* name, int size);
