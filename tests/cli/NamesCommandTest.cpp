// quenlarch-names' command, run in-process with streams that show what a terminal would.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Version.h"
#include "cli/Console.h"
#include "cli/ConsoleStreams.h"
#include "tests/MemoryLimit.h"
#include "tests/TestFiles.h"

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// A standard stream whose bytes reach the shared screen only when flushed, as they would a
// terminal through a buffered stream.
class ScreenStream : public TOutputStream {
 public:
  explicit ScreenStream(std::string& screen) : screen_(screen) {}
  void Write(std::string_view bytes) override { pending_ += bytes; }
  void Flush() override {
    screen_ += pending_;
    written_ += pending_;
    pending_.clear();
  }
  const std::string& Written() const { return written_; }

 private:
  std::string& screen_;
  std::string pending_;
  std::string written_;
};

struct Outcome {
  int status;
  std::string out;
  std::string err;
  std::string screen;  // both, in the order they were flushed
};

std::vector<CommandLineArgument> Arguments(const std::vector<std::string>& texts) {
  std::vector<CommandLineArgument> arguments;
  for (const std::string& text : texts)
    arguments.push_back({text, fs::path(std::u8string(text.begin(), text.end()))});
  return arguments;
}

// Standard input a terminal, unless the test says otherwise: nothing is read from it here.
Outcome RunNames(const std::vector<std::string>& texts, const StandardStreamKinds& kinds = {}) {
  Outcome run{};
  ScreenStream out(run.screen);
  ScreenStream err(run.screen);
  run.status = ConsoleProgramEntry(Arguments(texts), out, err, kinds);
  run.out = out.Written();
  run.err = err.Written();
  return run;
}

// A path as the program shows it: parts joined as the platform joins them.
std::string Shown(const fs::path& path) {
  return PathText(path);
}

// Runs in its own folder, so that the files are named as a user in that folder names them.
class NamesCommandTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    previous_ = fs::current_path();
    fs::current_path(Dir());
    WriteBytes("a.ogf", kTwoNames);
    WriteBytes("raw.bin", Bytes({0, 0xC3, 0x28, '\r', ' ', 0}));
    WriteBytes("none.bin", Bytes({1, 0, 0}));
  }
  void TearDown() override {
    fs::current_path(previous_);
    TempDirTest::TearDown();
  }

 private:
  fs::path previous_;
};

const std::string kRawName = Bytes({0xC3, 0x28, '\r', ' '});

// ENOENT and ERROR_FILE_NOT_FOUND alike.
constexpr int kFileNotFound = 2;

// The system's text for an error code, as the program shows it.
std::string SystemText(int code) {
  return TrimSystemText(SysErrorMessage(code));
}

TEST_F(NamesCommandTest, PrintsEachFilesNamesInTheAskedForForm) {
  const struct {
    std::vector<std::string> arguments;
    std::string out;
  } cases[] = {
      {{"a.ogf"}, "def\nabc\n"},
      {{"-0", "raw.bin"}, kRawName + '\0'},
      {{"a.ogf", "raw.bin"}, "a.ogf\tdef\na.ogf\tabc\nraw.bin\t" + kRawName + "\n"},
      {{"--null", "a.ogf", "raw.bin"}, "a.ogf\0def\0a.ogf\0abc\0raw.bin\0"s + kRawName + '\0'},
      {{"-r", "raw.bin"}, "raw.bin\t" + kRawName + "\n"},
      {{"a.ogf", "-r0"}, "a.ogf\0def\0a.ogf\0abc\0"s},
      {{"--", "a.ogf"}, "def\nabc\n"},
      {{"-c", "a.ogf"}, "2\n"},
      {{"--count", "a.ogf", "none.bin"}, "a.ogf\t2\nnone.bin\t0\n"},
      {{"-c0", "a.ogf", "none.bin"}, "a.ogf\0002\0none.bin\0000\0"s},
      {{"-l", "a.ogf", "none.bin", "raw.bin"}, "a.ogf\nraw.bin\n"},
      {{"--files-with-names", "a.ogf"}, "a.ogf\n"},
      {{"-L", "a.ogf", "none.bin"}, "none.bin\n"},
      {{"--files-without-names", "-0", "none.bin", "a.ogf"}, "none.bin\0"s},
      {{"-l", "--files-with-names", "none.bin", "a.ogf"}, "a.ogf\n"},
      // The path column on demand, the last of -H and --no-filename winning.
      {{"-H", "a.ogf"}, "a.ogf\tdef\na.ogf\tabc\n"},
      {{"--with-filename", "-c0", "a.ogf"}, "a.ogf\0002\0"s},
      {{"--no-filename", "a.ogf", "raw.bin"}, "def\nabc\n" + kRawName + "\n"},
      {{"-r", "--no-filename", "-c", "a.ogf"}, "2\n"},
      {{"--no-filename", "-H", "a.ogf"}, "a.ogf\tdef\na.ogf\tabc\n"},
      {{"-H", "--no-filename", "a.ogf", "none.bin"}, "def\nabc\n"},
      {{"-lH", "--no-filename", "a.ogf"}, "a.ogf\n"},  // a path alone is printed as ever
      // Long options shortened to a prefix that names one of them.
      {{"--nu", "--rec", "--co", "a.ogf"}, "a.ogf\0002\0"s},
      {{"--files-with-", "--no", "a.ogf", "none.bin"}, "a.ogf\n"},
      {{"--with", "--line", "a.ogf"}, "a.ogf\tdef\na.ogf\tabc\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.arguments));
    const Outcome run = RunNames(c.arguments);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, "");
  }
}

