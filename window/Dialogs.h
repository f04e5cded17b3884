// The file-open dialog and the message box; tests answer them through window/Testing.h.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "classes/Classes.h"

struct TFileFilter {
  std::string Description;
  std::string Mask;
};

// Parses "description|mask|description|mask...". Raises Exception on an odd count of fields.
std::vector<TFileFilter> ParseFileFilter(const std::string& filter);

enum class TOpenOption { ofHideReadOnly, ofEnableSizing };

class TOpenDialog : public TComponent {
 public:
  explicit TOpenDialog(TComponent* owner) : TComponent(owner) {}

  const std::string& Filter() const { return filter_; }
  void SetFilter(std::string filter) { filter_ = std::move(filter); }
  const std::vector<TOpenOption>& Options() const { return options_; }
  void SetOptions(std::vector<TOpenOption> options) { options_ = std::move(options); }
  // The file confirmed last, as a full path; the dialog opens with it in its name box.
  const std::filesystem::path& FileName() const { return fileName_; }
  void SetFileName(std::filesystem::path fileName) { fileName_ = std::move(fileName); }

  // Shows the dialog modally. True once a name is confirmed, whether or not it exists;
  // false when the user cancels or closes it, which is an ordinary answer, not an error.
  bool Execute();

 private:
  std::string filter_;
  std::vector<TOpenOption> options_;
  std::filesystem::path fileName_;
};

// The platform's own dialog; returns the confirmed path, or nothing on cancel.
std::optional<std::filesystem::path> ShowSystemOpenDialog(const TOpenDialog& dialog);

// An error box: the stop icon and one OK button. It refers to its texts, so that showing one
// needs no memory of its own.
struct TMessageBox {
  std::string_view Text;
  std::string_view Caption;
};

void ShowSystemMessageBox(const TMessageBox& box);
// Shows the error box: the platform's own, unless a test answers it.
void ShowMessageBox(const TMessageBox& box);
