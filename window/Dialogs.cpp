/*
 * Parses filter strings and shows the open dialog and the message box, each through a replaceable
 * answer. When an answer is set it stands in for the system's own window, and an empty one brings
 * that window back.
 */
#include "window/Dialogs.h"

#include "classes/SysUtils.h"
#include "window/Testing.h"

namespace {

OpenDialogAnswer& OpenDialogSeam() {
  static OpenDialogAnswer answer;
  return answer;
}

MessageBoxAnswer& MessageBoxSeam() {
  static MessageBoxAnswer answer;
  return answer;
}

}  // namespace

std::vector<TFileFilter> ParseFileFilter(const std::string& filter) {
  if (filter.empty()) return {};
  std::vector<std::string> fields;
  std::size_t start = 0;
  // The text after the last bar is added below, so "Text|*.txt" gives two fields, and a closing
  // bar adds an empty third that raises.
  for (std::size_t bar; (bar = filter.find('|', start)) != filter.npos; start = bar + 1)
    fields.push_back(filter.substr(start, bar - start));
  fields.push_back(filter.substr(start));
  if (fields.size() % 2 != 0) throw Exception("Invalid filter \"" + filter + "\"");
  std::vector<TFileFilter> filters;
  for (std::size_t i = 0; i < fields.size(); i += 2) filters.push_back({fields[i], fields[i + 1]});
  return filters;
}

bool TOpenDialog::Execute() {
  const auto chosen = OpenDialogSeam() ? OpenDialogSeam()(*this) : ShowSystemOpenDialog(*this);
  // On cancel the earlier file name stays as it was.
  if (!chosen) return false;
  fileName_ = *chosen;
  return true;
}

void SetOpenDialogAnswer(OpenDialogAnswer answer) {
  OpenDialogSeam() = std::move(answer);
}
void SetMessageBoxAnswer(MessageBoxAnswer answer) {
  MessageBoxSeam() = std::move(answer);
}

void ShowMessageBox(const TMessageBox& box) {
  if (MessageBoxSeam()) {
    MessageBoxSeam()(box);
  } else {
    ShowSystemMessageBox(box);
  }
}
