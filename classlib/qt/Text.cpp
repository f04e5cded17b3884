/*
 * Lower-cases text by way of QString, so letters beyond ASCII change too.
 */
#include "classlib/Forms.h"

#include "classlib/qt/QtText.h"

std::string AnsiLowerCase(std::string_view text) {
  return ToUtf8(ToQString(text).toLower());
}
