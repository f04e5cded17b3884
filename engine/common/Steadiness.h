// How the backends tell whether a reading holds a file's bytes: the stamps taken around it, the
// window in which a stamp proves nothing, and how often a file is read again.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>

// What tells that a file changed between two status calls (fstat, GetFileInformationByHandle).
struct FileStamp {
  std::uint64_t size = 0;
  std::int64_t changeTime = 0;  // in the platform's units
  bool operator==(const FileStamp&) const = default;
};

// How long after its last change a file may still change with no sign in its stamp. A write
// through a shared mapping moves the change time only when it makes a clean page dirty, so a page
// stays writable unseen until the system writes it back. A file whose change time is this recent,
// or ahead of the clock, is read a second time and the bytes compared; one older is read once and
// trusted to its stamp. Each platform's, never less than kLeastUnsettledWindow, and
// std::chrono::seconds::max() where the system sets no bound; read from the system once.
std::chrono::seconds UnsettledWindow();
inline constexpr std::chrono::seconds kLeastUnsettledWindow{60};

// Whether the stamp's change time lies within UnsettledWindow() of now, or ahead of it. The one
// place for that rule.
bool ChangedRecently(const FileStamp& stamp);

// What a reading of a file proves, by the stamps taken before and after it.
enum class Steadiness {
  kChanged,    // the file changed: read it again
  kSteady,     // it held still: the bytes read are its bytes
  kUnsettled,  // the same stamps, but changed too recently for them to prove anything: read it
               // a second time and compare the bytes
};

// Decides what a reading proves; every read of a file, whole, from its end or batched, asks it.
Steadiness SteadinessOf(const FileStamp& before, const FileStamp& after);

// The clock that change times follow, in the stamps' units, and how many of those make a second:
// each platform's.
std::int64_t StampClockNow();
std::int64_t StampTicksPerSecond();

// Reads at the offset until the span is full or the file ends, and returns the count.
using ReadAt = std::function<std::size_t(std::uint64_t offset, std::span<char> into)>;

// Reads the file again from its start and returns whether it holds these bytes once more, and no
// more; for a file that changed too recently for its stamp to be trusted. Raises FileFailure
// naming the file when the memory to compare in cannot be had.
bool ReadsTheSameAgain(const std::filesystem::path& fileName, std::span<const char> bytes,
                       const ReadAt& readAt);

// Runs readOnce, which reads the file from the start and returns whether it stayed the same
// throughout (by SteadinessOf, and a second reading where that says so), until it does. Raises
// FileFailure of the kChangedWhileRead kind when it keeps changing.
void ReadUntilSteady(const std::filesystem::path& fileName, const std::function<bool()>& readOnce);
