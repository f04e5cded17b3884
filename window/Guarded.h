// Event handlers run guarded: an error that leaves one goes up to the one sink that the
// application sets, and never unwinds through the platform's own frames.
#pragma once

#include <functional>

// Called inside a catch block, with the error that left an event handler being handled; it
// shows the error and must not throw.
using THandlerErrorSink = std::function<void()>;

// Sets where the errors that leave event handlers go; the application sets itself as it is made,
// and clears it as it is destroyed.
void SetHandlerErrorSink(THandlerErrorSink sink);

// Hands the error being handled to the sink. Call it only inside a catch block.
void ReportHandlerError() noexcept;

// Runs an event handler; an error that leaves it goes to the sink, and no further.
template <class F>
void Guarded(F&& handler) noexcept {
  try {
    handler();
  } catch (...) {
    ReportHandlerError();
  }
}
