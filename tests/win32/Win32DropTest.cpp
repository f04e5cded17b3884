// Files dropped on the main window: by OLE drag and drop, as Explorer drops them, and by the older
// WM_DROPFILES with a DROPFILES block.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/Unit1.h"
#include "window/Testing.h"
#include "window/win32/Peers.h"
// After windows.h, which it needs.
#include <shlobj.h>

namespace {

namespace fs = std::filesystem;

const std::wstring kUnicodeFile = LR"(C:\Модели\файл ✓.ogf)";

// A DROPFILES block with the files' wide names, as the shell hands it over.
HGLOBAL DropBlock(const std::vector<std::wstring>& files) {
  std::wstring names;
  for (const std::wstring& file : files) names += file + L'\0';
  names += L'\0';
  const std::size_t bytes = names.size() * sizeof(wchar_t);
  const HGLOBAL memory = ::GlobalAlloc(GHND, sizeof(DROPFILES) + bytes);
  auto* block = static_cast<DROPFILES*>(::GlobalLock(memory));
  block->pFiles = sizeof(DROPFILES);
  block->fWide = TRUE;
  std::memcpy(block + 1, names.data(), bytes);
  ::GlobalUnlock(memory);
  return memory;
}

// A dragged object: the files as a file list, or no file list at all (a web address, text).
class DraggedObject final : public IDataObject {
 public:
  explicit DraggedObject(std::vector<std::wstring> files) : files_(std::move(files)) {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
    *object =
        id == IID_IUnknown || id == IID_IDataObject ? static_cast<IDataObject*>(this) : nullptr;
    return *object != nullptr ? S_OK : E_NOINTERFACE;
  }
  // It lives on the test's stack.
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  HRESULT STDMETHODCALLTYPE GetData(FORMATETC* format, STGMEDIUM* medium) override {
    if (QueryGetData(format) != S_OK) return DV_E_FORMATETC;
    *medium = {};
    medium->tymed = TYMED_HGLOBAL;
    medium->hGlobal = DropBlock(files_);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* format) override {
    const bool fileList = format->cfFormat == CF_HDROP && (format->tymed & TYMED_HGLOBAL) != 0;
    return fileList && !files_.empty() ? S_OK : DV_E_FORMATETC;
  }
  HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD, IEnumFORMATETC**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override {
    return OLE_E_ADVISENOTSUPPORTED;
  }
  HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
  HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override {
    return OLE_E_ADVISENOTSUPPORTED;
  }

 private:
  std::vector<std::wstring> files_;
};

class Win32DropTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form->OnDropFiles = [this](TObject* sender, const std::vector<fs::path>& files) {
      EXPECT_EQ(sender, form.get());
      dropped.insert(dropped.end(), files.begin(), files.end());
    };
  }

  // The files handed to the form once the message loop has run.
  std::vector<fs::path> HandedOver() {
    Application->ProcessMessages();
    return std::exchange(dropped, {});
  }

  std::unique_ptr<TForm1> form{new TForm1(Application)};
  std::vector<fs::path> dropped;
};

TEST_F(Win32DropTest, WmDropFilesHandsTheFilesToTheGuardedHandler) {
  const HWND window = form->Peer().window.get();
  ::SendMessageW(window, WM_DROPFILES, reinterpret_cast<WPARAM>(DropBlock({kUnicodeFile})), 0);
  EXPECT_TRUE(dropped.empty()) << "handed over before the drop was over";
  EXPECT_EQ(HandedOver(), std::vector<fs::path>{kUnicodeFile});

  ::SendMessageW(window, WM_DROPFILES,
                 reinterpret_cast<WPARAM>(DropBlock({kUnicodeFile, LR"(C:\b.ogf)"})), 0);
  EXPECT_EQ(HandedOver(), (std::vector<fs::path>{kUnicodeFile, LR"(C:\b.ogf)"}));

  form->SetDropsEnabled(false);  // as while a command runs
  ::SendMessageW(window, WM_DROPFILES, reinterpret_cast<WPARAM>(DropBlock({kUnicodeFile})), 0);
  EXPECT_TRUE(HandedOver().empty());
  form->SetDropsEnabled(true);

  // An error that leaves the handler is shown, as one that leaves a click's.
  std::vector<std::string> boxes;
  SetMessageBoxAnswer([&](const TMessageBox& box) { boxes.emplace_back(box.Text); });
  form->OnDropFiles = [](TObject*, const std::vector<fs::path>&) {
    throw Exception("Drop failed");
  };
  ::SendMessageW(window, WM_DROPFILES, reinterpret_cast<WPARAM>(DropBlock({kUnicodeFile})), 0);
  Application->ProcessMessages();
  SetMessageBoxAnswer(nullptr);
  EXPECT_EQ(boxes, std::vector<std::string>{"Drop failed."});
}

