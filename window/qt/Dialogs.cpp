#include "window/Dialogs.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QMessageBox>
#include <QScreen>
#include <cstdio>

#include "window/Forms.h"
#include "window/qt/Peers.h"
#include "window/qt/QtText.h"

namespace {

// What the box's text gives when selected and copied: the text as it was, without the joiners
// that steer its wrapping.
void CopyWithoutJoiners(QClipboard::Mode mode) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  const QString copied = clipboard->text(mode);
  if (copied.contains(kWordJoiner)) clipboard->setText(QString(copied).remove(kWordJoiner), mode);
}

// Modal boxes belong to the active window, or to the main form while it shows; after the main
// form was closed, a box stands on its own.
QWidget* DialogParent() {
  if (QWidget* active = QApplication::activeWindow()) return active;
  TForm* main = Application->MainForm();
  return main != nullptr && main->Visible() ? &main->Peer().window : nullptr;
}

// The screen that a dialog opens on, as Qt picks it: its parent's, or else the one under the
// pointer.
QScreen* ScreenFor(const QWidget* parent) {
  if (parent != nullptr) return parent->window()->screen();
  QScreen* pointed = QGuiApplication::screenAt(QCursor::pos());
  return pointed != nullptr ? pointed : QGuiApplication::primaryScreen();
}

// Qt's file dialog takes its size from its contents, which at twice the scale is larger than a
// small screen: its buttons would open off it. So it is fitted to its screen as it is shown, when
// its window knows its frame, and Qt then keeps it on the screen.
class FitOnShow : public QObject {
 public:
  FitOnShow(QDialog& box, const QScreen& screen) : QObject(&box), box_(box), screen_(screen) {
    box.installEventFilter(this);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == &box_ && event->type() == QEvent::Show) {
      const QSize frame = box_.frameGeometry().size() - box_.size();
      box_.resize(box_.size().boundedTo(screen_.availableGeometry().size() - frame));
    }
    return false;
  }

 private:
  QDialog& box_;
  const QScreen& screen_;
};

// Qt lists patterns apart with blanks where a mask uses semicolons; its file view matches them
// whatever the letters' case, as Windows does.
QStringList NameFilters(const std::string& filter) {
  QStringList filters;
  for (const TFileFilter& f : ParseFileFilter(filter)) {
    const QString patterns = ToQString(f.Mask).split(u';', Qt::SkipEmptyParts).join(u' ');
    filters << ToQString(f.Description) + " (" + patterns + ")";
  }
  return filters;
}

// A name that is not UTF-8 shows as its decoding, which names no file. Confirmed as it was
// pre-selected, the answer is the pre-selected file itself, with the bytes that it has.
bool IsPreselected(const QString& chosen, const std::filesystem::path& preselected) {
  if (preselected.empty()) return false;
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(preselected, error);
  return !error && QDir::cleanPath(chosen) == QDir::cleanPath(FromPath(absolute));
}

}  // namespace

std::optional<std::filesystem::path> ShowSystemOpenDialog(const TOpenDialog& dialog) {
  // Qt's own dialog behaves the same on every desktop, and returns a typed name that does not
  // exist; it shows the filters' descriptions only, as Windows does.
  QWidget* parent = DialogParent();
  QFileDialog box(parent);
  box.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::HideNameFilterDetails);
  box.setAcceptMode(QFileDialog::AcceptOpen);
  box.setFileMode(QFileDialog::AnyFile);
  box.setNameFilters(NameFilters(dialog.Filter()));
  if (!dialog.FileName().empty()) box.selectFile(FromPath(dialog.FileName()));
  new FitOnShow(box, *ScreenFor(parent));  // owned by the box
  if (box.exec() != QDialog::Accepted || box.selectedFiles().isEmpty()) return std::nullopt;
  const QString chosen = box.selectedFiles().constFirst();
  return IsPreselected(chosen, dialog.FileName()) ? dialog.FileName() : ToPath(chosen);
}

void ShowSystemMessageBox(const TMessageBox& message) {
  // Before Qt has started (it failed, or never got that far) a box would abort the program; the
  // error goes where a program started from a terminal shows it.
  if (QApplication::instance() == nullptr) {
    std::fprintf(stderr, "%.*s: %.*s\n", static_cast<int>(message.Caption.size()),
                 message.Caption.data(), static_cast<int>(message.Text.size()),
                 message.Text.data());
    return;
  }
  QMessageBox box(QMessageBox::Critical, ToQString(message.Caption),
                  WithPathStartsJoined(ToQString(message.Text)), QMessageBox::Ok, DialogParent());
  box.setTextFormat(Qt::PlainText);
  QObject::connect(QGuiApplication::clipboard(), &QClipboard::changed, &box, CopyWithoutJoiners);
  box.exec();
}
