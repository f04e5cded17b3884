// The main window of the Qt tests: built from its real description and shown, with its widgets.
#pragma once

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <memory>

#include "app/Unit1.h"
#include "window/Dialogs.h"
#include "window/qt/Peers.h"

class WindowFixture : public QObject {
 protected:
  void ShowWindow() {
    form.reset(new TForm1(Application));
    window = &form->Peer().window;
    label = window->findChild<QLabel*>();
    button = window->findChild<QPushButton*>();
    QVERIFY(label != nullptr && button != nullptr);
    form->Show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
  }

  void CloseWindow() {
    SetOpenDialogAnswer(nullptr);
    form.reset();
  }

  std::unique_ptr<TForm1> form;
  QWidget* window = nullptr;
  QLabel* label = nullptr;
  QPushButton* button = nullptr;
};
