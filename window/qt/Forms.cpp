#include <QCloseEvent>
#include <QDropEvent>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QMimeData>
#include <QPalette>
#include <QScreen>
#include <cmath>
#include <utility>
#include <vector>

#include "window/Guarded.h"
#include "window/qt/Peers.h"
#include "window/qt/QtText.h"

DesignScale::DesignScale(int pixelsPerInch)
    : factor_(QGuiApplication::primaryScreen()->logicalDotsPerInch() / pixelsPerInch) {}

int DesignScale::ToPixels(int units) const {
  return static_cast<int>(std::lround(units * factor_));
}

QRect DesignScale::ToPixels(const TBounds& b) const {
  return {ToPixels(b.Left), ToPixels(b.Top), ToPixels(b.Width), ToPixels(b.Height)};
}

QWidget* ParentWidget(TComponent* owner) {
  auto* form = dynamic_cast<TForm*>(owner);
  return form != nullptr ? &form->Peer().window : nullptr;
}

DesignScale ScaleOf(TComponent* owner) {
  auto* form = dynamic_cast<TForm*>(owner);
  return DesignScale(form != nullptr ? form->PixelsPerInch() : 96);
}

void FormWindow::closeEvent(QCloseEvent* event) {
  QWidget::closeEvent(event);
  if (Application->MainForm() == &form_) Application->Terminate();
}

namespace {

// The bytes of a file's path as the address encodes them, which need not be UTF-8; Qt's own
// decoding keeps such bytes in their encoded form. A host stays in front, as Qt puts it.
std::filesystem::path LocalPath(const QUrl& url) {
  QByteArray bytes = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
  if (!url.host().isEmpty()) bytes.prepend("//" + url.host(QUrl::FullyDecoded).toUtf8());
  return bytes.toStdString();
}

// The local files that a drag carries; nothing when it carries none, or anything else.
std::vector<std::filesystem::path> LocalFiles(const QMimeData* data) {
  std::vector<std::filesystem::path> files;
  if (data == nullptr || !data->hasUrls()) return files;
  for (const QUrl& url : data->urls()) {
    if (!url.isLocalFile()) return {};
    files.push_back(LocalPath(url));
  }
  return files;
}

// Takes the drag as a copy, never as a move, so that the program it comes from keeps the files.
// A drag that the form does not take now is answered with no action at all.
std::vector<std::filesystem::path> TakeDrop(const TForm& form, QDropEvent* event) {
  std::vector<std::filesystem::path> files;
  if (form.OnDropFiles && form.DropsEnabled() && (event->possibleActions() & Qt::CopyAction))
    files = LocalFiles(event->mimeData());
  if (files.empty()) {
    event->setDropAction(Qt::IgnoreAction);
    event->ignore();
    return files;
  }
  event->setDropAction(Qt::CopyAction);
  event->accept();
  return files;
}

}  // namespace

void FormWindow::dragEnterEvent(QDragEnterEvent* event) {
  TakeDrop(form_, event);
}

// Asked again at each move, as a command may have started since the drag came in.
void FormWindow::dragMoveEvent(QDragMoveEvent* event) {
  TakeDrop(form_, event);
}

void FormWindow::dropEvent(QDropEvent* event) {
  auto files = TakeDrop(form_, event);
  if (files.empty()) return;
  // The handler runs once the drop is over, so that the program the file came from is not kept
  // waiting; a window closed before then drops the call.
  QMetaObject::invokeMethod(
      this,
      [this, files = std::move(files)] {
        Guarded([&] {
          if (form_.OnDropFiles) form_.OnDropFiles(&form_, files);
        });
      },
      Qt::QueuedConnection);
}

namespace {

// The font's own family where the system has it, else the system's UI font at the same size.
QFont ToQFont(const TFont& font, const DesignScale& scale) {
  QFont result = QFontDatabase::families().contains(ToQString(font.Name), Qt::CaseInsensitive)
                     ? QFont(ToQString(font.Name))
                     : QFontDatabase::systemFont(QFontDatabase::GeneralFont);
  result.setPixelSize(scale.ToPixels(std::abs(font.Height)));
  return result;
}

QPalette::ColorRole ToRole(TColor color) {
  return color == TColor::clBtnFace ? QPalette::Button : QPalette::WindowText;
}

}  // namespace

TForm::TForm(TComponent* owner) : TComponent(owner) {
  Application->CheckInitialized();  // a widget needs Qt running
  impl_ = std::make_unique<Impl>(*this);
}

TForm::~TForm() {
  DestroyComponents();
  Application->FormDestroyed(this);
}

std::string TForm::Caption() const {
  return ToUtf8(impl_->window.windowTitle());
}

void TForm::SetCaption(std::string_view caption) {
  impl_->window.setWindowTitle(ToQString(caption));
}

void TForm::SetClientSize(int width, int height) {
  const DesignScale scale(pixelsPerInch_);
  impl_->window.resize(scale.ToPixels(width), scale.ToPixels(height));
}

void TForm::SetPosition(TPosition position) {
  impl_->position = position;
}

void TForm::SetColor(TColor color) {
  QPalette palette = impl_->window.palette();
  palette.setColor(QPalette::Window, QPalette().color(ToRole(color)));
  impl_->window.setPalette(palette);
}

void TForm::SetFont(const TFont& font) {
  font_ = font;
  impl_->window.setFont(ToQFont(font, DesignScale(pixelsPerInch_)));
  QPalette palette = impl_->window.palette();
  palette.setColor(QPalette::WindowText, QPalette().color(ToRole(font.Color)));
  impl_->window.setPalette(palette);
}

void TForm::SetPixelsPerInch(int pixelsPerInch) {
  pixelsPerInch_ = pixelsPerInch;
}

void TForm::Show() {
  QWidget& window = impl_->window;
  if (!impl_->shown && impl_->position == TPosition::poDesktopCenter) {
    window.winId();  // a native window knows its frame, where the system tells it beforehand
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const QSize outer = window.frameGeometry().size();
    const TBounds place = CenteredIn({area.x(), area.y(), area.width(), area.height()},
                                     outer.width(), outer.height());
    window.move(place.Left, place.Top);
  }
  impl_->shown = true;
  window.show();
  window.activateWindow();  // takes the keyboard where no window manager hands it over
}

void TForm::Close() {
  impl_->window.close();
}

bool TForm::Visible() const {
  return impl_->window.isVisible();
}
