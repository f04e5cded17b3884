// Conversions between the library's UTF-8 text and native paths and Qt's strings.
#pragma once

#include <QFile>
#include <QString>
#include <filesystem>
#include <string>
#include <string_view>

inline QString ToQString(std::string_view utf8) {
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

inline std::string ToUtf8(const QString& text) {
  return text.toStdString();
}

// Paths go through the file-name encoding, UTF-8. A name that is not UTF-8 does not survive the
// round trip, so a path is kept as the system's bytes wherever it need not pass through Qt.
inline QString FromPath(const std::filesystem::path& path) {
  return QFile::decodeName(path.c_str());
}

inline std::filesystem::path ToPath(const QString& path) {
  return QFile::encodeName(path).toStdString();
}

// Qt's wrapping may break a line after any "/", which leaves the "/" that starts a path alone at
// the end of a line. A word joiner, which shows as nothing, holds each separator that follows no
// folder name to what comes after it, so that a path breaks only after a folder's name.
inline constexpr QChar kWordJoiner{0x2060};
QString WithPathStartsJoined(const QString& text);
