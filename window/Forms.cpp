#include "window/Forms.h"

#include <atomic>
#include <exception>
#include <new>
#include <thread>
#include <utility>

#include "engine/FileError.h"
#include "window/Dialogs.h"
#include "window/Guarded.h"
#include "window/Testing.h"

void TApplication::Initialize() {
  if (initialized_) return;
  title_ = DefaultTitle(ExeName());
  outOfMemoryText_ = OutOfMemoryError({}).cause;  // the engine's one wording of it
  StartPlatform();
  initialized_ = true;
}

void TApplication::CheckInitialized() const {
  if (!initialized_) throw Exception("The application is not initialised");
}

namespace {

std::function<void()> asideWorkHook;

// Holds the flag up for as long as it lives.
class RaisedFlag {
 public:
  explicit RaisedFlag(bool& flag) : flag_(flag) { flag_ = true; }
  ~RaisedFlag() { flag_ = false; }
  RaisedFlag(const RaisedFlag&) = delete;
  RaisedFlag& operator=(const RaisedFlag&) = delete;

 private:
  bool& flag_;
};

// How long the wait for a worker goes on without a look at whether it has ended, should the call
// that wakes it have failed.
constexpr std::chrono::milliseconds kLongestUnwokenWait{100};

}  // namespace

void SetAsideWorkHook(std::function<void()> hook) {
  asideWorkHook = std::move(hook);
}

void TApplication::RunAside(const std::function<void()>& work) {
  if (runningAside_) throw Exception("Another task is already running");
  const RaisedFlag running(runningAside_);
  std::atomic<bool> ended = false;
  std::exception_ptr error;
  {
    const std::jthread worker([&] {
      try {
        if (asideWorkHook) asideWorkHook();
        work();
      } catch (...) {
        error = std::current_exception();
      }
      ended = true;
      try {
        Post([] {});  // wakes the window's thread at once
      } catch (...) {
        // The wait looks at `ended` every little while anyway.
      }
    });
    while (!ended) {
      HandleMessagesUntil([&] { return ended.load(); },
                          std::chrono::steady_clock::now() + kLongestUnwokenWait);
    }
  }  // the worker is joined here, even if the wait failed
  if (error) std::rethrow_exception(error);
}

void TApplication::HandleMessagesFor(std::chrono::milliseconds duration) {
  HandleMessagesUntil([] { return false; }, std::chrono::steady_clock::now() + duration);
}

void TApplication::FormDestroyed(const TForm* form) noexcept {
  if (mainForm_ == form) mainForm_ = nullptr;
}

std::string TApplication::DefaultTitle(const std::filesystem::path& exeName) {
  const std::string fileName = PathText(exeName.filename());
  const std::string_view name = std::string_view(fileName).substr(0, fileName.find('.'));
  // The first character keeps its case; a UTF-8 character may span several bytes.
  std::size_t first = name.empty() ? 0 : 1;
  while (first < name.size() && (static_cast<unsigned char>(name[first]) & 0xC0) == 0x80) ++first;
  return std::string(name.substr(0, first)) + AnsiLowerCase(name.substr(first));
}

void TApplication::ShowException(const Exception& error) noexcept {
  const std::string& innermost = error.BaseException().Message();
  ShowErrorMessage(innermost.empty() ? error.Message() : innermost);
}

void TApplication::HandleException() noexcept {
  // While the program runs, an error shows what it says of itself; out of memory shows the text
  // kept from the start, as building any other may fail; an error that says nothing, an empty box.
  try {
    throw;
  } catch (const Exception& error) {
    ShowException(error);
  } catch (const std::bad_alloc&) {
    ShowErrorMessage(outOfMemoryText_);
  } catch (const std::exception& error) {
    ShowErrorMessage(error.what());
  } catch (...) {
    ShowErrorMessage({});
  }
}

void TApplication::ShowErrorMessage(std::string_view message) noexcept {
  if (terminated_) exitCode_ = 1;
  try {
    std::string text(message);
    if (!text.empty() && static_cast<unsigned char>(text.back()) > '.') text += '.';
    ShowMessageBox({.Text = text, .Caption = title_});
    return;
  } catch (...) {
    // Building or showing the box failed; the bare message needs no memory of its own.
  }
  try {
    ShowMessageBox({.Text = message, .Caption = title_});
  } catch (...) {
    // Nothing more can be shown; the program carries on.
  }
}
