/*
 * Keeps components in a tree where an owner deletes its children, and saves string lists as text.
 * A component may also be destroyed before its owner; its destructor then takes it out of the
 * owner's list.
 */
#include "classlib/Classes.h"

#include <algorithm>

#include "classlib/FileIO.h"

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
    // With no owner set, the destructor, which runs as this pass ends, skips the search of a list
    // that it has already left.
    last->owner_ = nullptr;
  }
}

TComponent* TComponent::FindComponent(std::string_view name) const {
  const auto found = std::find_if(components_.begin(), components_.end(),
                                  [name](const auto& c) { return c->Name() == name; });
  return found == components_.end() ? nullptr : found->get();
}

void TStringList::SaveToFile(const std::filesystem::path& fileName) const {
  std::string text;
  // The last line gets its CRLF too, and an empty list gives an empty file.
  for (const std::string& line : strings_) text.append(line).append("\r\n");
  ReplaceFileContents(fileName, text);
}
