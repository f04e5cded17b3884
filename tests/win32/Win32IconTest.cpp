// The program's icon at every size that the system asks for from 96 to 288 dpi, built from
// buffers that GDI reads no further than their end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <span>
#include <type_traits>
#include <vector>

#include "window/win32/Handles.h"
#include "window/win32/Icon.h"

namespace {

// The sizes of the small and large icons at 96, 120, 144, 168, 192 and 288 dpi.
constexpr int kIconSizes[] = {16, 20, 24, 28, 32, 40, 48, 64};

struct IconDestroyer {
  void operator()(HICON icon) const { ::DestroyIcon(icon); }
};
using UniqueIcon = std::unique_ptr<std::remove_pointer_t<HICON>, IconDestroyer>;

bool IsClear(const std::vector<std::uint32_t>& mask) {
  return !mask.empty() &&
         std::all_of(mask.begin(), mask.end(), [](auto p) { return (p & 0xFFFFFF) == 0; });
}

// Bytes that end right where an inaccessible page begins: a read past their end faults.
class GuardedBytes {
 public:
  explicit GuardedBytes(std::size_t size) : size_(size) {
    SYSTEM_INFO system{};
    ::GetSystemInfo(&system);
    const std::size_t page = system.dwPageSize;
    const std::size_t pages = (size + page - 1) / page;
    base_ = static_cast<std::byte*>(
        ::VirtualAlloc(nullptr, (pages + 1) * page, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
    DWORD previous = 0;
    if (base_ == nullptr || !::VirtualProtect(base_ + pages * page, page, PAGE_NOACCESS, &previous))
      throw std::bad_alloc();
    data_ = base_ + pages * page - size;
  }
  ~GuardedBytes() { ::VirtualFree(base_, 0, MEM_RELEASE); }
  GuardedBytes(const GuardedBytes&) = delete;
  GuardedBytes& operator=(const GuardedBytes&) = delete;

  template <class T>
  std::span<T> As() const {
    return {reinterpret_cast<T*>(data_), size_ / sizeof(T)};
  }

 private:
  std::size_t size_;
  std::byte* base_ = nullptr;
  std::byte* data_ = nullptr;
};

// The icon's colour bitmap and its mask as 32-bit pixels; a set bit of the mask is white.
struct IconParts {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
  std::vector<std::uint32_t> mask;
};

IconParts PartsOf(HICON icon) {
  ICONINFO info{};
  if (icon == nullptr || !::GetIconInfo(icon, &info)) return {};
  const UniqueBitmap colour(info.hbmColor);
  const UniqueBitmap mask(info.hbmMask);
  BITMAP format{};
  ::GetObjectW(colour.get(), sizeof format, &format);
  IconParts parts{format.bmWidth, format.bmHeight, {}, {}};
  BITMAPINFO request{};
  request.bmiHeader = {
      sizeof(BITMAPINFOHEADER), parts.width, -parts.height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  const auto rows = static_cast<UINT>(parts.height);
  const WindowDC screen(nullptr);
  const auto read = [&](HBITMAP bitmap) {
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(parts.width) * parts.height);
    if (::GetDIBits(screen.get(), bitmap, 0, rows, pixels.data(), &request, DIB_RGB_COLORS) !=
        parts.height)
      pixels.clear();
    return pixels;
  };
  parts.mask = read(mask.get());
  parts.pixels = read(colour.get());
  return parts;
}

// Where GDI reads past the mask's end, the test faults, or the system (Wine) catches the fault
// and drops the mask's bits.
TEST(Win32Icon, IsBuiltFromBuffersThatGdiReadsNoFurtherThanTheirEnd) {
  for (const int size : kIconSizes) {
    SCOPED_TRACE(size);
    const auto count = static_cast<std::size_t>(size) * size;
    const GuardedBytes pixels(count * sizeof(std::uint32_t));
    const GuardedBytes mask(MonochromeBitsSize(size));
    const auto colours = pixels.As<std::uint32_t>();
    for (std::size_t i = 0; i < count; ++i)
      colours[i] = 0x80000000u + static_cast<std::uint32_t>(i);
    const auto maskBits = mask.As<std::uint8_t>();
    std::memset(maskBits.data(), 0xAA, maskBits.size());  // every even column set

    const UniqueIcon icon(CreateIconFromPixels(size, colours, maskBits));
    const IconParts parts = PartsOf(icon.get());
    ASSERT_EQ(parts.width, size);
    ASSERT_EQ(parts.height, size);
    ASSERT_EQ(parts.pixels.size(), count);
    ASSERT_EQ(parts.mask.size(), count);
    for (std::size_t i = 0; i < count; ++i) {
      ASSERT_EQ(parts.pixels[i], colours[i]) << "pixel " << i;
      ASSERT_EQ(parts.mask[i] & 0xFFFFFF, i % size % 2 == 0 ? 0xFFFFFFu : 0u) << "mask pixel " << i;
    }
  }
}

// At every size the scaled icon keeps the picture's coverage, and draws by its alpha alone.
TEST(Win32Icon, TheProgramsIconScalesToEverySizeWithAClearMask) {
  const UniqueIcon source(static_cast<HICON>(::LoadImageW(::GetModuleHandleW(nullptr), L"MAINICON",
                                                          IMAGE_ICON, 256, 256, LR_DEFAULTCOLOR)));
  const IconParts full = PartsOf(source.get());
  ASSERT_EQ(full.pixels.size(), 256u * 256u);
  const auto coverage = [](const std::vector<std::uint32_t>& pixels) {
    double alpha = 0;
    for (const std::uint32_t pixel : pixels) alpha += (pixel >> 24) / 255.0;
    return alpha / static_cast<double>(pixels.size());
  };
  for (const int size : kIconSizes) {
    SCOPED_TRACE(size);
    const UniqueIcon icon(LoadScaledIcon(L"MAINICON", size));
    const IconParts parts = PartsOf(icon.get());
    ASSERT_EQ(parts.width, size);
    ASSERT_EQ(parts.height, size);
    EXPECT_TRUE(IsClear(parts.mask));
    EXPECT_NEAR(coverage(parts.pixels), coverage(full.pixels), 0.01);
  }
}

}  // namespace
