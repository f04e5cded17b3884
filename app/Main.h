// The program's entry steps and the catch around them.
#pragma once

#include <functional>

class TForm1;

// Runs the steps; an Exception is shown with the application's ShowException, and any other
// error is shown as an Exception with an empty message. Returns 0 in every case.
int RunGuarded(const std::function<void()>& steps) noexcept;

// Queues the extract command on the file that the program was started with, to run once the
// message loop runs, as for a file dropped on the window. More than one argument queues the
// error box instead, as for several files dropped at once; none queues nothing.
void PostFileArgument(TForm1& form);
