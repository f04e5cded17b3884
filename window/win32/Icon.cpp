/*
 * Makes icons of any size from one large picture. LoadScaledIcon loads the resource, PictureOf
 * turns its pixels into alpha-weighted channels, Scaled averages them down or up, and IconOf turns
 * the result back into straight alpha for CreateIconFromPixels. A step that fails yields an empty
 * picture or a null icon, so callers have to expect nullptr.
 */
#include "window/win32/Icon.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "window/win32/Handles.h"

namespace {

// A square picture, four channels a pixel (blue, green, red, alpha; 0 to 1), top row first, its
// colours multiplied by alpha so that transparent pixels weigh nothing in an average.
struct Picture {
  int size = 0;
  std::vector<double> channels;
};

BITMAPINFO TopDown32(int size) {
  BITMAPINFO info{};
  // The negative height puts the top row first in memory; rows of 32-bit pixels need no padding.
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), size, -size, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  return info;
}

Picture PictureOf(HICON icon) {
  ICONINFO parts{};
  if (icon == nullptr || !::GetIconInfo(icon, &parts)) return {};
  // GetIconInfo hands over copies of both bitmaps, which the caller has to delete, so they get
  // owners before any early return. A monochrome icon has no colour bitmap and gives an empty
  // picture.
  const UniqueBitmap colour(parts.hbmColor);
  const UniqueBitmap mask(parts.hbmMask);
  BITMAP format{};
  if (!colour || !::GetObjectW(colour.get(), sizeof format, &format) ||
      format.bmWidth != format.bmHeight || format.bmBitsPixel != 32)
    return {};
  const int size = format.bmWidth;
  BITMAPINFO info = TopDown32(size);
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(size) * size);
  const WindowDC screen(nullptr);
  if (::GetDIBits(screen.get(), colour.get(), 0, static_cast<UINT>(size), pixels.data(), &info,
                  DIB_RGB_COLORS) != size)
    return {};
  Picture picture{size, {}};
  picture.channels.reserve(4 * pixels.size());
  for (const std::uint32_t pixel : pixels) {
    // Alpha is the top byte, with blue, green and red from the lowest byte up. For 0x80FF0000,
    // alpha is 128/255, about 0.502, and red is stored as 0.502 too.
    const double alpha = (pixel >> 24) / 255.0;
    for (int channel = 0; channel < 3; ++channel)
      picture.channels.push_back(alpha * ((pixel >> (8 * channel)) & 0xFF) / 255.0);
    picture.channels.push_back(alpha);
  }
  return picture;
}

// How much of source pixel `pixel` lies in [begin, end).
double Overlap(double begin, double end, int pixel) {
  // For [1.5, 3), pixel 1 gives 2 - 1.5 = 0.5, pixel 2 gives 1, and pixel 3 gives 0.
  return std::max(0.0, std::min(end, pixel + 1.0) - std::max(begin, static_cast<double>(pixel)));
}

// Each pixel of the result is the mean of the source area that it covers, pixels on its edge by
// the share that they have in it.
Picture Scaled(const Picture& source, int size) {
  Picture target{size, std::vector<double>(4 * static_cast<std::size_t>(size) * size)};
  // Source pixels per target pixel. From 48 to 32 it is 1.5, so target column 1 covers [1.5, 3):
  // half of column 1 and all of column 2, which weigh 1/3 and 2/3 after the division. Dividing by
  // scale * scale makes the shares of both directions add up to 1.
  const double scale = static_cast<double>(source.size) / size;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      double* out = &target.channels[4 * (static_cast<std::size_t>(y) * size + x)];
      // The ceiling takes in a partly covered last pixel; the minimum keeps a rounding error from
      // reading past the source.
      const int lastY = std::min(source.size, static_cast<int>(std::ceil((y + 1) * scale)));
      const int lastX = std::min(source.size, static_cast<int>(std::ceil((x + 1) * scale)));
      for (int sy = static_cast<int>(y * scale); sy < lastY; ++sy) {
        const double rowShare = Overlap(y * scale, (y + 1) * scale, sy);
        for (int sx = static_cast<int>(x * scale); sx < lastX; ++sx) {
          const double share = rowShare * Overlap(x * scale, (x + 1) * scale, sx) / (scale * scale);
          const double* in =
              &source.channels[4 * (static_cast<std::size_t>(sy) * source.size + sx)];
          for (int channel = 0; channel < 4; ++channel) out[channel] += share * in[channel];
        }
      }
    }
  }
  return target;
}

