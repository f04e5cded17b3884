// The Qt widgets behind the window classes, shared by the backend's sources.
#pragma once

#include <QLabel>
#include <QWidget>

#include "window/Forms.h"
#include "window/Graphics.h"

// Converts between design units at the form's PixelsPerInch and the screen's logical pixels.
class DesignScale {
 public:
  explicit DesignScale(int pixelsPerInch);
  int ToPixels(int units) const;
  QRect ToPixels(const TBounds& bounds) const;

 private:
  double factor_;
};

class FormWindow : public QWidget {
 public:
  explicit FormWindow(TForm& form) : form_(form) { setAcceptDrops(true); }

 protected:
  // Closing the main form ends the message loop, once the command that runs now has ended.
  void closeEvent(QCloseEvent* event) override;
  // A drag is taken as a copy when it carries local files only and the form takes drops now.
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  TForm& form_;
};

// The widget of a TLabel, which screen readers are given as a status whose name is its text (see
// Accessibility.h): the program's labels show its state.
class FormLabel : public QLabel {
 public:
  using QLabel::QLabel;
};

struct TForm::Impl {
  explicit Impl(TForm& form) : window(form) {}
  FormWindow window;
  TPosition position = TPosition::poDesigned;
  bool shown = false;
};

// The widget that a control of this owner lives in, or nullptr when the owner is no form.
QWidget* ParentWidget(TComponent* owner);

// The scale of the form that owns a control; the screen's own when the owner is no form.
DesignScale ScaleOf(TComponent* owner);
