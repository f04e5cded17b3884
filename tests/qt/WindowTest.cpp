// The main window as Qt shows it: built from its real description, on the offscreen platform
// with one screen of 1024 x 768 pixels. QUENLARCH_EXPECTED_SCALE gives the screen pixels per
// design unit that the run expects, QUENLARCH_EXPECTED_ORIGIN where the centred window goes.
#include <QAccessible>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTextDocumentFragment>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>

#include "app/Unit1.h"
#include "classlib/qt/Peers.h"
#include "classlib/qt/QtText.h"
#include "names/ListFile.h"
#include "tests/qt/QtTestSupport.h"

namespace fs = std::filesystem;

namespace {

// Widget sizes are in device-independent pixels; the screen multiplies them by its ratio.
double ScreenPixels(const QWidget& widget, int length) {
  return length * widget.devicePixelRatioF();
}

double ExpectedScale() {
  return qEnvironmentVariableIsSet("QUENLARCH_EXPECTED_SCALE")
             ? qEnvironmentVariable("QUENLARCH_EXPECTED_SCALE").toDouble()
             : 1.0;
}

QPoint ExpectedOrigin() {
  const QStringList xy = qEnvironmentVariable("QUENLARCH_EXPECTED_ORIGIN", "409,353").split(',');
  return {xy.value(0).toInt(), xy.value(1).toInt()};
}

// The right end, in screen pixels from the label's left edge, of the ink of the label's text when
// drawn unclipped in the label's font.
int InkRight(const QLabel& label) {
  const double ratio = label.devicePixelRatioF();
  const QFontMetrics metrics(label.font());
  const QSize room(metrics.horizontalAdvance(label.text()) + 4 * metrics.height(),
                   2 * metrics.height());
  QImage image(room * ratio, QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(ratio);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setFont(label.font());
  painter.drawText(0, metrics.ascent(), label.text());
  painter.end();
  for (int x = image.width() - 1; x >= 0; --x) {
    for (int y = 0; y < image.height(); ++y) {
      if (qAlpha(image.pixel(x, y)) != 0) return x + 1;
    }
  }
  return 0;
}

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

class WindowTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<TForm1> form;
  QWidget* window = nullptr;
  QLabel* label = nullptr;
  QPushButton* button = nullptr;

  // Design units to the widget's own pixels, at the scale that the run expects: Qt multiplies
  // these by the screen's ratio.
  int Px(int units) const {
    return static_cast<int>(std::lround(units * ExpectedScale() / window->devicePixelRatioF()));
  }

 private slots:
  void init() {
    form.reset(new TForm1(Application));
    window = &form->Peer().window;
    label = window->findChild<QLabel*>();
    button = window->findChild<QPushButton*>();
    QVERIFY(label != nullptr && button != nullptr);
    form->Show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
  }

  void cleanup() {
    SetOpenDialogAnswer(nullptr);
    form.reset();
  }

  void showsTheCaptionAndTheDesignedClientSizeOnEveryDensity() {
    QCOMPARE(window->windowTitle(), QString("Quenlarch"));
    QCOMPARE(window->size(), QSize(Px(201), Px(57)));
    QCOMPARE(std::lround(ScreenPixels(*window, window->width()) / ExpectedScale()), 201L);
    QCOMPARE(std::lround(ScreenPixels(*window, window->height()) / ExpectedScale()), 57L);
  }

  void opensCentredOnTheScreen() { QCOMPARE(window->frameGeometry().topLeft(), ExpectedOrigin()); }

  void usesTheDesignedFontOrTheSystemFontAtItsSize() {
    const QFont font = window->font();
    QCOMPARE(font.pixelSize(), Px(11));
    const QString expected = QFontDatabase::families().contains("Tahoma")
                                 ? QString("Tahoma")
                                 : QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    QCOMPARE(font.family(), expected);
    QCOMPARE(label->font(), font);
    QCOMPARE(window->palette().color(QPalette::Window), QPalette().color(QPalette::Button));
  }

  void labelSitsAtItsPlaceAndFitsItsText() {
    QCOMPARE(label->text(), QString("Готовность"));
    QCOMPARE(label->pos(), QPoint(Px(8), Px(8)));
    QCOMPARE(label->height(), label->sizeHint().height());
    QVERIFY(label->width() >= label->sizeHint().width());
    const int readyWidth = label->width();
    form->Label1->SetCaption(kReadingStatus);
    QCOMPARE(label->height(), label->sizeHint().height());
    QVERIFY(label->width() >= label->sizeHint().width());
    QVERIFY(label->width() != readyWidth);
    QCOMPARE(label->pos(), QPoint(Px(8), Px(8)));
  }

  void labelHoldsItsWholeTextAsDrawn() {
    for (const char* caption : {kIdleStatus, kReadingStatus}) {
      form->Label1->SetCaption(caption);
      QVERIFY2(InkRight(*label) <= ScreenPixels(*label, label->width()), caption);
    }
  }

  void buttonIsTheFirstStopAndTheDefault() {
    QCOMPARE(button->text(), QString("OK"));
    QCOMPARE(button->geometry(), QRect(Px(123), Px(23), Px(75), Px(25)));
    QVERIFY(QTest::qWaitForWindowActive(window));
    QCOMPARE(window->focusWidget(), button);
    QVERIFY(button->isDefault());
  }

  // Escape neither presses OK nor closes the window; Enter presses OK.
  void escapeDoesNothingAndEnterPressesOk() {
    QVERIFY(QTest::qWaitForWindowActive(window));
    int dialogs = 0;
    SetOpenDialogAnswer([&dialogs](const TOpenDialog&) {
      ++dialogs;
      return std::nullopt;
    });
    QTest::keyClick(window->windowHandle(), Qt::Key_Escape);
    QCOMPARE(dialogs, 0);
    QVERIFY(window->isVisible());
    QTest::keyClick(window->windowHandle(), Qt::Key_Return);
    QCOMPARE(dialogs, 1);
  }

  void carriesTheProgramIcon() {
    // The window system gets a picture of every size that desktops show, so that none of them
    // has to be scaled down by a window manager's own filter.
    QList<QSize> sizes = window->windowHandle()->icon().availableSizes();
    std::sort(sizes.begin(), sizes.end(), [](QSize a, QSize b) { return a.width() < b.width(); });
    QCOMPARE(
        sizes,
        (QList<QSize>{
            {16, 16}, {22, 22}, {24, 24}, {32, 32}, {48, 48}, {64, 64}, {128, 128}, {256, 256}}));
    const QImage icon = window->windowIcon().pixmap(QSize(256, 256)).toImage();
    QCOMPARE(icon.size(), QSize(256, 256));
    QVERIFY(icon.hasAlphaChannel());
    QCOMPARE(qAlpha(icon.pixel(0, 0)), 0);  // a tile with transparent corners
    QCOMPARE(qAlpha(icon.pixel(128, 128)), 255);
  }

  // Dragged over the button, as a file manager drags: the drop reaches the form's window.
  void takesADropOfOneLocalFileAsACopyAndRefusesOtherDrags() {
    std::vector<fs::path> dropped;
    form->OnDropFile = [&](TObject*, const fs::path& file) { dropped.push_back(file); };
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
      fs::path path;
    } cases[] = {
        {"one local file", {file}, copyOrMove, true, filePath},
        {"a name that is not UTF-8", {notUtf8}, copyOrMove, true, "/tmp/\xff\xfe bad.ogf"},
        {"two files", {file, QUrl::fromLocalFile("/tmp/b.ogf")}, copyOrMove, false, {}},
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
      QCOMPARE(dropped, c.taken ? std::vector<fs::path>{c.path} : std::vector<fs::path>{});
      dropped.clear();
    }

    // An error that leaves the handler is shown, as one that leaves a click's.
    QStringList boxes;
    SetMessageBoxAnswer([&](const TMessageBox& box) { boxes << ToQString(box.Text); });
    form->OnDropFile = [](TObject*, const fs::path&) { throw Exception("Drop failed"); };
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
    const QString listFile = ToQString(PathText(ListFilePath(ExeName())));
    QVERIFY2(ok.description.endsWith(" " + listFile), qPrintable(ok.description));
    QCOMPARE(QTextDocumentFragment::fromHtml(button->toolTip()).toPlainText(), ok.description);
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

  // Whatever a path looks like, the tooltip shows it as it is.
  void hintsAreShownAsPlainText() {
    for (const char* hint :
         {"/home/<b>me</b>/a &amp; b/Quenlarch.txt", "C:\\Модели\\Quenlarch.txt"}) {
      form->Button1->SetHint(hint);
      QCOMPARE(QTextDocumentFragment::fromHtml(button->toolTip()).toPlainText(), QString(hint));
      QCOMPARE(AccessibleOf(button).description, QString(hint));
      QCOMPARE(form->Button1->Hint(), std::string(hint));
    }
    form->Button1->SetHint("");
    QVERIFY(button->toolTip().isEmpty());
    QVERIFY(AccessibleOf(button).description.isEmpty());
  }

  void readingIsPaintedBeforeTheWork() {
    const fs::path listFile = ListFilePath(ExeName());
    fs::remove(listFile);
    const fs::path input = fs::temp_directory_path() / "quenlarch-qt-paint.ogf";
    std::ofstream(input, std::ios::binary).write("\0a\0", 3);
    SetOpenDialogAnswer([&](const TOpenDialog&) { return input; });
    PaintRecorder recorder(listFile);
    label->installEventFilter(&recorder);

    form->Button1->Click();

    label->removeEventFilter(&recorder);
    fs::remove(input);
    QVERIFY(fs::exists(listFile));
    const qsizetype reading = recorder.texts.indexOf(QString(kReadingStatus));
    QVERIFY2(reading >= 0, "\"Чтение...\" was never painted");
    QVERIFY2(!recorder.listFileExisted[reading], "painted only after the list file was written");
  }
};

int main(int argc, char** argv) {
  return RunQtTest<WindowTest>(argc, argv);
}

#include "WindowTest.moc"
