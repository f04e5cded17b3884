// The Windows API as the backend uses it: common controls and dialogs, no min and max macros.
// The build defines UNICODE, so that the API's names stand for its wide-text functions.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
// After windows.h, which they need.
#include <commctrl.h>
#include <commdlg.h>
