/*
 * Opens a name relative to a folder's handle through the kernel's own call, then checks what the
 * handle reached. OpenInFolder does the open and turns a kernel status into a FileFailure;
 * KindOfOpened reads attributes, tag and number from the open handle. OpenWithoutLink combines the
 * two, and IsNameInFolder compares final paths for callers whose listed number does not match.
 */
#include "engine/win32/OpenInFolder.h"

#include <winternl.h>

#include "engine/FileError.h"
#include "engine/win32/EntryKind.h"
#include "engine/win32/InputFile.h"
#include "platform/win32/WideText.h"

namespace {

// STATUS_FILE_IS_A_DIRECTORY, which the system's text would give as "access denied".
constexpr NTSTATUS kFileIsAFolder = static_cast<NTSTATUS>(0xC00000BA);

constexpr ULONG kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

FileFailure LastError(const std::filesystem::path& path) {
  return FileFailure(SystemFileError(path, static_cast<int>(::GetLastError())));
}

// The system's final path of the open file, which leads through no link; empty when it has none.
std::wstring FinalPath(HANDLE file) {
  return SystemText([&](wchar_t* buffer, DWORD size) {
    return ::GetFinalPathNameByHandleW(file, buffer, size, FILE_NAME_NORMALIZED);
  });
}

}  // namespace

// No OBJ_CASE_INSENSITIVE: the name is the one that the folder listed, letter for letter.
UniqueHandle OpenInFolder(HANDLE folder, std::wstring_view name, ACCESS_MASK access, ULONG options,
                          const std::filesystem::path& path) {
  UNICODE_STRING relative{};
  relative.Buffer = const_cast<wchar_t*>(name.data());
  // The kernel counts bytes, not characters, and needs no terminating null: "con" gives 6.
  relative.Length = relative.MaximumLength = static_cast<USHORT>(name.size() * sizeof(wchar_t));
  OBJECT_ATTRIBUTES attributes{};
  InitializeObjectAttributes(&attributes, &relative, 0, folder, nullptr);
  IO_STATUS_BLOCK io{};
  HANDLE opened = nullptr;
  // FILE_SYNCHRONOUS_IO_NONALERT is valid only with SYNCHRONIZE access, so it is added whatever
  // the caller asks for.
  const NTSTATUS status =
      ::NtCreateFile(&opened, access | SYNCHRONIZE, &attributes, &io, nullptr, 0, kShareAll,
                     FILE_OPEN, options | FILE_SYNCHRONOUS_IO_NONALERT, nullptr, 0);
  if (status == kFileIsAFolder) throw FileFailure(FolderError(path));
  if (!NT_SUCCESS(status)) {
    const ULONG error = ::RtlNtStatusToDosError(status);
    throw FileFailure(SystemFileError(path, static_cast<int>(error)));
  }
  return UniqueHandle(opened);
}

// The tag is asked for only where there is one: most files have none.
OpenedKind KindOfOpened(HANDLE file, const std::filesystem::path& path) {
  BY_HANDLE_FILE_INFORMATION info{};
  if (!::GetFileInformationByHandle(file, &info)) throw LastError(path);
  // The high half is widened before the shift, which a 32-bit value could not take: high 1 and low
  // 2 give 0x100000002.
  OpenedKind kind{info.dwFileAttributes, 0,
                  (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow};
  if ((kind.attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) return kind;
  FILE_ATTRIBUTE_TAG_INFO tag{};
  if (!::GetFileInformationByHandleEx(file, FileAttributeTagInfo, &tag, sizeof tag))
    throw LastError(path);
  kind.reparseTag = tag.ReparseTag;
  return kind;
}

OpenedInFolder OpenWithoutLink(HANDLE folder, std::wstring_view name, ACCESS_MASK access,
                               ULONG options, const std::filesystem::path& path) {
  OpenedInFolder opened;
  // The first open stops at the reparse point itself, so its tag can be judged before anything is
  // followed.
  opened.handle = OpenInFolder(folder, name, access, options | FILE_OPEN_REPARSE_POINT, path);
  opened.kind = KindOfOpened(opened.handle.get(), path);
  if (IsNameForAnotherPlace(opened.kind.attributes, opened.kind.reparseTag))
    throw FileFailure(SwappedForLinkError(path));
  if ((opened.kind.attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) return opened;
  const std::uint64_t id = opened.kind.id;
  // This open follows the reparse point. The first handle stays held until it returns, and the
  // number saved from that handle shows whether the name still leads to the same file.
  opened.handle = OpenInFolder(folder, name, access, options, path);
  opened.kind = KindOfOpened(opened.handle.get(), path);
  if (opened.kind.id != id) throw FileFailure(SwappedForLinkError(path));
  return opened;
}

bool IsNameInFolder(HANDLE opened, HANDLE folder, std::wstring_view name) {
  std::wstring expected = FinalPath(folder);
  if (expected.empty()) return false;
  // A drive's root already ends in a backslash (\\?\C:\), while another folder (\\?\C:\logs) needs
  // one before the name.
  if (!expected.ends_with(L'\\')) expected += L'\\';
  expected += name;
  // Compared letter for letter; an empty final path never matches, as the expected one holds at
  // least the folder.
  return FinalPath(opened) == expected;
}
