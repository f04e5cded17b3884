/*
 * Shows the exception in flight as an error box, captioned with the program's file name cut at its
 * first dot.
 */
#include <exception>

#include "classlib/Dialogs.h"
#include "classlib/Forms.h"

std::string TApplication::Title() const {
  std::string name = PathText(ExeName().filename());
  name = name.substr(0, name.find('.'));
  // The first character keeps its case; a UTF-8 character may span several bytes.
  std::size_t first = name.empty() ? 0 : 1;
  while (first < name.size() && (static_cast<unsigned char>(name[first]) & 0xC0) == 0x80) ++first;
  return name.substr(0, first) + AnsiLowerCase(std::string_view(name).substr(first));
}

void TApplication::ShowException(const Exception& error) {
  std::string text = error.BaseException().Message();
  if (text.empty()) text = error.Message();
  // A text ending in a letter gains a full stop; one ending in "!" or "." sorts no higher than the
  // dot and stays as it is.
  if (!text.empty() && static_cast<unsigned char>(text.back()) > '.') text += '.';
  ShowMessageBox({.Text = text, .Caption = Title(), .Type = TMsgDlgType::mtError});
}

// Must run inside a catch block: the bare throw raises the current exception again so that its
// type can be told, and with none in flight it ends the program.
void TApplication::HandleException() {
  try {
    throw;
  } catch (const Exception& error) {
    ShowException(error);
  } catch (const std::exception& error) {
    ShowException(Exception(error.what()));
  } catch (...) {
    ShowException(Exception(""));
  }
}
