// quenlarch-names on Windows: what it writes to a console window (characters, not the bytes of
// UTF-8), and its version record.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Version.h"

#include "classes/SysUtils.h"
#include "cli/win32/ConsoleText.h"
#include "platform/win32/Handles.h"
#include "platform/win32/WideText.h"
#include "tests/MemoryLimit.h"
#include "tests/TestFiles.h"
#include "tests/win32/OwnedProcess.h"

namespace {

// A console screen of this process's own, wide enough to hold the text on its first rows.
class ConsoleScreen {
 public:
  ConsoleScreen() {
    // A console of its own: Wine attaches the process to one that takes no screens.
    ::FreeConsole();
    ::AllocConsole();
    // Inheritable, so that a program started from here can be given it as its output.
    SECURITY_ATTRIBUTES inherited{sizeof(inherited), nullptr, TRUE};
    screen_.reset(::CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, 0, &inherited,
                                              CONSOLE_TEXTMODE_BUFFER, nullptr));
    if (screen_.get() == INVALID_HANDLE_VALUE) screen_.release();
    if (screen_) ::SetConsoleScreenBufferSize(screen_.get(), {kWidth, 200});
  }
  HANDLE Get() const { return screen_.get(); }
  // The characters of the first cells, row after row.
  std::wstring Read(DWORD count) const {
    std::wstring cells(count, L'\0');
    DWORD got = 0;
    ::ReadConsoleOutputCharacterW(screen_.get(), cells.data(), count, {0, 0}, &got);
    cells.resize(got);
    return cells;
  }

  static constexpr SHORT kWidth = 100;

 private:
  UniqueHandle screen_;
};

TEST(ConsoleTextTest, ShowsUtf8AsTheCharactersItStandsFor) {
  const ConsoleScreen screen;
  ASSERT_TRUE(screen.Get()) << "no console: " << ::GetLastError();
  ASSERT_TRUE(IsConsole(screen.Get()));
  // Past one write's chunk, so that the text goes in several pieces.
  std::string utf8;
  std::wstring expected;
  for (int row = 0; row < 120; ++row) {
    const std::string line =
        "d\xC3\xA9 \xD0\xBC\xD0\xBE\xD0\xB4 \xE6\xA8\xA1 " + std::to_string(row);
    const std::wstring shown = L"d\u00E9 \u043C\u043E\u0434 \u6A21 " + std::to_wstring(row);
    utf8 += line + std::string(ConsoleScreen::kWidth - shown.size(), ' ');
    expected += shown + std::wstring(ConsoleScreen::kWidth - shown.size(), L' ');
  }
  ConsoleStream stream(screen.Get(), true);
  stream.Write(utf8);
  stream.Flush();
  EXPECT_EQ(screen.Read(static_cast<DWORD>(expected.size())), expected);
}

// The characters that DecodeForConsole gives for the part, whole.
std::wstring Decoded(std::string_view part, UINT codePage) {
  std::wstring shown;
  DecodeForConsole(part, codePage, [&](std::wstring_view characters) { shown += characters; });
  return shown;
}

std::string Repeated(std::string_view bytes, std::size_t times) {
  std::string repeated;
  for (std::size_t i = 0; i < times; ++i) repeated += bytes;
  return repeated;
}

std::wstring Repeated(std::wstring_view characters, std::size_t times) {
  std::wstring repeated;
  for (std::size_t i = 0; i < times; ++i) repeated += characters;
  return repeated;
}

// A part (a path, a name) is shown as what its bytes mean: UTF-8 where the whole part is that,
// else in the system's code page. A long part goes in pieces that never cut a character, and the
// choice is the whole part's, not a piece's.
TEST(ConsoleTextTest, DecodesAPartThatIsNotUtf8InTheGivenCodePage) {
  constexpr std::size_t kMany = 40000;  // a part of several pieces
  const struct {
    std::string bytes;
    UINT codePage;
    std::wstring shown;
  } cases[] = {
      {"\xCF\xF0\xE8\xE2\xE5\xF2", 1251, L"\u041F\u0440\u0438\u0432\u0435\u0442"},
      {"\xCF\xF0\xE8\xE2\xE5\xF2", 1252, L"\u00CF\u00F0\u00E8\u00E2\u00E5\u00F2"},
      {"\xD0\xBC\xD0\xBE\xD0\xB4", 1251, L"\u043C\u043E\u0434"},  // UTF-8 stays UTF-8
      {"plain\nno end", 1251, L"plain\nno end"},
      {"", 1251, L""},
      {"a" + Repeated("\xD0\xB9", kMany), 1251, L"a" + Repeated(L"\u0439", kMany)},
      {"a" + Repeated("\xF0\x9F\x98\x80", kMany), 1251, L"a" + Repeated(L"\U0001F600", kMany)},
      // One byte that is no UTF-8, far into the part, decides for all of it.
      {Repeated("\xD0\xB9", kMany) + "\xFF", 1251, Repeated(L"\u0420\u2116", kMany) + L"\u044F"},
      // Shift-JIS: a lead byte is never parted from the byte after it.
      {"a" + Repeated("\x82\xA0", kMany), 932, L"a" + Repeated(L"\u3042", kMany)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes.substr(0, 16) + " in " + std::to_string(c.codePage));
    EXPECT_TRUE(Decoded(c.bytes, c.codePage) == c.shown);
  }
}

