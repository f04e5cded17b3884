#include "window/Dialogs.h"

#include <algorithm>
#include <cstdio>

#include "platform/win32/WideText.h"
#include "window/Forms.h"
#include "window/win32/Peers.h"

namespace {

// Room for the longest path that Windows takes.
constexpr std::size_t kMaxPath = 32768;

// Modal boxes belong to the active window, or to the main form while it shows.
HWND OwnerWindow() {
  if (const HWND active = ::GetActiveWindow()) return active;
  const TForm* main = Application->MainForm();
  return main != nullptr && main->Visible() ? main->Peer().window.get() : nullptr;
}

// "description\0mask\0...\0\0", as the common dialog takes it.
std::wstring FilterText(const std::string& filter) {
  std::wstring text;
  for (const TFileFilter& entry : ParseFileFilter(filter)) {
    text += Widen(entry.Description) + L'\0';
    text += Widen(entry.Mask) + L'\0';
  }
  return text + L'\0';
}

DWORD OptionFlags(const std::vector<TOpenOption>& options) {
  DWORD flags = OFN_EXPLORER;
  for (const TOpenOption option : options) {
    flags |= option == TOpenOption::ofHideReadOnly ? OFN_HIDEREADONLY : OFN_ENABLESIZING;
  }
  return flags;
}

}  // namespace

std::optional<std::filesystem::path> ShowSystemOpenDialog(const TOpenDialog& dialog) {
  const std::wstring filter = FilterText(dialog.Filter());
  std::wstring name(kMaxPath, L'\0');
  const std::wstring& last = dialog.FileName().native();
  std::copy_n(last.begin(), std::min(last.size(), kMaxPath - 1), name.begin());

  OPENFILENAMEW box{};
  box.lStructSize = sizeof box;
  box.hwndOwner = OwnerWindow();
  box.lpstrFilter = filter.c_str();
  box.nFilterIndex = 1;
  box.lpstrFile = name.data();
  box.nMaxFile = static_cast<DWORD>(name.size());
  box.Flags = OptionFlags(dialog.Options());
  if (::GetOpenFileNameW(&box)) return std::filesystem::path(name.c_str());
  if (const DWORD error = ::CommDlgExtendedError()) {
    char code[16];
    std::snprintf(code, sizeof code, "0x%04lX", static_cast<unsigned long>(error));
    throw Exception(std::string("The open dialog failed with error ") + code);
  }
  return std::nullopt;  // cancelled
}

void ShowSystemMessageBox(const TMessageBox& box) {
  ::MessageBoxW(OwnerWindow(), Widen(box.Text).c_str(), Widen(box.Caption).c_str(),
                MB_ICONSTOP | MB_OK);
}