// One name, the letter, in a file of its own.
void WriteNamed(const fs::path& file, char letter) {
  WriteBytes(file, Bytes({0, letter, 0}));
}

TEST_F(NamesCommandTest, WalksFoldersInByteOrderTakingOgfFilesInAnyCase) {
  fs::create_directories("models/sub");
  fs::create_directories("models/dir.ogf");
  WriteNamed("models/B.OGF", 'B');
  WriteNamed("models/a.ogf", 'a');
  WriteNamed("models/sub/z.Ogf", 'z');
  WriteNamed("models/dir.ogf/y.ogf", 'y');  // a folder is walked, whatever its name
  WriteNamed("models/c.ogf.txt", 'N');
  WriteNamed("models/notes", 'N');

  const Outcome run = RunNames({"-r", "models", "a.ogf"});
  const fs::path models = "models";
  EXPECT_EQ(run.out, Shown(models / "B.OGF") + "\tB\n" + Shown(models / "a.ogf") + "\ta\n" +
                         Shown(models / "dir.ogf" / "y.ogf") + "\ty\n" +
                         Shown(models / "sub" / "z.Ogf") + "\tz\n" + "a.ogf\tdef\na.ogf\tabc\n");
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.status, 0);
}

TEST_F(NamesCommandTest, TakesSymlinkedFilesButDoesNotEnterSymlinkedFolders) {
  fs::create_directories("models");
  fs::create_directories("outside");
  WriteNamed("outside/e.ogf", 'N');
  WriteNamed("outside/f.bin", 'f');
  std::error_code error;
  fs::create_directory_symlink("../outside", "models/linked", error);
  if (error) GTEST_SKIP() << "no symlinks here: " << error.message();
  fs::create_symlink("../outside/f.bin", "models/f.ogf");

  const Outcome run = RunNames({"-r", "models"});
  EXPECT_EQ(run.out, Shown(fs::path("models") / "f.ogf") + "\tf\n");
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.status, 0);
}

TEST_F(NamesCommandTest, ReportsEachUnreadableFileAndGoesOn) {
  fs::create_directory("folder");
  const Outcome run = RunNames({"a.ogf", "missing.ogf", "folder", "raw.bin"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "a.ogf\tdef\na.ogf\tabc\nraw.bin\t" + kRawName + "\n");

  // The path as given, then the system's own text; a folder named without -r gets a hint.
  const std::string missing = "quenlarch-names: missing.ogf: " + SystemText(kFileNotFound) + "\n";
  const std::string folder = "quenlarch-names: folder: ";
  const std::size_t folderLine = run.err.find(folder);
  ASSERT_TRUE(run.err.starts_with(missing) && folderLine == missing.size()) << run.err;
  EXPECT_TRUE(run.err.ends_with(" (use -r to walk it)\n")) << run.err;
  EXPECT_GT(run.err.size(),
            missing.size() + folder.size() + std::string(" (use -r to walk it)\n").size())
      << "no reason for the folder: " << run.err;
  // The names read before an error show before it.
  EXPECT_EQ(run.screen, "a.ogf\tdef\na.ogf\tabc\n" + run.err + "raw.bin\t" + kRawName + "\n");
}

// Standard input stands in for a missing FILE only without -r.
TEST_F(NamesCommandTest, WithNoFileRecursiveWalksTheCurrentFolderShowingRelativePaths) {
  fs::create_directories("models/sub");
  WriteNamed("models/sub/z.Ogf", 'z');
  const Outcome run = RunNames({"-r"}, {.inputToRead = true});
  EXPECT_EQ(run.out,
            "a.ogf\tdef\na.ogf\tabc\n" + Shown(fs::path("models") / "sub" / "z.Ogf") + "\tz\n");
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.status, 0);
}

