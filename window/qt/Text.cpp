#include "window/Forms.h"

#include "window/qt/QtText.h"

std::string AnsiLowerCase(std::string_view text) {
  return ToUtf8(ToQString(text).toLower());
}

namespace {

// What may stand right before a path: the start of the text, a blank, another separator, or a
// mark that opens a quotation or a bracket.
bool StartsAPath(const QString& text, qsizetype separator) {
  if (separator == 0) return true;
  const QChar before = text[separator - 1];
  return before.isSpace() || before == u'/' || before == u'"' || before == u'\'' ||
         before.category() == QChar::Punctuation_Open ||
         before.category() == QChar::Punctuation_InitialQuote;
}

}  // namespace

QString WithPathStartsJoined(const QString& text) {
  QString joined;
  joined.reserve(text.size() + 4);
  for (qsizetype i = 0; i < text.size(); ++i) {
    joined += text[i];
    if (text[i] == u'/' && StartsAPath(text, i)) joined += kWordJoiner;
  }
  return joined;
}
