// Forms and the application object.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "classes/Classes.h"
#include "classes/SysUtils.h"
#include "window/Graphics.h"

enum class TPosition { poDesigned, poDesktopCenter };

// Lower-cases UTF-8 text by the platform's own rules, which on Linux are the window library's.
std::string AnsiLowerCase(std::string_view text);

// Binds a named component of a form description to the form's field of matching class.
class TFieldBinding {
 public:
  template <class T>
  TFieldBinding(std::string name, T*& field)
      : name_(std::move(name)), assign_([&field](TComponent* c) {
          field = dynamic_cast<T*>(c);
          return field != nullptr;
        }) {}
  const std::string& Name() const { return name_; }
  bool Assign(TComponent* component) const { return assign_(component); }

 private:
  std::string name_;
  std::function<bool(TComponent*)> assign_;
};

// The files dropped on a form at once, one or more, in the order that the drag lists them.
using TDropFilesEvent =
    std::function<void(TObject* sender, const std::vector<std::filesystem::path>& fileNames)>;

// A handler that a form description names, with the name it goes by there.
struct TEventBinding {
  std::string Name;
  std::variant<TNotifyEvent, TDropFilesEvent> Handler;
};

class TForm : public TComponent {
 public:
  explicit TForm(TComponent* owner);
  ~TForm() override;

  std::string Caption() const;
  void SetCaption(std::string_view caption);
  // The client area in design units.
  void SetClientSize(int width, int height);
  void SetPosition(TPosition position);
  void SetColor(TColor color);
  void SetFont(const TFont& font);
  // The pixel density that the form's design units were laid out at.
  void SetPixelsPerInch(int pixelsPerInch);
  int PixelsPerInch() const { return pixelsPerInch_; }
  const TFont& Font() const { return font_; }

  void Show();
  void Close();
  bool Visible() const;

  // Runs once the drop is over, for a drag that carries local files only; the window refuses
  // any other drag, and every drag while no handler is set or drops are off.
  TDropFilesEvent OnDropFiles;
  // While off, a drag over the window shows that it cannot be dropped, and nothing is dropped.
  void SetDropsEnabled(bool enabled) { dropsEnabled_ = enabled; }
  bool DropsEnabled() const { return dropsEnabled_; }

  struct Impl;
  Impl& Peer() const { return *impl_; }

 protected:
  // Creates the components of a form description, assigns them to the fields and binds their
  // events. Raises Exception when the description and the form do not match.
  void ReadForm(std::string_view description, std::initializer_list<TFieldBinding> fields,
                std::initializer_list<TEventBinding> events);

 private:
  std::unique_ptr<Impl> impl_;
  bool dropsEnabled_ = true;
  int pixelsPerInch_ = 96;
  TFont font_;
};

class TApplication : public TComponent {
 public:
  TApplication();
  ~TApplication() override;

  // Starts the platform's window system and fixes the program's path and title.
  void Initialize();
  // The main window itself carries the taskbar button.
  bool MainFormOnTaskBar = false;
  // The version text and the name of the program's desktop entry (without ".desktop"), for the
  // desktops that read them from the running program; Windows reads its resources instead.
  void SetVersion(std::string_view version);
  void SetDesktopEntryName(std::string_view name);

  // Creates a form, with any arguments that its constructor takes after its owner; the first one
  // created becomes the main form.
  template <class F, class... Arguments>
  void CreateForm(F*& reference, Arguments&&... arguments) {
    reference = new F(this, std::forward<Arguments>(arguments)...);
    if (mainForm_ == nullptr) mainForm_ = reference;
  }
  TForm* MainForm() const { return mainForm_; }
  // Called by a form that is being destroyed, so that it is no longer the main form.
  void FormDestroyed(const TForm* form) noexcept;

  // Shows the main form and runs the message loop until Terminate, which closing the main form
  // calls.
  void Run();
  // Ends Run once the handler that runs now has returned: a command that the close interrupted
  // still ends, and its error boxes stay until they are answered.
  void Terminate();
  // The program's exit status: 1 once an error was shown after Terminate, as nobody may be
  // watching the window any more; else 0.
  int ExitCode() const noexcept { return exitCode_; }
  // Handles the window messages waiting at this moment, once.
  void ProcessMessages();
  // Queues a call for the message loop; tests act on a running window through it. Any thread
  // may post.
  void Post(std::function<void()> call);
  // Runs the work on a thread of its own and handles the window messages as they come until it
  // has ended, so that the windows paint, move and answer screen readers meanwhile. An error that
  // leaves the work is raised again here, on the window's thread.
  void RunAside(const std::function<void()>& work);
  // Handles the window messages as they come, for the given time.
  void HandleMessagesFor(std::chrono::milliseconds duration);

  // Fixed when the application is initialised; empty before.
  const std::string& Title() const noexcept { return title_; }
  // The title of a program that sets none: its file's name up to the first dot, every character
  // after the first in lower case.
  static std::string DefaultTitle(const std::filesystem::path& exeName);
  // Shows the error in the error box. Never fails: if the box cannot be built or shown, a plainer
  // one is tried, and at worst nothing is shown.
  void ShowException(const Exception& error) noexcept;
  // The default handling of an error that leaves an event handler: shows it and carries on.
  // Call it only inside a catch block: it rethrows the error being handled to learn its kind.
  void HandleException() noexcept;

  struct Impl;

 private:
  // The platform's part of Initialize.
  void StartPlatform();
  // Handles the window messages as they come until `done` holds or the deadline passes. A call
  // posted from any thread makes it look at `done` again.
  void HandleMessagesUntil(const std::function<bool()>& done,
                           std::chrono::steady_clock::time_point deadline);
  // The error box's text is the message with a closing full stop; it is shown as it stands if
  // that text cannot be built.
  void ShowErrorMessage(std::string_view message) noexcept;

  std::unique_ptr<Impl> impl_;
  TForm* mainForm_ = nullptr;
  bool initialized_ = false;
  bool terminated_ = false;
  int exitCode_ = 0;
  std::string title_;
  // Kept from the start, as there may be no memory left to read it when it is needed.
  std::string outOfMemoryText_;
};

extern TApplication* Application;

// Test seam: while set, runs on the worker thread before each work that RunAside starts, so that
// a test can hold the work there.
void SetAsideWorkHook(std::function<void()> hook);

// Runs an event handler. An error that leaves it is shown, as the message loop would, and goes
// no further: it must never unwind through the platform's own frames.
template <class F>
void Guarded(F&& handler) noexcept {
  try {
    handler();
  } catch (...) {
    // Every error is shown in the box, whatever its kind, as the message loop shows it.
    Application->HandleException();
  }
}
