#include "window/win32/DropTarget.h"

#include <memory>
#include <string>
#include <type_traits>
#include <utility>

#include "window/win32/Peers.h"

namespace {

struct DropFinisher {
  void operator()(HDROP drop) const { ::DragFinish(drop); }
};

struct MediumReleaser {
  void operator()(STGMEDIUM* medium) const { ::ReleaseStgMedium(medium); }
};

// The files of a dragged object's file list; none when it has no such list.
std::vector<std::filesystem::path> DraggedFiles(IDataObject* data) {
  FORMATETC format{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
  STGMEDIUM medium{};
  if (data == nullptr || FAILED(data->GetData(&format, &medium))) return {};
  const std::unique_ptr<STGMEDIUM, MediumReleaser> release(&medium);
  return DroppedFiles(static_cast<HDROP>(medium.hGlobal));
}

}  // namespace

std::vector<std::filesystem::path> DroppedFiles(HDROP drop) {
  const UINT count = ::DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
  std::vector<std::filesystem::path> files;
  for (UINT index = 0; index < count; ++index) {
    const UINT length = ::DragQueryFileW(drop, index, nullptr, 0);
    if (length == 0) return {};
    std::wstring name(length + 1, L'\0');
    name.resize(::DragQueryFileW(drop, index, name.data(), length + 1));
    files.emplace_back(std::move(name));
  }
  return files;
}

OleSession::~OleSession() {
  End();
}

void OleSession::Start() {
  if (!started_) started_ = SUCCEEDED(::OleInitialize(nullptr));
}

void OleSession::End() {
  if (started_) ::OleUninitialize();
  started_ = false;
}

// OLE calls it on the window's thread while a drag is over the window. Nothing may leave it as
// an exception: a drag that cannot be read is refused.
class DropRegistration::FormDropTarget final : public IDropTarget {
 public:
  explicit FormDropTarget(TForm::Impl& form) : form_(&form) {}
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
    files_ = Offered(data);
    return DragOver(0, {}, effect);
  }
  // Asked again at each move, as a command may have started since the drag came in.
  HRESULT STDMETHODCALLTYPE DragOver(DWORD, POINTL, DWORD* effect) override {
    if (effect == nullptr) return E_INVALIDARG;
    const bool takes = !files_.empty() && Takes() && (*effect & DROPEFFECT_COPY) != 0;
    *effect = takes ? DROPEFFECT_COPY : DROPEFFECT_NONE;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE DragLeave() override {
    files_.clear();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, DWORD, POINTL, DWORD* effect) override {
    const HRESULT result = DragEnter(data, 0, {}, effect);
    try {
      if (result == S_OK && *effect == DROPEFFECT_COPY) form_->PostDrop(std::move(files_));
    } catch (...) {
      *effect = DROPEFFECT_NONE;
    }
    files_.clear();
    return result;
  }

 private:
  ~FormDropTarget() = default;

  bool Takes() const { return form_ != nullptr && form_->TakesDrops(); }

  // The files that the drag carries, when the form takes them.
  std::vector<std::filesystem::path> Offered(IDataObject* data) const noexcept {
    try {
      if (!Takes()) return {};
      return DraggedFiles(data);
    } catch (...) {
      return {};
    }
  }

  TForm::Impl* form_;
  ULONG references_ = 1;
  std::vector<std::filesystem::path> files_;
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
  return form.OnDropFiles && form.DropsEnabled() && ::IsWindowEnabled(window.get());
}

void TForm::Impl::PostDrop(std::vector<std::filesystem::path> files) {
  droppedFiles = std::move(files);
  ::PostMessageW(window.get(), kDroppedFileMessage, 0, 0);
}

void TForm::Impl::TakeDroppedFiles(HDROP drop) {
  const std::unique_ptr<std::remove_pointer_t<HDROP>, DropFinisher> finish(drop);
  if (!TakesDrops()) return;
  if (auto files = DroppedFiles(drop); !files.empty()) PostDrop(std::move(files));
}

void TForm::Impl::HandDropToForm() {
  if (droppedFiles.empty() || !form.OnDropFiles) return;
  const std::vector<std::filesystem::path> files = std::exchange(droppedFiles, {});
  form.OnDropFiles(&form, files);
}