// A name of any size is shown without a copy of it in memory.
TEST(ConsoleTextTest, DecodesAHugePartInLittleMemory) {
  const std::string part = std::string(std::size_t{48} << 20, 'n') + "\xFF";
  std::size_t shown = 0;
  wchar_t last = 0;
  const std::optional<std::string> error = ErrorWithSpareMemory(std::size_t{8} << 20, [&] {
    DecodeForConsole(part, 1252, [&](std::wstring_view characters) {
      shown += characters.size();
      if (!characters.empty()) last = characters.back();
    });
  });
  ASSERT_TRUE(error);
  EXPECT_EQ(*error, "no error");
  EXPECT_EQ(shown, part.size());
  EXPECT_EQ(last, L'\u00FF');
}

// The program beside the tests in the build tree.
std::filesystem::path NamesProgram() {
  return ExeName().parent_path() / QUENLARCH_NAMES_FROM_TESTS;
}

// Runs quenlarch-names in the folder with the console screen as its standard output and error,
// and no standard input, and waits for it to end; its exit status goes to status where given.
void RunNamesOnConsole(const std::wstring& arguments, const std::filesystem::path& folder,
                       HANDLE screen, DWORD* status = nullptr) {
  const std::filesystem::path program = NamesProgram();
  std::wstring commandLine = L"\"" + program.native() + L"\" " + arguments;
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = screen;
  startup.hStdError = screen;
  PROCESS_INFORMATION started{};
  ASSERT_TRUE(::CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0,
                               nullptr, folder.c_str(), &startup, &started))
      << ::GetLastError();
  const OwnedProcess process(started);
  // Minutes: a first start under Wine on a loaded machine is slow.
  ASSERT_EQ(::WaitForSingleObject(process.Handle(), 900000), WAIT_OBJECT_0);
  if (status) {
    ASSERT_TRUE(::GetExitCodeProcess(process.Handle(), status));
  }
}

class ConsoleProgramTest : public TempDirTest {};

TEST_F(ConsoleProgramTest, WritesAPathThatIsNotAsciiToAConsoleAsItsCharacters) {
  const std::wstring file = L"d\u00E9 \u043C\u043E\u0434.ogf";
  WriteBytes(Dir() / file, Bytes({0, 'x', 0}));
  const ConsoleScreen screen;
  ASSERT_TRUE(screen.Get()) << "no console: " << ::GetLastError();
  RunNamesOnConsole(L"-l \"" + file + L"\" missing.ogf", Dir(), screen.Get());
  // The path alone on the first row, and the error, with the system's text, on the second.
  const std::wstring rows = screen.Read(2 * ConsoleScreen::kWidth);
  EXPECT_EQ(rows.substr(0, ConsoleScreen::kWidth),
            file + std::wstring(ConsoleScreen::kWidth - file.size(), L' '));
  EXPECT_TRUE(rows.substr(ConsoleScreen::kWidth).starts_with(L"quenlarch-names: missing.ogf: "))
      << Narrow(rows);
}

