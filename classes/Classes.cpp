#include "classes/Classes.h"

#include <algorithm>
#include <optional>

#include "classes/SysUtils.h"
#include "engine/FileIO.h"
#include "engine/Memory.h"

TComponent::TComponent(TComponent* owner) : owner_(owner) {
  if (owner_ != nullptr) owner_->components_.emplace_back(this);
}

TComponent::~TComponent() {
  DestroyComponents();
  if (owner_ == nullptr) return;
  auto& siblings = owner_->components_;
  const auto self = std::find_if(siblings.begin(), siblings.end(),
                                 [this](const auto& c) { return c.get() == this; });
  if (self != siblings.end()) {
    self->release();  // being destroyed already
    siblings.erase(self);
  }
}

void TComponent::DestroyComponents() {
  // Newest first, so a component never outlives one created before it.
  while (!components_.empty()) {
    std::unique_ptr<TComponent> last = std::move(components_.back());
    components_.pop_back();
    last->owner_ = nullptr;
  }
}

TComponent* TComponent::FindComponent(std::string_view name) const {
  const auto found = std::find_if(components_.begin(), components_.end(),
                                  [name](const auto& c) { return c->Name() == name; });
  return found == components_.end() ? nullptr : found->get();
}

namespace {

// The strings, each followed by CR LF, in one block that is sized before it is filled. The check
// asks for the text alone: the list is held already, and its memory was checked as it grew.
std::string LinesText(const TStringList& list) {
  std::size_t size = 0;
  for (const std::string& line : list) size += line.size() + 2;
  CheckMemoryFor(size);
  std::string text;
  text.reserve(size);
  for (const std::string& line : list) text.append(line).append("\r\n");
  return text;
}

// The save's failure as the error of its step: a file not created, or not written.
[[noreturn]] void RaiseSaveError(const FileError& error) {
  if (error.step == FileError::Step::kWrite) throw EWriteError(error);
  throw EFCreateError(error);
}

}  // namespace

void TStringList::SaveToFile(const std::filesystem::path& fileName) const {
  // Running out of memory for the text leaves the old file in place, as the new one is not made.
  std::string text;
  std::optional<FileError> error = FailureOf(
      fileName, [&] { text = LinesText(*this); }, FileError::Step::kCreate);
  if (!error) error = ReplaceFileContents(fileName, text);
  if (error) RaiseSaveError(*error);
}
