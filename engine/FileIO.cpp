/*
 * Holds one process-wide hook, run after reads.
 */
#include <functional>
#include <utility>

#include "engine/Testing.h"

namespace {

std::function<void()>& AfterReadHook() {
  static std::function<void()> hook;
  return hook;
}

}  // namespace

void SetAfterReadHook(std::function<void()> hook) {
  AfterReadHook() = std::move(hook);
}

void RunAfterReadHook() {
  // Calling an empty std::function would throw std::bad_function_call.
  if (AfterReadHook()) AfterReadHook()();
}
