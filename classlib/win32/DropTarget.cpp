/*
 * Takes a single dropped file by either of two routes, the OLE drop target or WM_DROPFILES. Both
 * ask TakesDrops, get the name from SingleDroppedFile and pass it to PostDrop, which stores it and
 * posts a message; HandDropToForm then gives it to OnDropFile. DropRegistration ties the OLE
 * target to the window, and detaches the form before it gives up its own reference, because others
 * may still hold the target.
 */
#include "classlib/win32/DropTarget.h"

#include <memory>
#include <string>
#include <type_traits>
#include <utility>

#include "classlib/win32/Peers.h"

namespace {

struct DropFinisher {
  void operator()(HDROP drop) const { ::DragFinish(drop); }
};

struct MediumReleaser {
  void operator()(STGMEDIUM* medium) const { ::ReleaseStgMedium(medium); }
};

// The one file of a dragged object's file list, or nothing.
std::optional<std::filesystem::path> SingleDraggedFile(IDataObject* data) {
  FORMATETC format{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
  STGMEDIUM medium{};
  if (data == nullptr || FAILED(data->GetData(&format, &medium))) return std::nullopt;
  // A successful GetData leaves the medium to its caller, so it is released on every way out, once
  // the name has been copied.
  const std::unique_ptr<STGMEDIUM, MediumReleaser> release(&medium);
  return SingleDroppedFile(static_cast<HDROP>(medium.hGlobal));
}

}  // namespace

std::optional<std::filesystem::path> SingleDroppedFile(HDROP drop) {
  // Index 0xFFFFFFFF asks for the number of files, so a drop of several gives nothing rather than
  // its first.
  if (::DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0) != 1) return std::nullopt;
  const UINT length = ::DragQueryFileW(drop, 0, nullptr, 0);
  if (length == 0) return std::nullopt;
  // The length leaves out the terminating null that the second call writes: a name of 10
  // characters needs room for 11, and resize then cuts it back to 10.
  std::wstring name(length + 1, L'\0');
  name.resize(::DragQueryFileW(drop, 0, name.data(), length + 1));
  return std::filesystem::path(std::move(name));
}

OleSession::~OleSession() {
  if (started_) ::OleUninitialize();
}

void OleSession::Start() {
  // Each successful OleInitialize needs one OleUninitialize, so Start does nothing once it has
  // succeeded, and the destructor acts only then.
  if (!started_) started_ = SUCCEEDED(::OleInitialize(nullptr));
}

// OLE calls it on the window's thread while a drag is over the window. Nothing may leave it as
// an exception: a drag that cannot be read is refused.
class DropRegistration::FormDropTarget final : public IDropTarget {
 public:
  explicit FormDropTarget(TForm::Impl& form) : form_(&form) {}
  // From here on Offered refuses every new drag or drop, so a target that outlives the form does
  // not reach it.
  void Detach() { form_ = nullptr; }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
    if (object == nullptr) return E_POINTER;
    *object =
        id == IID_IUnknown || id == IID_IDropTarget ? static_cast<IDropTarget*>(this) : nullptr;
    if (*object == nullptr) return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }

  HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* data, DWORD, POINTL, DWORD* effect) override {
    file_ = Offered(data);
    return DragOver(0, {}, effect);
  }
  // Reuses the file that DragEnter found, as OLE calls this repeatedly during a drag. The source
  // must allow copying too.
  HRESULT STDMETHODCALLTYPE DragOver(DWORD, POINTL, DWORD* effect) override {
    if (effect == nullptr) return E_INVALIDARG;
    *effect = file_ && (*effect & DROPEFFECT_COPY) != 0 ? DROPEFFECT_COPY : DROPEFFECT_NONE;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE DragLeave() override {
    file_.reset();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, DWORD, POINTL, DWORD* effect) override {
    // Asks again through DragEnter, since the form may have been disabled during the drag. The
    // effect is a copy only when file_ holds a value, which the dereference below relies on.
    const HRESULT result = DragEnter(data, 0, {}, effect);
    try {
      if (result == S_OK && *effect == DROPEFFECT_COPY) form_->PostDrop(*file_);
    } catch (...) {
      *effect = DROPEFFECT_NONE;
    }
    file_.reset();
    return result;
  }

 private:
  // Private, so that the object ends through Release alone.
  ~FormDropTarget() = default;

  // The file that the drag carries, when the form takes it.
  std::optional<std::filesystem::path> Offered(IDataObject* data) const noexcept {
    try {
      if (form_ == nullptr || !form_->TakesDrops()) return std::nullopt;
      return SingleDraggedFile(data);
    } catch (...) {
      return std::nullopt;
    }
  }

  TForm::Impl* form_;
  // The creator's own reference, which ~DropRegistration gives back.
  ULONG references_ = 1;
  std::optional<std::filesystem::path> file_;
};

DropRegistration::DropRegistration(HWND window, TForm::Impl& form)
    : window_(window),
      target_(new FormDropTarget(form)),
      registered_(SUCCEEDED(::RegisterDragDrop(window, target_))) {
  ::DragAcceptFiles(window, TRUE);  // for programs that drop the older way, with WM_DROPFILES
}

DropRegistration::~DropRegistration() {
  if (registered_) ::RevokeDragDrop(window_);
  target_->Detach();
  target_->Release();
}

IDropTarget& DropRegistration::Target() const {
  return *target_;
}

bool TForm::Impl::TakesDrops() const {
  // A window that a modal dialog disables takes no input, drops included.
  return form.OnDropFile && ::IsWindowEnabled(window.get());
}

void TForm::Impl::PostDrop(const std::filesystem::path& file) {
  // Only the latest file is kept: if B is dropped before A is handed over, the first message
  // delivers B and the second finds nothing.
  droppedFile = file;
  ::PostMessageW(window.get(), kDroppedFileMessage, 0, 0);
}

void TForm::Impl::TakeDroppedFiles(HDROP drop) {
  const std::unique_ptr<std::remove_pointer_t<HDROP>, DropFinisher> finish(drop);
  if (!TakesDrops()) return;
  if (const auto file = SingleDroppedFile(drop)) PostDrop(*file);
}

void TForm::Impl::HandDropToForm() {
  if (!droppedFile || !form.OnDropFile) return;
  // Emptied before the handler runs, so that a drop arriving meanwhile is stored afresh and not
  // cleared afterwards.
  const std::filesystem::path file = *std::exchange(droppedFile, std::nullopt);
  form.OnDropFile(&form, file);
}
