// The main window of the Qt tests: built from its real description and shown, with its widgets.
#pragma once

#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <filesystem>
#include <memory>

#include "app/Unit1.h"
#include "window/Dialogs.h"
#include "window/Testing.h"
#include "window/qt/Peers.h"

class WindowFixture : public QObject {
 protected:
  void ShowWindow() {
    folder = std::make_unique<QTemporaryDir>();
    QVERIFY(folder->isValid());
    form.reset(new TForm1(Application, ProgramPath()));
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
    folder.reset();
  }

  // The test's own folder, and the program that the form writes its list beside, in it.
  std::filesystem::path Folder() const { return folder->path().toStdString(); }
  std::filesystem::path ProgramPath() const { return Folder() / "Quenlarch"; }

  std::unique_ptr<QTemporaryDir> folder;
  std::unique_ptr<TForm1> form;
  QWidget* window = nullptr;
  QLabel* label = nullptr;
  QPushButton* button = nullptr;
};
