// The main window's behaviour as Qt shows it, at the screen's own density: drops, what screen
// readers are told, hints, and what is painted while the command works.
#include <QAccessible>
#include <QMimeData>
#include <QTextDocumentFragment>
#include <QToolTip>
#include <filesystem>
#include <fstream>

#include "names/ListFile.h"
#include "tests/qt/QtTestSupport.h"
#include "tests/qt/WindowFixture.h"
#include "window/Testing.h"
#include "window/qt/QtText.h"

namespace fs = std::filesystem;

namespace {

// Records the label's text at every paint, with whether the list file existed by then.
class PaintRecorder : public QObject {
 public:
  explicit PaintRecorder(const fs::path& listFile) : listFile_(listFile) {}
  QStringList texts;
  QList<bool> listFileExisted;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      texts << static_cast<QLabel*>(watched)->text();
      listFileExisted << fs::exists(listFile_);
    }
    return false;
  }

 private:
  fs::path listFile_;
};

// What a screen reader is told of a widget: its role, its name and its description.
struct Accessible {
  QAccessible::Role role;
  QString name;
  QString description;
};

Accessible AccessibleOf(QWidget* widget) {
  QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
  if (face == nullptr) return {QAccessible::NoRole, {}, {}};
  return {face->role(), face->text(QAccessible::Name), face->text(QAccessible::Description)};
}

}  // namespace

class WindowBehaviourTest : public WindowFixture {
  // The tooltip's text as it reads, less the joiners that only steer its wrapping.
  QString ShownToolTip() const {
    return QTextDocumentFragment::fromHtml(button->toolTip()).toPlainText().remove(kWordJoiner);
  }

  Q_OBJECT

 private slots:
  void init() { ShowWindow(); }
  void cleanup() { CloseWindow(); }

