// What the engine's API hands back for a step on a file: its value, or the FileError that ended
// it. Inside the engine a failure is raised; it becomes a value where the engine hands a result.
#pragma once

#include <optional>
#include <utility>
#include <variant>

#include "engine/FileError.h"

template <typename Value>
class FileResult {
 public:
  FileResult(Value value) : held_(std::move(value)) {}
  FileResult(FileError error) : held_(std::move(error)) {}
  bool Ok() const noexcept { return held_.index() == 0; }
  // The value; only when Ok.
  Value& Get() { return std::get<Value>(held_); }
  const Value& Get() const { return std::get<Value>(held_); }
  // The error; only when not Ok.
  const FileError& Error() const { return std::get<FileError>(held_); }

 private:
  std::variant<Value, FileError> held_;
};

// Runs read on the file and hands what it returns, or the error that ended it as FailureOf
// finds it.
template <typename Path, typename Read>
auto ResultOf(const Path& path, const Read& read) -> FileResult<decltype(read())> {
  std::optional<decltype(read())> value;
  std::optional<FileError> error = FailureOf(path, [&] { value.emplace(read()); });
  if (error) return std::move(*error);
  return std::move(*value);
}
