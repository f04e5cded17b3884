// The label and the button.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "classes/Classes.h"
#include "window/Graphics.h"

// A static text. With AutoSize it fits its bounds to its caption as drawn, ink past the text's
// advance included, whenever the caption changes.
class TLabel : public TComponent {
 public:
  explicit TLabel(TComponent* owner);
  ~TLabel() override;

  std::string Caption() const;
  void SetCaption(std::string_view caption);
  void SetAutoSize(bool autoSize);
  void SetBounds(const TBounds& bounds);

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

class TButton : public TComponent {
 public:
  explicit TButton(TComponent* owner);
  ~TButton() override;

  std::string Caption() const;
  void SetCaption(std::string_view caption);
  void SetBounds(const TBounds& bounds);
  void SetTabOrder(int tabOrder);
  // The default button answers Enter anywhere in its window.
  void SetDefault(bool isDefault);
  // A short help text: the tooltip that shows while the mouse rests on the button, and the
  // description that screen readers give it. Shown as plain text; empty for none.
  std::string Hint() const;
  void SetHint(std::string_view hint);
  // Presses the button through the platform's own control, as a user's click would.
  void Click();

  TNotifyEvent OnClick;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};
