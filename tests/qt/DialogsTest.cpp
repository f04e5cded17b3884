// The real open dialog and error box, and the entry function running the real message loop.
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <fstream>
#include <memory>

#include "Version.h"
#include "app/Unit1.h"
#include "tests/qt/QtTestSupport.h"
#include "window/Entry.h"
#include "window/qt/QtText.h"

namespace {

// What the open dialog showed when it opened.
struct OpenDialogView {
  QString title;
  QString filterShown;
  QFileDialog::FileMode mode = QFileDialog::ExistingFile;
  QString directory;
  QString nameBox;
  QStringList files;  // the files it lists, once the folder has loaded
};

OpenDialogView Observe(QFileDialog* box, qsizetype expectedFiles) {
  OpenDialogView view{.title = box->windowTitle(),
                      .filterShown = box->findChild<QComboBox*>("fileTypeCombo")->currentText(),
                      .mode = box->fileMode(),
                      .directory = box->directory().absolutePath(),
                      .nameBox = box->findChild<QLineEdit*>("fileNameEdit")->text(),
                      .files = {}};
  auto* model = box->findChild<QFileSystemModel*>();
  const QModelIndex folder = model->index(view.directory);
  // The folder loads in the background; a list still short then shows in the comparison.
  static_cast<void>(
      QTest::qWaitFor([&] { return model->rowCount(folder) >= expectedFiles; }, 5000));
  for (int row = 0; row < model->rowCount(folder); ++row)
    view.files << model->index(row, 0, folder).data().toString();
  view.files.sort();
  return view;
}

QString Describe(const QRect& rect) {
  return QString("%1x%2 at %3,%4").arg(rect.width()).arg(rect.height()).arg(rect.x()).arg(rect.y());
}

QString DefaultOpenTitle() {
  QFileDialog reference;
  reference.setAcceptMode(QFileDialog::AcceptOpen);
  return reference.windowTitle();
}

}  // namespace

class DialogsTest : public QObject {
  Q_OBJECT

 private slots:
  void openDialogOffersOgfFilesOfAnyCaseAndReturnsATypedName() {
    QTemporaryDir dir;
    for (const char* name : {"a.ogf", "B.OGF", "c.Ogf", "d.txt", "e.ogfx"})
      std::ofstream(ToPath(dir.filePath(name)));
    const QString typed = dir.filePath("missing.ogf");
    TOpenDialog dialog(nullptr);
    dialog.SetFilter("*.ogf|*.ogf");

    OpenDialogView first;
    WhenModalOpens<QFileDialog>([&](QFileDialog* box) {
      first = Observe(box, 0);
      auto* nameBox = box->findChild<QLineEdit*>("fileNameEdit");
      nameBox->setText(typed);
      box->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Open)->click();
    });
    QVERIFY(dialog.Execute());
    QCOMPARE(FromPath(dialog.FileName()), typed);
    QCOMPARE(first.title, DefaultOpenTitle());
    QCOMPARE(first.filterShown, QString("*.ogf"));
    QCOMPARE(first.mode, QFileDialog::AnyFile);
    QCOMPARE(first.nameBox, QString());