TEST_F(NamesCommandTest, AWrongCommandLineGetsAOneLineHint) {
  const struct {
    std::vector<std::string> arguments;
    std::string error;
    StandardStreamKinds kinds = {};
  } cases[] = {
      {{"-x", "a.ogf"}, "unknown option -x"},
      {{"-rx"}, "unknown option -x"},  // the letter, not the group
      {{"-0xr", "a.ogf", "--nosuch"}, "unknown option -x"},
      {{"--nosuch", "a.ogf"}, "unknown option --nosuch"},
      {{"--nulls", "a.ogf"}, "unknown option --nulls"},
      {{"--files", "a.ogf"},
       "ambiguous option --files (--files-with-names, --files-without-names)"},
      {{"--n", "a.ogf"}, "ambiguous option --n (--null, --no-filename)"},
      {{"--count=2", "a.ogf"}, "--count takes no value"},
      {{"--cou=", "a.ogf"}, "--count takes no value"},
      {{"-c", "a.ogf", "-L"}, "-c, -l and -L exclude each other"},
      // Every option is checked before the help or the version is done.
      {{"--help", "--bogus"}, "unknown option --bogus"},
      {{"a.ogf", "-rh", "-x"}, "unknown option -x"},
      {{"-V", "-c", "-L"}, "-c, -l and -L exclude each other"},
      {{"-0"}, "no FILE given, no -r to walk the current folder, and standard input is a terminal"},
      {{}, "no FILE given, no -r to walk the current folder, and standard input is a terminal"},
      {{"-c"},
       "no FILE given, no -r to walk the current folder, and standard input is closed",
       {.inputClosed = true}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.arguments));
    const Outcome run = RunNames(c.arguments, c.kinds);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "quenlarch-names: " + c.error +
                           ". Usage: quenlarch-names [OPTION]... [FILE]... (--help tells more)\n");
  }
}

TEST_F(NamesCommandTest, HelpAndVersionGoToStandardOutput) {
  const std::vector<std::string> helps[] = {{"--help"}, {"-h"}, {"a.ogf", "-rh", "--version"}};
  for (const auto& arguments : helps) {
    SCOPED_TRACE(testing::PrintToString(arguments));
    const Outcome run = RunNames(arguments);
    EXPECT_TRUE(run.out.starts_with("Usage: quenlarch-names [OPTION]... [FILE]...\n")) << run.out;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.status, 0);
  }
  const std::vector<std::string> versions[] = {{"--version", "a.ogf"}, {"-V"}, {"--vers"}};
  for (const auto& arguments : versions) {
    SCOPED_TRACE(testing::PrintToString(arguments));
    const Outcome run = RunNames(arguments);
    EXPECT_TRUE(run.out.starts_with("quenlarch-names " QUENLARCH_VERSION_TEXT "\n")) << run.out;
    EXPECT_NE(run.out.find("\nCopyright (c) 2026 The Quenlarch authors\n\nLicence: MIT"),
              std::string::npos)
        << run.out;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.status, 0);
  }
}

// A file is read through the path that the system gave, which its text may not hold whole (a
// lone surrogate on Windows), whatever options stand around it.
TEST_F(NamesCommandTest, FilesKeepTheirOwnPathsAndOrderAmongOptions) {
  const std::vector<CommandLineArgument> arguments = {
      {"-c", "-c"},           {"first", "a.ogf"}, {"-H", "-H"},
      {"second", "none.bin"}, {"--", "--"},       {"-r", "raw.bin"},
  };
  std::string screen;
  ScreenStream out(screen);
  ScreenStream err(screen);
  EXPECT_EQ(ConsoleProgramEntry(arguments, out, err), 0);
  EXPECT_EQ(out.Written(), "first\t2\nsecond\t0\n-r\t1\n");
  EXPECT_EQ(err.Written(), "");
}

// "/?" asks for the help where no file can have that name, until "--".
TEST_F(NamesCommandTest, SlashQuestionMarkIsHelpOnWindowsOnly) {
  const Outcome run = RunNames({"-c", "/?"});
  const Outcome file = RunNames({"--", "/?"});
#ifdef _WIN32
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(run.out.starts_with("Usage: ")) << run.out;
#else
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(run.err.starts_with("quenlarch-names: /?: ")) << run.err;
#endif
  EXPECT_EQ(file.status, 1);
  EXPECT_TRUE(file.err.starts_with("quenlarch-names: /?: ")) << file.err;
}

