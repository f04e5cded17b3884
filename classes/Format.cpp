/*
 * Fills placeholders in one pass over the format, so a "%s" inside an argument is copied as it
 * stands.
 */
#include "classes/Format.h"

std::string FormatText(std::string_view format, std::initializer_list<std::string_view> args) {
  std::string result;
  auto arg = args.begin();
  for (std::size_t i = 0; i < format.size(); ++i) {
    // Once the arguments run out, a further "%s" stays as text.
    if (format.compare(i, 2, "%s") == 0 && arg != args.end()) {
      result += *arg++;
      ++i;
    } else {
      result += format[i];
    }
  }
  return result;
}
