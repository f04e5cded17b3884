#include "window/Guarded.h"

#include <utility>

namespace {

// Made on first use, as the application object, which sets it, is itself a static.
THandlerErrorSink& Sink() {
  static THandlerErrorSink sink;
  return sink;
}

}  // namespace

void SetHandlerErrorSink(THandlerErrorSink sink) {
  Sink() = std::move(sink);
}

void ReportHandlerError() noexcept {
  // No sink is set only before the application object is made or after it is gone, when no
  // window exists whose handler could fail.
  if (!Sink()) return;
  try {
    Sink()();
  } catch (...) {
    // The sink shows what it can and throws nothing; should it throw, the platform's frames must
    // still not see it.
  }
}