// A 32-bit icon of straight (not multiplied) alpha, as Windows takes it, over an all-clear mask.
HICON IconOf(const Picture& picture) {
  std::vector<std::uint32_t> pixels(picture.channels.size() / 4);
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    const double* in = &picture.channels[4 * i];
    const double alpha = std::clamp(in[3], 0.0, 1.0);
    std::uint32_t pixel = static_cast<std::uint32_t>(std::lround(alpha * 255)) << 24;
    // Undoes the weighting: red 0.25 at alpha 0.5 becomes 0.5 and is stored as 128. A fully
    // transparent pixel skips this, which would divide by zero, and stays 0.
    for (int channel = 0; channel < 3 && alpha > 0; ++channel) {
      const double value = std::clamp(in[channel] / alpha, 0.0, 1.0);
      pixel |= static_cast<std::uint32_t>(std::lround(value * 255)) << (8 * channel);
    }
    pixels[i] = pixel;
  }
  const std::vector<std::uint8_t> noMask(MonochromeBitsSize(picture.size));
  return CreateIconFromPixels(picture.size, pixels, noMask);
}

struct IconDestroyer {
  void operator()(HICON icon) const { ::DestroyIcon(icon); }
};

}  // namespace

std::size_t MonochromeBitsSize(int size) {
  // A size of 20 takes (20 + 15) / 16 = 2 words, so 4 bytes a row and 80 in all.
  const auto rowBytes = static_cast<std::size_t>((size + 15) / 16 * 2);
  return rowBytes * static_cast<std::size_t>(size);
}

HICON CreateIconFromPixels(int size, std::span<const std::uint32_t> pixels,
                           std::span<const std::uint8_t> maskBits) {
  const auto count = static_cast<std::size_t>(size) * static_cast<std::size_t>(size);
  // CreateBitmap and the copy below take no buffer lengths, so this check is what keeps them
  // within bounds.
  if (size <= 0 || pixels.size() != count || maskBits.size() != MonochromeBitsSize(size))
    return nullptr;
  const BITMAPINFO info = TopDown32(size);
  void* bits = nullptr;
  const WindowDC screen(nullptr);
  const UniqueBitmap colour(
      ::CreateDIBSection(screen.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  const UniqueBitmap mask(::CreateBitmap(size, size, 1, 1, maskBits.data()));
  if (!colour || !mask) return nullptr;
  std::copy(pixels.begin(), pixels.end(), static_cast<std::uint32_t*>(bits));
  ICONINFO parts{TRUE, 0, 0, mask.get(), colour.get()};
  return ::CreateIconIndirect(&parts);  // copies the bitmaps
}

HICON LoadScaledIcon(const wchar_t* name, int size) {
  // Width and height 0: the resource's own largest picture.
  const std::unique_ptr<std::remove_pointer_t<HICON>, IconDestroyer> full(static_cast<HICON>(
      ::LoadImageW(::GetModuleHandleW(nullptr), name, IMAGE_ICON, 0, 0, LR_DEFAULTCOLOR)));
  // A resource that does not load goes through as a null icon and ends as an empty picture. The
  // full-size icon is destroyed on return; the scaled one is the caller's.
  const Picture picture = PictureOf(full.get());
  return picture.size > 0 && size > 0 ? IconOf(Scaled(picture, size)) : nullptr;
}