  // Dragged over the button, as a file manager drags: the drop reaches the form's window.
  void takesADropOfLocalFilesAsACopyAndRefusesOtherDrags() {
    std::vector<fs::path> dropped;
    form->OnDropFiles = [&](TObject*, const std::vector<fs::path>& files) {
      dropped.insert(dropped.end(), files.begin(), files.end());
    };
    const QUrl file = QUrl::fromLocalFile("/tmp/модель ✓.ogf");
    const fs::path filePath = "/tmp/модель ✓.ogf";
    // A name that is not UTF-8 comes as the bytes that the address encodes.
    const QUrl notUtf8 = QUrl::fromEncoded("file:///tmp/%FF%FE%20bad.ogf");
    const auto copyOrMove = Qt::CopyAction | Qt::MoveAction;
    const struct {
      const char* what;
      QList<QUrl> urls;
      Qt::DropActions actions;
      bool taken;
      std::vector<fs::path> paths;
    } cases[] = {
        {"one local file", {file}, copyOrMove, true, {filePath}},
        {"a name that is not UTF-8", {notUtf8}, copyOrMove, true, {"/tmp/\xff\xfe bad.ogf"}},
        {"two files",
         {file, QUrl::fromLocalFile("/tmp/b.ogf")},
         copyOrMove,
         true,
         {filePath, "/tmp/b.ogf"}},
        {"a file and a web address",
         {file, QUrl("https://example.org/a.ogf")},
         copyOrMove,
         false,
         {}},
        {"a web address", {QUrl("https://example.org/a.ogf")}, copyOrMove, false, {}},
        {"text", {}, copyOrMove, false, {}},
        {"a move only", {file}, Qt::MoveAction, false, {}},
    };
    const QPointF overButton = QRectF(button->geometry()).center();
    for (const auto& c : cases) {
      QMimeData data;
      data.setUrls(c.urls);
      if (c.urls.isEmpty()) data.setText("a.ogf");
      QDragEnterEvent enter(overButton.toPoint(), c.actions, &data, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(window->windowHandle(), &enter);
      QVERIFY2(enter.isAccepted() == c.taken, c.what);
      QDropEvent drop(overButton, c.actions, &data, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(window->windowHandle(), &drop);
      QVERIFY2(drop.isAccepted() == c.taken, c.what);
      if (c.taken) QCOMPARE(drop.dropAction(), Qt::CopyAction);
      QVERIFY2(dropped.empty(), "the handler ran before the drop was over");

      QCoreApplication::processEvents();
      QCOMPARE(dropped, c.paths);
      dropped.clear();
    }

    // While a command runs, a drag is answered with no action, also at a move over the window
    // after it came in while the form still took drops; nothing is handed over.
    {
      QMimeData data;
      data.setUrls({file});
      QDragEnterEvent enter(overButton.toPoint(), copyOrMove, &data, Qt::LeftButton,
                            Qt::NoModifier);
      QApplication::sendEvent(window->windowHandle(), &enter);
      QVERIFY(enter.isAccepted());
      form->SetDropsEnabled(false);
      QDragMoveEvent move(overButton.toPoint(), copyOrMove, &data, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(window->windowHandle(), &move);
      QVERIFY(!move.isAccepted());
      QCOMPARE(move.dropAction(), Qt::IgnoreAction);
      QDropEvent drop(overButton, copyOrMove, &data, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(window->windowHandle(), &drop);
      QVERIFY(!drop.isAccepted());
      QCOMPARE(drop.dropAction(), Qt::IgnoreAction);
      QCoreApplication::processEvents();
      QVERIFY(dropped.empty());
      form->SetDropsEnabled(true);
    }

    // An error that leaves the handler is shown, as one that leaves a click's.
    QStringList boxes;
    SetMessageBoxAnswer([&](const TMessageBox& box) { boxes << ToQString(box.Text); });
    form->OnDropFiles = [](TObject*, const std::vector<fs::path>&) {
      throw Exception("Drop failed");
    };
    QMimeData data;
    data.setUrls({file});
    QDragEnterEvent enter(overButton.toPoint(), Qt::CopyAction, &data, Qt::LeftButton,
                          Qt::NoModifier);
    QApplication::sendEvent(window->windowHandle(), &enter);
    QDropEvent drop(overButton, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window->windowHandle(), &drop);
    QCoreApplication::processEvents();
    SetMessageBoxAnswer(nullptr);
    QCOMPARE(boxes, QStringList{"Drop failed."});
  }

  // A frame named by its caption, a status, and an OK button that says where the names go.
  void screenReadersGetAFrameAStatusAndWhereTheListGoes() {
    const Accessible frame = AccessibleOf(window);
    QCOMPARE(frame.role, QAccessible::Window);
    QCOMPARE(frame.name, QString("Quenlarch"));
    const Accessible status = AccessibleOf(label);
    QCOMPARE(status.role, QAccessible::StatusBar);
    QCOMPARE(status.name, QString(kIdleStatus));
    const Accessible ok = AccessibleOf(button);
    QCOMPARE(ok.role, QAccessible::Button);
    QCOMPARE(ok.name, QString("OK"));
    const QString listFile = ToQString(PathText(ListFilePath(ProgramPath())));
    QVERIFY2(ok.description.endsWith(" " + listFile), qPrintable(ok.description));
    QCOMPARE(ShownToolTip(), ok.description);
  }

  // A screen reader hears each new caption as the window's status; Qt tells it of the change
  // (which the offscreen platform, with no screen reader to tell, leaves out).
  void theStatusReadsEachCaption() {
    for (const char* caption : {kReadingStatus, kIdleStatus}) {
      form->Label1->SetCaption(caption);
      const Accessible status = AccessibleOf(label);
      QCOMPARE(status.role, QAccessible::StatusBar);
      QCOMPARE(status.name, QString(caption));
    }
  }

  // A path breaks after a folder's name, never right after the "/" that starts it.
  void aPathInTheTooltipBreaksOnlyAfterAFolderName() {
    const QString hint = "Choose a file: the names at its end go to /home/someone/Quenlarch.txt";
    form->Button1->SetHint(ToUtf8(hint));
    const QString shown = QTextDocumentFragment::fromHtml(button->toolTip()).toPlainText();
    QCOMPARE(QString(shown).remove(kWordJoiner), hint);
    const QStringList ends = WrappedLineEnds(shown, QToolTip::font());
    for (const QString& end : ends) {
      const QString line = end.trimmed();
      QVERIFY2(!line.endsWith(" /") && !line.endsWith(kWordJoiner), qPrintable(end));
    }
    QVERIFY2(ends.contains("someone/"), qPrintable(ends.join('|')));
    QCOMPARE(AccessibleOf(button).description, hint);
  }

  // Whatever a path looks like, the tooltip shows it as it is.
  void hintsAreShownAsPlainText() {
    for (const char* hint :
         {"/home/<b>me</b>/a &amp; b/Quenlarch.txt", "C:\\Модели\\Quenlarch.txt"}) {
      form->Button1->SetHint(hint);
      QCOMPARE(ShownToolTip(), QString(hint));
      QCOMPARE(AccessibleOf(button).description, QString(hint));
      QCOMPARE(form->Button1->Hint(), std::string(hint));
    }
    form->Button1->SetHint("");
    QVERIFY(button->toolTip().isEmpty());
    QVERIFY(AccessibleOf(button).description.isEmpty());
  }

  void readingIsPaintedBeforeTheWork() {
    const fs::path listFile = ListFilePath(ProgramPath());
    const fs::path input = Folder() / "paint.ogf";
    std::ofstream(input, std::ios::binary).write("\0a\0", 3);
    SetOpenDialogAnswer([&](const TOpenDialog&) { return input; });
    PaintRecorder recorder(listFile);
    label->installEventFilter(&recorder);

    form->Button1->Click();

    label->removeEventFilter(&recorder);
    QVERIFY(fs::exists(listFile));
    const qsizetype reading = recorder.texts.indexOf(QString(kReadingStatus));
    QVERIFY2(reading >= 0, "\"Чтение...\" was never painted");
    QVERIFY2(!recorder.listFileExisted[reading], "painted only after the list file was written");
  }
};

int main(int argc, char** argv) {
  return RunQtTest<WindowBehaviourTest>(argc, argv);
}

#include "WindowBehaviourTest.moc"
