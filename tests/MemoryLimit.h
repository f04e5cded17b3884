// Each platform's way to run a body with little memory left to it.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

// Runs the body while the process can take only about spare bytes more, and returns the message
// of the library's error that it raised, "no error", or a description of anything else. Nothing
// where the platform cannot limit the memory here.
std::optional<std::string> ErrorWithSpareMemory(std::size_t spare,
                                                const std::function<void()>& body);
