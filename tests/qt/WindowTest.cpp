// The main window as Qt shows it: built from its real description, on the offscreen platform
// with one screen of 1024 x 768 pixels. QUENLARCH_EXPECTED_SCALE gives the screen pixels per
// design unit that the run expects, QUENLARCH_EXPECTED_ORIGIN where the centred window goes.
#include <QFontDatabase>
#include <QPainter>
#include <QWindow>
#include <algorithm>
#include <cmath>

#include "tests/qt/QtTestSupport.h"
#include "tests/qt/WindowFixture.h"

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

}  // namespace

class WindowTest : public WindowFixture {
  Q_OBJECT

 private:
  // Design units to the widget's own pixels, at the scale that the run expects: Qt multiplies
  // these by the screen's ratio.
  int Px(int units) const {
    return static_cast<int>(std::lround(units * ExpectedScale() / window->devicePixelRatioF()));
  }

 private slots:
  void init() { ShowWindow(); }
  void cleanup() { CloseWindow(); }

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
};

int main(int argc, char** argv) {
  return RunQtTest<WindowTest>(argc, argv);
}

#include "WindowTest.moc"
#include "window/Testing.h"
