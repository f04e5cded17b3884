// The program's icon at the sizes that the system shows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/win32/Win32.h"

// An icon of the program's resources, made from its largest picture scaled to size x size pixels
// by averaging: systems that scale it themselves (Wine) garble it at small sizes. The icon lasts as
// long as the program; nullptr when the resource has no 32-bit picture.
HICON LoadScaledIcon(const wchar_t* name, int size);

// The bytes of a size x size monochrome bitmap as CreateBitmap reads them: each row padded to
// whole 16-bit words.
std::size_t MonochromeBitsSize(int size);

// A size x size icon from 32-bit pixels of straight alpha (blue, green, red, alpha; top row
// first) and a mask of MonochromeBitsSize(size) bytes. nullptr when the sizes do not fit.
HICON CreateIconFromPixels(int size, std::span<const std::uint32_t> pixels,
                           std::span<const std::uint8_t> maskBits);
