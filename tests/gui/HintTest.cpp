// The OK button says where the names go, in its hint, on every backend; a hint is kept as given.
#include <gtest/gtest.h>

#include <memory>

#include "app/Unit1.h"
#include "classlib/SysUtils.h"
#include "names/ListFile.h"

namespace {

class HintTest : public ::testing::Test {
 protected:
  std::unique_ptr<TForm1> form{new TForm1(Application)};
};

TEST_F(HintTest, TheOkButtonsHintEndsWithTheListFilesFullPath) {
  const std::filesystem::path listFile = ListFilePath(ExeName());
  ASSERT_TRUE(listFile.is_absolute()) << PathText(listFile);
  const std::string hint = form->Button1->Hint();
  EXPECT_TRUE(hint.ends_with(" " + PathText(listFile))) << hint;
  // Only the hint is new: the window shows what it always showed.
  EXPECT_EQ(form->Button1->Caption(), "OK");
  EXPECT_EQ(form->Label1->Caption(), kIdleStatus);
}

TEST_F(HintTest, AHintIsKeptAsGivenAndAnEmptyOneRemovesIt) {
  for (const char* hint : {"/tmp/a & <b>/Quenlarch.txt", "C:\\Модели ✓\\Quenlarch.txt", ""}) {
    form->Button1->SetHint(hint);
    EXPECT_EQ(form->Button1->Hint(), hint);
  }
}

}  // namespace
