// Objects, components and the string list.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TObject {
 public:
  virtual ~TObject() = default;
};

using TNotifyEvent = std::function<void(TObject* sender)>;

// A component is owned by its owner, which destroys it.
class TComponent : public TObject {
 public:
  explicit TComponent(TComponent* owner);
  ~TComponent() override;
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  TComponent* FindComponent(std::string_view name) const;

 protected:
  // Destroys the owned components now; a window calls it before it tears down its own peer.
  void DestroyComponents();

 private:
  TComponent* owner_;
  std::string name_;
  std::vector<std::unique_ptr<TComponent>> components_;
};

// An unsorted list of byte strings that keeps duplicates.
class TStringList : public TObject {
 public:
  void Add(std::string text) { strings_.push_back(std::move(text)); }
  std::size_t Count() const { return strings_.size(); }
  auto begin() const { return strings_.begin(); }
  auto end() const { return strings_.end(); }

  // Replaces the file with the strings, each followed by CR LF, as they stand.
  void SaveToFile(const std::filesystem::path& fileName) const;

 private:
  std::vector<std::string> strings_;
};
