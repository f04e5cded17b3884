// The error boxes that a test answers through the seam, kept with their texts.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "window/Dialogs.h"
#include "window/Testing.h"

// An error box as it was shown; the box itself only refers to its texts.
struct ShownBox {
  std::string Text;
  std::string Caption;
};

// Answers every error box for as long as it lives, keeping each one; `onShow` runs first.
class ShownBoxes {
 public:
  explicit ShownBoxes(std::function<void()> onShow = {}) {
    SetMessageBoxAnswer([this, onShow = std::move(onShow)](const TMessageBox& box) {
      if (onShow) onShow();
      boxes.push_back({std::string(box.Text), std::string(box.Caption)});
    });
  }
  ~ShownBoxes() { SetMessageBoxAnswer(nullptr); }
  ShownBoxes(const ShownBoxes&) = delete;
  ShownBoxes& operator=(const ShownBoxes&) = delete;

  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (const ShownBox& box : boxes) texts.push_back(box.Text);
    return texts;
  }

  std::vector<ShownBox> boxes;
};
