// Test seams of the window library, kept apart from the API that the program uses.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>

#include "window/Dialogs.h"

// While set, they stand in for the platform's dialogs: the open dialog's answer is the confirmed
// path, or nothing for a cancel, and the message box is shown to the answer alone.
using OpenDialogAnswer = std::function<std::optional<std::filesystem::path>(const TOpenDialog&)>;
using MessageBoxAnswer = std::function<void(const TMessageBox&)>;
void SetOpenDialogAnswer(OpenDialogAnswer answer);
void SetMessageBoxAnswer(MessageBoxAnswer answer);