TEST_F(Win32DropTest, ADragOfFilesIsACopyAndAnyOtherShowsItCannotDrop) {
  IDropTarget& target = form->Peer().drops->Target();
  const DWORD copyOrMove = DROPEFFECT_COPY | DROPEFFECT_MOVE;
  const struct {
    const char* what;
    std::vector<std::wstring> files;
    DWORD offered;
    DWORD effect;
  } cases[] = {
      {"one file", {kUnicodeFile}, copyOrMove, DROPEFFECT_COPY},
      {"two files", {kUnicodeFile, LR"(C:\b.ogf)"}, copyOrMove, DROPEFFECT_COPY},
      {"no file list", {}, copyOrMove, DROPEFFECT_NONE},
      {"a move only", {kUnicodeFile}, DROPEFFECT_MOVE, DROPEFFECT_NONE},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    DraggedObject object(c.files);
    DWORD effect = c.offered;
    EXPECT_EQ(target.DragEnter(&object, MK_LBUTTON, {0, 0}, &effect), S_OK);
    EXPECT_EQ(effect, c.effect);
    effect = c.offered;
    EXPECT_EQ(target.Drop(&object, MK_LBUTTON, {0, 0}, &effect), S_OK);
    EXPECT_EQ(effect, c.effect);
    const std::vector<fs::path> files(c.files.begin(), c.files.end());
    EXPECT_EQ(HandedOver(), c.effect == DROPEFFECT_COPY ? files : std::vector<fs::path>{});
  }
}

// While a command runs, and while the open dialog is up, a drag is answered with no effect at
// every step, also when the command started after the drag came in; nothing is handed over.
TEST_F(Win32DropTest, ADragWhileTheFormTakesNoDropsHasNoEffect) {
  IDropTarget& target = form->Peer().drops->Target();
  const HWND window = form->Peer().window.get();
  const struct {
    const char* what;
    std::function<void(bool)> takeNone;
  } cases[] = {
      {"a command runs", [&](bool none) { form->SetDropsEnabled(!none); }},
      {"the dialog is up", [&](bool none) { ::EnableWindow(window, none ? FALSE : TRUE); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    DraggedObject object({kUnicodeFile});
    DWORD effect = DROPEFFECT_COPY;
    EXPECT_EQ(target.DragEnter(&object, MK_LBUTTON, {0, 0}, &effect), S_OK);
    EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_COPY));
    c.takeNone(true);
    effect = DROPEFFECT_COPY;
    EXPECT_EQ(target.DragOver(MK_LBUTTON, {0, 0}, &effect), S_OK);
    EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_NONE));
    effect = DROPEFFECT_COPY;
    EXPECT_EQ(target.Drop(&object, MK_LBUTTON, {0, 0}, &effect), S_OK);
    EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_NONE));
    EXPECT_TRUE(HandedOver().empty());
    c.takeNone(false);
  }
}

// OLE holds a reference on the target from the registration on: the revocation while the window
// still exists gives it back, so that the target goes with its form.
TEST(Win32DropTeardown, TheTargetIsRevokedAndReleasedWhenItsFormGoes) {
  auto form = std::make_unique<TForm1>(Application);
  IDropTarget& target = form->Peer().drops->Target();
  target.AddRef();  // kept past the form, to count what is left
  form.reset();
  EXPECT_EQ(target.Release(), 0u) << "references left past the form";
}

}  // namespace