// A program started without standard input has no handle there: named as "-", it is the error
// of a file, and with no FILE the usage error says that it is closed, not a terminal.
TEST_F(ConsoleProgramTest, AMissingStandardInputIsClosed) {
  const std::wstring invalidHandle = Widen(TrimSystemText(SysErrorMessage(ERROR_INVALID_HANDLE)));
  const struct {
    std::wstring arguments;
    DWORD status;
    std::wstring error;
  } cases[] = {
      {L"-c -", 1, L"quenlarch-names: (standard input): " + invalidHandle},
      {L"-c", 2,
       L"quenlarch-names: no FILE given, no -r to walk the current folder, and standard input is "
       L"closed. Usage: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Narrow(c.arguments));
    const ConsoleScreen screen;
    ASSERT_TRUE(screen.Get()) << "no console: " << ::GetLastError();
    DWORD status = 0;
    RunNamesOnConsole(c.arguments, Dir(), screen.Get(), &status);
    EXPECT_EQ(status, c.status);
    // The message may run on to the second row, which the console leaves no gap before.
    const std::wstring rows = screen.Read(2 * ConsoleScreen::kWidth);
    EXPECT_TRUE(rows.starts_with(c.error)) << Narrow(rows);
  }
}

// The screen's text split at blanks, tabs and NULs, however the console shows those.
std::vector<std::wstring> Words(std::wstring_view text) {
  std::vector<std::wstring> words;
  std::wstring word;
  for (const wchar_t c : text) {
    if (c != L' ' && c != L'\t' && c != L'\0') {
      word += c;
    } else if (!word.empty()) {
      words.push_back(std::exchange(word, {}));
    }
  }
  if (!word.empty()) words.push_back(word);
  return words;
}

// A path and the name after it are each shown as their own characters: a name that is not UTF-8
// is shown in the system's code page, and never changes how the path shows; with -0 too.
TEST_F(ConsoleProgramTest, ShowsEachPathAndNameAsItsOwnCharacters) {
  const std::wstring legacyFile = L"\u043C\u043E\u0434.ogf";
  const std::wstring utf8File = L"d\u00E9.ogf";
  const std::string legacyName = "\xCF\xF0\xE8\xE2\xE5\xF2";  // Windows-1251, not UTF-8
  WriteBytes(Dir() / legacyFile, std::string(1, '\0') + legacyName + '\0');
  WriteBytes(Dir() / utf8File, Bytes({0, 'd', 0xC3, 0xA9, 0}));
  std::wstring legacyShown(legacyName.size(), L'\0');
  legacyShown.resize(static_cast<std::size_t>(
      ::MultiByteToWideChar(CP_ACP, 0, legacyName.data(), static_cast<int>(legacyName.size()),
                            legacyShown.data(), static_cast<int>(legacyShown.size()))));
  const std::vector<std::wstring> shown = {legacyFile, legacyShown, utf8File, L"d\u00E9"};
  for (const std::wstring options : {L"", L"-0 "}) {
    SCOPED_TRACE(Narrow(options));
    const ConsoleScreen screen;
    ASSERT_TRUE(screen.Get()) << "no console: " << ::GetLastError();
    RunNamesOnConsole(options + L"\"" + legacyFile + L"\" \"" + utf8File + L"\"", Dir(),
                      screen.Get());
    EXPECT_TRUE(Words(screen.Read(2 * ConsoleScreen::kWidth)) == shown)
        << Narrow(screen.Read(2 * ConsoleScreen::kWidth));
  }
}

TEST(ConsoleTextTest, APipeIsNoConsole) {
  HANDLE read = nullptr;
  HANDLE write = nullptr;
  ASSERT_TRUE(::CreatePipe(&read, &write, nullptr, 0));
  const UniqueHandle readEnd(read);
  const UniqueHandle writeEnd(write);
  EXPECT_FALSE(IsConsole(write));
}

// A text of the program's version record, as Explorer reads it; empty if it has none.
std::wstring VersionText(const std::filesystem::path& program, const std::wstring& key) {
  DWORD ignored = 0;
  std::vector<char> record(::GetFileVersionInfoSizeW(program.c_str(), &ignored));
  if (record.empty() ||
      !::GetFileVersionInfoW(program.c_str(), 0, static_cast<DWORD>(record.size()), record.data()))
    return {};
  void* value = nullptr;
  UINT length = 0;
  const std::wstring query = L"\\StringFileInfo\\040904B0\\" + key;
  if (!::VerQueryValueW(record.data(), query.c_str(), &value, &length)) return {};
  return static_cast<const wchar_t*>(value);
}

TEST(NamesProgramRecordTest, NamesTheProgramAndWhatItDoes) {
  EXPECT_EQ(VersionText(NamesProgram(), L"ProductName"), L"Quenlarch");
  EXPECT_EQ(VersionText(NamesProgram(), L"FileDescription"), L"Prints the trailing names of files");
  EXPECT_EQ(VersionText(NamesProgram(), L"FileVersion"), Widen(QUENLARCH_VERSION_TEXT));
}

}  // namespace