    OpenDialogView second;
    WhenModalOpens<QFileDialog>([&](QFileDialog* box) {
      second = Observe(box, 3);
      box->reject();
    });
    QVERIFY(!dialog.Execute());
    QCOMPARE(FromPath(dialog.FileName()), typed);
    QCOMPARE(second.directory, dir.path());
    QCOMPARE(second.nameBox, QString("missing.ogf"));
    QCOMPARE(second.files, (QStringList{"B.OGF", "a.ogf", "c.Ogf"}));
  }

  // The dialog shows a name that is not UTF-8 by its decoding, which names no file. Confirmed as
  // it was pre-selected, whether given in full or relative to the current folder, it is still
  // the file with the bytes that its name has.
  void aNameThatIsNotUtf8SurvivesThePreselection() {
    QTemporaryDir dir;
    const std::filesystem::path name = "\xff\xfe bad.ogf";
    const std::filesystem::path full = ToPath(dir.path()) / name;
    std::ofstream(full).put('\0');
    const QString current = QDir::currentPath();
    QDir::setCurrent(dir.path());
    for (const std::filesystem::path& preselected : {full, name}) {
      TOpenDialog dialog(nullptr);
      dialog.SetFilter("*.ogf|*.ogf");
      dialog.SetFileName(preselected);
      WhenModalOpens<QFileDialog>([](QFileDialog* box) {
        box->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Open)->click();
      });
      QVERIFY(dialog.Execute());
      QCOMPARE(dialog.FileName().native(), preselected.native());
    }
    QDir::setCurrent(current);
  }

  // At every scale the open dialog opens within the screen that it opens on, its buttons on
  // it: on its own, and over the main form, as the form's button opens it. (ctest runs this on
  // a small screen at twice the scale too.)
  void theOpenDialogFitsTheScreenItOpensOn() {
    TForm1* mainForm = nullptr;
    Application->CreateForm(mainForm);
    const std::unique_ptr<TForm1> owned(mainForm);
    for (const bool overTheForm : {false, true}) {
      if (overTheForm) mainForm->Show();
      TOpenDialog dialog(nullptr);
      dialog.SetFilter("*.ogf|*.ogf");
      QRect frame;
      QRect available;
      WhenModalOpens<QFileDialog>([&](QFileDialog* box) {
        frame = box->frameGeometry();
        available = box->screen()->availableGeometry();
        box->reject();
      });
      QVERIFY(!dialog.Execute());
      QVERIFY2(available.contains(frame),
               qPrintable(Describe(frame) + " is not within " + Describe(available)));
    }
  }

  void errorBoxHasTheStopIconOneOkButtonAndTheTitle() {
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    QString title;
    QString text;
    WhenModalOpens<QMessageBox>([&](QMessageBox* box) {
      icon = box->icon();
      buttons = box->standardButtons();
      title = box->windowTitle();
      text = box->text();
      box->button(QMessageBox::Ok)->click();
    });
    Application->ShowException(Exception("Cannot create file \"<b>x</b>\". Permission denied"));
    QCOMPARE(icon, QMessageBox::Critical);
    QCOMPARE(buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(title, ToQString(Application->Title()));
    QCOMPARE(text, QString("Cannot create file \"<b>x</b>\". Permission denied."));
  }

  // A command that fails after the main window was closed shows the real error box, which stays
  // until it is answered; the loop ends after that, and the program's status says it failed.
  void aFailureAfterTheMainFormClosedStaysUntilAnswered() {
    TForm1* mainForm = nullptr;
    Application->CreateForm(mainForm);
    const std::unique_ptr<TForm1> owned(mainForm);
    bool answered = false;
    QString text;
    Application->Post([&] {
      mainForm->Close();
      WhenModalOpens<QMessageBox>([&](QMessageBox* box) {
        QTest::qWait(200);  // a box that ends with the loop would be gone by now
        answered = box->isVisible();
        text = box->text();
        box->button(QMessageBox::Ok)->click();
      });
      throw Exception("Cannot open file \"x.ogf\". Input/output error");
    });
    QTimer giveUp;  // ends with the test, so that it never ends a later test's loop
    giveUp.setSingleShot(true);
    QObject::connect(&giveUp, &QTimer::timeout, [] { Application->Terminate(); });
    giveUp.start(20000);
    Application->Run();
    QVERIFY(answered);
    QCOMPARE(text, QString("Cannot open file \"x.ogf\". Input/output error."));
    QVERIFY(!mainForm->Visible());
    QCOMPARE(Application->ExitCode(), 1);
  }

  // A path in the box breaks after a folder's name, never right after the "/" that starts it;
  // the text, selected and copied, is as it was given.
  void aPathInTheErrorBoxBreaksOnlyAfterAFolderName() {
    const QString expected = "Cannot open file \"/home/someone/models/a.ogf\". Permission denied.";
    QString text;
    QStringList ends;
    QString copied;
    WhenModalOpens<QMessageBox>([&](QMessageBox* box) {
      text = box->text();
      auto* label = box->findChild<QLabel*>("qt_msgbox_label");
      ends = WrappedLineEnds(text, label->font());
      label->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
      label->setSelection(0, static_cast<int>(text.size()));
      QTest::keySequence(label, QKeySequence::Copy);
      QCoreApplication::processEvents();
      copied = QGuiApplication::clipboard()->text();
      box->button(QMessageBox::Ok)->click();
    });
    Application->ShowException(EFOpenError("/home/someone/models/a.ogf", "Permission denied"));
    QCOMPARE(QString(text).remove(kWordJoiner), expected);
    for (const QString& end : ends) QVERIFY2(!end.trimmed().endsWith("\"/"), qPrintable(end));
    QVERIFY2(ends.contains("someone/"), qPrintable(ends.join('|')));
    QCOMPARE(copied, expected);
  }

  // Last: the window it creates stays the main form.
  void entryRunsTheWindowWithTheProgramsVersionUntilItIsClosedAndReturnsZero() {
    bool shown = false;
    bool timedOut = false;
    Application->Post([&] {
      shown = Form1 != nullptr && Form1->Visible();
      Form1->Close();
    });
    QTimer::singleShot(10000, [&] {
      timedOut = true;
      Application->Terminate();
    });
    QCOMPARE(ProgramEntry(), 0);
    QVERIFY2(!timedOut, "closing the main form did not end the message loop");
    QVERIFY(shown);
    QCOMPARE(Application->MainForm(), static_cast<TForm*>(Form1));
    QCOMPARE(Form1->Caption(), std::string("Quenlarch"));
    QCOMPARE(QApplication::applicationVersion(), QString(QUENLARCH_VERSION_TEXT));
    QCOMPARE(QGuiApplication::desktopFileName(), QString("quenlarch"));
  }
};

int main(int argc, char** argv) {
  return RunQtTest<DialogsTest>(argc, argv);
}

#include "DialogsTest.moc"
