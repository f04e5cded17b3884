// Shared by the Qt tests: start-up as the program's entry point does it, and modal helpers.
#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QTest>
#include <QTextLayout>
#include <QTimer>
#include <functional>

#include "window/Entry.h"
#include "window/Forms.h"

// Starts and ends the application object as the program's entry point does, around the tests.
template <class Test>
int RunQtTest(int argc, char** argv) {
  Application->Initialize();
  int result = 0;
  {
    Test test;
    result = QTest::qExec(&test, argc, argv);
  }
  ShutDownApplication();
  return result;
}

// Where Qt's wrapping ends a line of the text at each width from a few letters to a long line,
// as a label or a tooltip wraps it: the text of every line but the last.
inline QStringList WrappedLineEnds(const QString& text, const QFont& font) {
  QStringList ends;
  const qreal letter = QFontMetricsF(font).averageCharWidth();
  for (int letters = 3; letters <= 80; ++letters) {
    QTextLayout layout(text, font);
    layout.setTextOption(QTextOption(Qt::AlignLeft));
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
      line.setLineWidth(letter * letters);
      if (line.textStart() + line.textLength() < text.size())
        ends << text.mid(line.textStart(), line.textLength());
    }
    layout.endLayout();
  }
  return ends;
}

// Acts on the next modal window of type W once it is open. Gives up after a while, so that a
// window that never opens fails the test instead of leaving a modal loop waiting.
template <class W>
void WhenModalOpens(std::function<void(W*)> act) {
  auto* poll = new QTimer(qApp);
  QElapsedTimer clock;
  clock.start();
  QObject::connect(poll, &QTimer::timeout, [poll, clock, act] {
    auto* window = qobject_cast<W*>(QApplication::activeModalWidget());
    if (window == nullptr && clock.elapsed() < 10000) return;
    poll->stop();
    poll->deleteLater();
    if (window == nullptr) qFatal("the modal window did not open");
    act(window);
  });
  poll->start(20);
}
