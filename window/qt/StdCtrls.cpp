/*
 * Backs labels and push buttons with Qt widgets inside the owning form's window. Bounds arrive in
 * design units and become pixels by the scale taken from the form when the control is made. A
 * label's setters all end in the same fitting step, and clicks, by hand or from code, reach
 * OnClick by one path.
 */
#include "window/StdCtrls.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QTextDocument>
#include <algorithm>
#include <vector>

#include "window/Guarded.h"
#include "window/qt/Peers.h"
#include "window/qt/QtText.h"

namespace {

// A control lives in its form's window and is shown with it.
template <class W>
std::unique_ptr<W> MakeControl(TComponent* owner) {
  auto control = std::make_unique<W>(ParentWidget(owner));
  // A child added to a window that already shows stays hidden until asked; without a parent,
  // show() would open it as a window of its own.
  if (control->parentWidget() != nullptr) control->show();
  return control;
}

constexpr char kTabOrder[] = "quenlarchTabOrder";

// Chains the focusable controls of a window in the order of their tab order.
void ApplyTabOrder(QWidget* window) {
  if (window == nullptr) return;
  std::vector<QWidget*> controls;
  for (QWidget* child : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (child->property(kTabOrder).isValid()) controls.push_back(child);
  }
  // Stable, so equal tab orders keep the child list's order. Orders 2, 0, 1 on A, B, C give B, C,
  // A, linked B to C, then C to A.
  std::stable_sort(controls.begin(), controls.end(), [](QWidget* a, QWidget* b) {
    return a->property(kTabOrder).toInt() < b->property(kTabOrder).toInt();
  });
  for (std::size_t i = 1; i < controls.size(); ++i)
    QWidget::setTabOrder(controls[i - 1], controls[i]);
}

}  // namespace

struct TLabel::Impl {
  explicit Impl(TComponent* owner) : label(MakeControl<FormLabel>(owner)), scale(ScaleOf(owner)) {
    label->setTextFormat(Qt::PlainText);
  }
  // The text's own size, and room for its last glyph where that reaches past its advance.
  void FitText() {
    if (!autoSize) return;
    label->adjustSize();
    const QString text = label->text();
    if (text.isEmpty()) return;
    // A bearing of -2 means 2 pixels of ink past the advance, so a width of 40 becomes 42. The
    // empty text has left above, as back() needs a character.
    const int overhang = -QFontMetrics(label->font()).rightBearing(text.back());
    if (overhang > 0) label->resize(label->width() + overhang, label->height());
  }
  std::unique_ptr<FormLabel> label;
  DesignScale scale;
  bool autoSize = false;
};

TLabel::TLabel(TComponent* owner) : TComponent(owner), impl_(std::make_unique<Impl>(owner)) {}

TLabel::~TLabel() = default;

std::string TLabel::Caption() const {
  return ToUtf8(impl_->label->text());
}

void TLabel::SetCaption(std::string_view caption) {
  impl_->label->setText(ToQString(caption));
  impl_->FitText();
}

void TLabel::SetAutoSize(bool autoSize) {
  impl_->autoSize = autoSize;
  impl_->FitText();
}

// With auto-size on, only the position lasts: the fitting replaces the width and height.
void TLabel::SetBounds(const TBounds& bounds) {
  impl_->label->setGeometry(impl_->scale.ToPixels(bounds));
  impl_->FitText();
}

struct TButton::Impl {
  explicit Impl(TComponent* owner)
      : button(MakeControl<QPushButton>(owner)), scale(ScaleOf(owner)) {}
  std::unique_ptr<QPushButton> button;
  DesignScale scale;
};

TButton::TButton(TComponent* owner) : TComponent(owner), impl_(std::make_unique<Impl>(owner)) {
  QObject::connect(impl_->button.get(), &QPushButton::clicked, [this] {
    if (OnClick) Guarded([this] { OnClick(this); });
  });
}

TButton::~TButton() = default;

std::string TButton::Caption() const {
  return ToUtf8(impl_->button->text());
}

void TButton::SetCaption(std::string_view caption) {
  impl_->button->setText(ToQString(caption));
}

void TButton::SetBounds(const TBounds& bounds) {
  impl_->button->setGeometry(impl_->scale.ToPixels(bounds));
}

// Rebuilds the window's whole chain each time, so buttons may get their numbers in any sequence.
void TButton::SetTabOrder(int tabOrder) {
  impl_->button->setProperty(kTabOrder, tabOrder);
  ApplyTabOrder(impl_->button->parentWidget());
}

void TButton::SetDefault(bool isDefault) {
  impl_->button->setDefault(isDefault);
}

std::string TButton::Hint() const {
  return ToUtf8(impl_->button->accessibleDescription());
}

void TButton::SetHint(std::string_view hint) {
  const QString text = ToQString(hint);
  // A tooltip that looks like markup would be shown as such; a path may look like it.
  impl_->button->setToolTip(text.isEmpty() ? QString()
                                           : Qt::convertFromPlainText(WithPathStartsJoined(text)));
  // Stays plain text, as Hint() reads it back from here; the tooltip holds markup and word
  // joiners.
  impl_->button->setAccessibleDescription(text);
}

void TButton::Click() {
  impl_->button->click();
}
