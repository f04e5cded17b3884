#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QIcon>
#include <QMetaObject>
#include <QPointer>
#include <QSettings>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "window/Entry.h"
#include "window/Forms.h"
#include "window/Guarded.h"
#include "window/qt/Accessibility.h"
#include "window/qt/QtText.h"

namespace {

// The program's icon, one picture a size, in resources of the program itself, which it may leave
// out. Every size goes to the window system, so that none has to scale the icon itself.
constexpr char kMainIconFolder[] = ":/MAINICON";

QIcon MainIcon() {
  QIcon icon;
  for (const QFileInfo& picture : QDir(kMainIconFolder).entryInfoList(QDir::Files))
    icon.addFile(picture.filePath());
  return icon;
}

// The program keeps no settings, but Qt's file dialog saves its own into the user's
// configuration folder as it closes. They go to a folder that cannot exist, under a device, so
// that no file, folder or lock file is ever made, whoever runs the program.
void KeepNoToolkitSettings() {
  static const QString kNowhere = QStringLiteral("/dev/null");
  for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
    QSettings::setPath(format, QSettings::UserScope, kNowhere);
}

// The application object exists before the program's entry function runs.
TApplication theApplication;

// Qt left running when statics are destroyed; it stays reachable, so it is no leak.
QApplication* abandoned = nullptr;

}  // namespace

TApplication* Application = &theApplication;

namespace {

// Notes the top-level windows that Qt shows, until they are taken.
class ShownWindows : public QObject {
 public:
  std::vector<QPointer<QWindow>> Take() { return std::exchange(shown_, {}); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* window = qobject_cast<QWindow*>(watched);
    if (event->type() == QEvent::Show && window != nullptr && window->isTopLevel())
      shown_.emplace_back(window);
    return false;
  }

 private:
  std::vector<QPointer<QWindow>> shown_;
};

}  // namespace

struct TApplication::Impl {
  static void ShutDown(TApplication& application) {
    application.DestroyComponents();
    application.mainForm_ = nullptr;
    application.impl_->shown.reset();
    application.impl_->app.reset();
    application.initialized_ = false;
  }

  // Qt keeps the arguments for the application's lifetime.
  std::string program;
  char* argv[2] = {};
  int argc = 1;
  std::unique_ptr<QApplication> app;
  std::unique_ptr<ShownWindows> shown;
  // Run's loop, which Terminate ends alone: Qt's own quit would end every loop, an error box's
  // included.
  QEventLoop* runLoop = nullptr;
};

void ShutDownApplication() {
  TApplication::Impl::ShutDown(*Application);
}

TApplication::TApplication() : TComponent(nullptr), impl_(std::make_unique<Impl>()) {
  SetHandlerErrorSink([this] { HandleException(); });
}

TApplication::~TApplication() {
  DestroyComponents();
  SetHandlerErrorSink(nullptr);
  abandoned = impl_->app.release();
}

void TApplication::StartPlatform() {
  // Layout is in design units; Qt scales them on screens of higher density, fractions included.
  QGuiApplication::setHighDpiScaleFactorRoundingPolicy(
      Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
  impl_->program = ExeName().string();
  impl_->argv[0] = impl_->program.data();
  impl_->app = std::make_unique<QApplication>(impl_->argc, impl_->argv);
  KeepNoToolkitSettings();
  QApplication::setQuitOnLastWindowClosed(false);  // only closing the main form ends the loop
  InstallAccessibleRoles();
  impl_->shown = std::make_unique<ShownWindows>();
  impl_->app->installEventFilter(impl_->shown.get());
  const QIcon icon = MainIcon();
  if (!icon.isNull()) QApplication::setWindowIcon(icon);
}

void TApplication::SetVersion(std::string_view version) {
  QCoreApplication::setApplicationVersion(ToQString(version));
}

void TApplication::SetDesktopEntryName(std::string_view name) {
  QGuiApplication::setDesktopFileName(ToQString(name));
}

void TApplication::Run() {
  if (mainForm_ == nullptr) return;
  terminated_ = false;
  exitCode_ = 0;
  mainForm_->Show();
  QEventLoop loop;
  impl_->runLoop = &loop;
  if (!terminated_) loop.exec();
  impl_->runLoop = nullptr;
}

void TApplication::Terminate() {
  terminated_ = true;
  if (impl_->runLoop != nullptr) impl_->runLoop->exit();
}

namespace {

// A window shown a moment ago is on screen only once the window system exposes it, and active
// once it hands it the keyboard, which X11 does a little later: a program started with a file runs
// its command right after the window shows. Waits a short while for both, so that what is set
// before the blocking work is painted, and a screen reader hears it in the window's context.
constexpr std::chrono::seconds kShownWindowWait{1};

// Whether a window of these is still to be exposed or activated. A window shown before the last
// call and still not exposed is on another workspace, say, and is not waited for.
bool AwaitingShownWindows(const std::vector<QPointer<QWindow>>& shown) {
  const auto onScreen = [](const QPointer<QWindow>& w) {
    return w && w->isVisible() && !(w->windowStates() & Qt::WindowMinimized);
  };
  const bool unexposed = std::any_of(shown.begin(), shown.end(), [&](const QPointer<QWindow>& w) {
    return onScreen(w) && !w->isExposed();
  });
  const bool inactive = QGuiApplication::focusWindow() == nullptr &&
                        std::any_of(shown.begin(), shown.end(), onScreen);
  return unexposed || inactive;
}

}  // namespace

void TApplication::ProcessMessages() {
  QApplication::processEvents();
  if (!impl_->shown) return;
  const std::vector<QPointer<QWindow>> shown = impl_->shown->Take();
  // The window system's expose and focus events end the wait.
  HandleMessagesUntil([&] { return !AwaitingShownWindows(shown); },
                      std::chrono::steady_clock::now() + kShownWindowWait);
}

void TApplication::HandleMessagesUntil(const std::function<bool()>& done,
                                       std::chrono::steady_clock::time_point deadline) {
  QTimer deadlineTimer;  // wakes the wait when nothing else comes
  deadlineTimer.setSingleShot(true);
  deadlineTimer.setTimerType(Qt::PreciseTimer);
  while (!done()) {
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left <= std::chrono::milliseconds::zero()) return;
    deadlineTimer.start(left);
    QApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
}

void TApplication::Post(std::function<void()> call) {
  CheckInitialized();
  QMetaObject::invokeMethod(
      QCoreApplication::instance(), [call = std::move(call)] { Guarded(call); },
      Qt::QueuedConnection);
}
