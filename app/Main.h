// The program's entry steps and the catch around them.
#pragma once

#include <functional>

// Runs the steps; an Exception is shown with the application's ShowException, and any other
// error is shown as an Exception with an empty message. Returns 0 in every case.
int RunGuarded(const std::function<void()>& steps) noexcept;