// Standard output that fails as a full disk does, or whose reader went away.
template <typename Failure>
class FailingStream : public TOutputStream {
 public:
  void Write(std::string_view) override {}
  void Flush() override { throw Failure(); }
};

struct DiskFull : EOutputError {
  DiskFull() : EOutputError("No space left on device") {}
};

TEST_F(NamesCommandTest, AFailedOutputIsReportedOnce) {
  const std::vector<std::string> cases[] = {{"a.ogf", "a.ogf"}, {"--help"}, {"-V"}};
  for (const auto& arguments : cases) {
    SCOPED_TRACE(testing::PrintToString(arguments));
    FailingStream<DiskFull> out;
    std::string screen;
    ScreenStream err(screen);
    EXPECT_EQ(ConsoleProgramEntry(Arguments(arguments), out, err), 1);
    EXPECT_EQ(err.Written(), "quenlarch-names: Stream write error: No space left on device\n");
  }
}

TEST_F(NamesCommandTest, FileErrorsStillReachStandardErrorAfterOutputFailed) {
  FailingStream<DiskFull> out;
  std::string screen;
  ScreenStream err(screen);
  EXPECT_EQ(ConsoleProgramEntry(Arguments({"a.ogf", "missing.ogf", "a.ogf", "gone.ogf"}), out, err),
            1);
  EXPECT_EQ(err.Written(),
            "quenlarch-names: Stream write error: No space left on device\n"
            "quenlarch-names: missing.ogf: " +
                SystemText(kFileNotFound) +
                "\nquenlarch-names: gone.ogf: " + SystemText(kFileNotFound) + "\n");
}

// Standard output as the program has it, in blocks, into room made before a test limits the
// memory: a copy of a name then shows as memory that is not there.
class RoomyOutput : public BufferedOutputStream {
 public:
  RoomyOutput(bool reportsFailures, std::size_t room) : BufferedOutputStream(reportsFailures) {
    bytes_.reserve(room);
  }
  const std::string& Bytes() const { return bytes_; }

 protected:
  int WriteOut(std::string_view bytes) override {
    constexpr int kNoRoom = 28;  // ENOSPC; any code will do
    if (bytes.size() > bytes_.capacity() - bytes_.size()) return kNoRoom;
    bytes_.append(bytes);
    return 0;
  }
  bool ReaderGone(int) const override { return false; }

 private:
  std::string bytes_;
};

// A name that memory cannot hold is its file's error, and the run goes on; the records before
// and after it print whole, a name as large as memory allows among them, which goes out with no
// copy made of it.
TEST_F(NamesCommandTest, ANameTooLargeForMemoryIsItsFilesError) {
  constexpr std::size_t kMiB = std::size_t{1} << 20;
  const std::size_t large = 24 * kMiB;
  WriteBytes("large.ogf", '\0' + std::string(large, 'n') + '\0');
  WriteBytes("huge.ogf", '\0' + std::string(48 * kMiB, 'h') + '\0');
  const std::string before = "a.ogf\tdef\na.ogf\tabc\nlarge.ogf\t";
  const std::string after = "\nraw.bin\t" + kRawName + "\n";
  const std::string error =
      "quenlarch-names: huge.ogf: " + SystemText(OutOfMemoryErrorCode()) + "\n";
  const std::vector<CommandLineArgument> arguments =
      Arguments({"a.ogf", "large.ogf", "huge.ogf", "raw.bin"});
  RoomyOutput out(true, before.size() + large + after.size());
  RoomyOutput err(false, 4096);
  const std::optional<std::string> outcome = ErrorWithSpareMemory(40 * kMiB, [&] {
    const int status = ConsoleProgramEntry(arguments, out, err);
    const std::string_view text = out.Bytes();
    const bool whole = text.size() == before.size() + large + after.size() &&
                       text.starts_with(before) && text.ends_with(after) &&
                       text.find_first_not_of('n', before.size()) == before.size() + large;
    if (status != 1 || !whole || err.Bytes() != error)
      throw Exception("status " + std::to_string(status) + ", " + std::to_string(text.size()) +
                      " bytes of output" + (whole ? "" : ", not whole") +
                      ", errors: " + err.Bytes());
  });
  if (!outcome) GTEST_SKIP() << "the memory cannot be limited here";
  EXPECT_EQ(*outcome, "no error");
}

TEST_F(NamesCommandTest, AClosedOutputStopsTheCommandWithoutAMessage) {
  FailingStream<EOutputClosed> out;
  std::string screen;
  ScreenStream err(screen);
  EXPECT_THROW(ConsoleProgramEntry(Arguments({"a.ogf", "missing.ogf"}), out, err), EOutputClosed);
  EXPECT_EQ(err.Written(), "");
}

}  // namespace
