// The form description reader takes only what it implements: any other value is an error, never
// a silent default.
#include <gtest/gtest.h>

#include <vector>

#include <memory>
#include <string>

#include "app/Unit1Form.h"
#include "window/Forms.h"

namespace {

// Reads a description while it is being constructed, so a refused value leaves the constructor as
// an exception. Its two handlers do nothing, but their names and parameters count: a description
// may name an unknown handler, or give an event one of the wrong kind.
class DescribedForm : public TForm {
 public:
  explicit DescribedForm(std::string_view description) : TForm(Application) {
    ReadForm(description, {},
             {{"Button1Click", [](TObject*) {}},
              {"FormDropFiles", [](TObject*, const std::vector<std::filesystem::path>&) {}}});
  }
};

// The main window's description with one piece of text replaced.
std::string Unit1FormWith(const std::string& from, const std::string& to) {
  std::string description(Unit1Form());
  const std::size_t at = description.find(from);
  // Without this check, a text that the description no longer holds would leave it unchanged, and
  // the case would test nothing.
  EXPECT_NE(at, description.npos) << from;
  return at == description.npos ? description : description.replace(at, from.size(), to);
}

TEST(FormReader, RejectsEveryValueThatItDoesNotImplement) {
  const struct {
    std::string from;
    std::string to;
  } cases[] = {
      {R"("poDesktopCenter")", R"("poScreenCenter")"},
      {R"("Color": "clBtnFace")", R"("Color": "clWindow")"},
      {R"("Style": [])", R"("Style": ["fsBold"])"},
      {R"("Charset": "DEFAULT_CHARSET")", R"("Charset": "RUSSIAN_CHARSET")"},
      {R"("bsSizeable")", R"("bsDialog")"},
      {R"("class": "TLabel")", R"("class": "TEdit")"},
      {R"("Button1Click")", R"("Button2Click")"},
      {R"("OnDropFiles": "FormDropFiles")", R"("OnDropFiles": "Button1Click")"},
      {R"("Default": true)", R"("Default": "yes")"},
      {R"("ofHideReadOnly")", R"("ofFileMustExist")"},
      {R"("*.ogf|*.ogf")", R"("*.ogf")"},
      {R"("Width": 75,)", ""},
  };
  // The unaltered description must be accepted first, or a reader that refuses everything would
  // pass each case below.
  EXPECT_NO_THROW(DescribedForm{Unit1Form()});
  for (const auto& c : cases) {
    try {
      DescribedForm form(Unit1FormWith(c.from, c.to));
      ADD_FAILURE() << c.to << " was taken";
    } catch (const Exception& error) {
      // The prefix ties the error to a refused value; an exception of another type is not caught
      // here and fails the test.
      EXPECT_TRUE(error.Message().starts_with("Invalid ")) << error.Message();
    }
  }
}

}  // namespace
