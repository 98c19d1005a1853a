// The quantity update (/U) run as a real process: its progress, change and
// closing texts, the records it writes back, and the ways it fails, in both
// programs.
#include <cstdint>
#include <string>
#include <vector>

#include "e2e/e2e_fixture.h"
#include "support/records.h"

namespace {

// A record as another writer may have left it: bytes after each string
// that are not zero, and Active and Reserved bytes the compiler never
// writes. The update must hand all of them back untouched.
std::string DirtyRecord(const std::string& name, const std::string& fileName, std::int32_t quantity,
                        int seed) {
  // The seed shifts the Active byte and both fillers below, so records with different seeds differ
  // in these bytes too and a mix-up between entries would show.
  std::string record = EntryRecord(name, fileName, quantity, static_cast<std::uint8_t>(0xC0 + seed),
                                   std::string_view("\x01\xFE\x7F\x80", 4));
  // The name field is a length byte at 0 and text in bytes 1 to 30. Filler starts right after the
  // text: for "A" with seed 1, byte 2 becomes 0x83. Values run from 0x80 to 0xE3, so none is zero,
  // and a name of 30 bytes leaves nothing to fill.
  for (std::size_t i = 1 + name.size(); i < 31; ++i)
    record[i] = static_cast<char>(0x80 + (i + seed) % 100);
  // The same for the file name, with its length at 31 and its text from 32 to 101. For "a.tag"
  // with seed 1 the filler starts at byte 37 with 'M'.
  for (std::size_t i = 32 + fileName.size(); i < 102; ++i)
    record[i] = static_cast<char>('A' + (i + seed) % 26);
  return record;
}

// Builds the expected record after an update. The record is passed by value, so the caller keeps
// the old bytes, and nothing but bytes 102 to 105 changes; comparing whole records therefore also
// checks the filler, Active and Reserved bytes.
std::string WithQuantity(std::string record, std::int32_t quantity) {
  auto q = static_cast<std::uint32_t>(quantity);
  // Lowest byte first: 80 is stored as 0x50, 0, 0, 0. The unsigned copy keeps the shifts well
  // defined for a negative quantity.
  for (int i = 0; i < 4; ++i) record[102 + i] = static_cast<char>((q >> (8 * i)) & 0xFF);
  return record;
}

class Update : public CommandTest {};

TEST_P(Update, NothingChangedLeavesEveryByte) {
  const std::string longName(30, 'N');
  const std::string longFile(70, 'f');
  Dir.Write("a.tag", NumberedLines(3));
  Dir.Write(longFile, NumberedLines(2, "\n"));
  Dir.Write("empty.tag", "");
  // The stored quantities already match the line counts 3, 2 and 0. The second entry fills its
  // name and file name fields to the last byte, the edge where a length mistake would spill into
  // the next field.
  const std::string config = DirtyRecord("A", "a.tag", 3, 1) +
                             DirtyRecord(longName, longFile, 2, 2) +
                             DirtyRecord("Empty", "empty.tag", 0, 3);
  Dir.Write("QUIP.CFG", config);
  struct stat before = {}, after = {};
  ASSERT_EQ(stat(Dir.File("QUIP.CFG").c_str(), &before), 0);
  RunResult run = Run({"/U", "QUIP.CFG"});
  EXPECT_EQ(run.Status, 0);
  // Not even rewritten: the same file, untouched.
  ASSERT_EQ(stat(Dir.File("QUIP.CFG").c_str(), &after), 0);
  // The inode would change if a new file were renamed over the old one, the modification time if
  // the old one were written in place.
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
  // The warning is a whole line over the progress text; nothing covers it.
  EXPECT_EQ(run.Out, Cat(Banner(), UpdatingLine("QUIP.CFG"), Progress("A"), Progress(longName),
                         Progress("Empty"), NoTaglinesLine("empty.tag"), "\n", kClosingBlank));
  EXPECT_EQ(run.Err, "");
  EXPECT_EQ(Dir.Read("QUIP.CFG"), config);
}

TEST_P(Update, ChangedQuantityIsShownAndStored) {
  Dir.Write("xfiles.tag", NumberedLines(80));
  const std::string record = DirtyRecord("X-Files", "xfiles.tag", 72, 4);
  const std::string path = Dir.Write("QUIP.CFG", record);
  RunResult run = Run({"/U", path});
  EXPECT_EQ(run.Status, 0);
  // Quotes and name take 9 columns and the blanks 24, which makes the 33 columns that the closing
  // blanks wipe. The text is spelled out here, where the other tests build it with Progress and
  // Change.
  const std::string quoted = Cat("\"X-Files\"", std::string(24, ' '));
  // The carriage return goes back to the start of the line, so the change text is written over the
  // progress text.
  EXPECT_EQ(run.Out, Cat(Banner(), "Updating \"", path, "\"\n", quoted, "\r", quoted,
                         " \xE2\x94\x80\xE2\x94\x80>80\n", std::string(33, ' '), "\r"));
  EXPECT_EQ(run.Err, "");
  std::string written = Dir.Read("QUIP.CFG");
  EXPECT_EQ(RecordQuantity(written, 0), 80);
  EXPECT_EQ(written, WithQuantity(record, 80));
}

TEST_P(Update, OnlyTheEntriesThatChangeGetAChangeLine) {
  Dir.Write("two.tag", NumberedLines(2));
  Dir.Write("four.tag", NumberedLines(4, "\n"));
  Dir.Write("empty.tag", "");
  const std::string first = DirtyRecord("First", "two.tag", 2, 5);
  // A negative stored quantity is replaced by the count like any other wrong one.
  const std::string second = DirtyRecord("Second", "four.tag", -5, 6);
  const std::string third = DirtyRecord("Third", "empty.tag", 0, 7);
  Dir.Write("QUIP.CFG", first + second + third);
  RunResult run = Run({"/U", "QUIP.CFG"});
  EXPECT_EQ(run.Status, 0);
  EXPECT_EQ(run.Out, Cat(Banner(), UpdatingLine("QUIP.CFG"), Progress("First"), Progress("Second"),
                         Change("Second", 4), Progress("Third"), NoTaglinesLine("empty.tag"), "\n",
                         kClosingBlank));
  // The neighbours of the changed record must come back byte for byte, which also shows that the
  // new quantity went to the right record.
  EXPECT_EQ(Dir.Read("QUIP.CFG"), first + WithQuantity(second, 4) + third);
}

TEST_P(Update, TwoEntriesOfOneFileGetTheSameQuantity) {
  Dir.Write("same.tag", NumberedLines(6));
  // One quantity is too low and the other too high, so the update has to correct in both
  // directions.
  const std::string low = DirtyRecord("Low", "same.tag", 1, 8);
  const std::string high = DirtyRecord("High", "same.tag", 9, 9);
  Dir.Write("QUIP.CFG", low + high);
  RunResult run = Run({"/U", "QUIP.CFG"});
  EXPECT_EQ(run.Status, 0);
  EXPECT_EQ(run.Out, Cat(Banner(), UpdatingLine("QUIP.CFG"), Progress("Low"), Change("Low", 6),
                         Progress("High"), Change("High", 6), kClosingBlank));
  EXPECT_EQ(Dir.Read("QUIP.CFG"), WithQuantity(low, 6) + WithQuantity(high, 6));
}

// A file of no bytes is a valid configuration of no entries, unlike a missing file, which is an
// error in the next test.
TEST_P(Update, EmptyConfigurationStaysEmpty) {
  Dir.Write("QUIP.CFG", "");
  RunResult run = Run({"/U", "QUIP.CFG"});
  EXPECT_EQ(run.Status, 0);
  EXPECT_EQ(run.Out, Cat(Banner(), UpdatingLine("QUIP.CFG"), kClosingBlank));
  EXPECT_EQ(run.Err, "");
  ASSERT_TRUE(Dir.Exists("QUIP.CFG"));
  EXPECT_EQ(Dir.Read("QUIP.CFG"), "");
}

TEST_P(Update, ConfigurationThatCannotBeLoadedIsAnError) {
  Dir.MakeDir("a-directory");
  // The 28 bytes after two whole records are too few for a third.
  const std::string damaged =
      DirtyRecord("A", "a.tag", 1, 1) + DirtyRecord("B", "b.tag", 2, 2) + std::string(28, 'x');
  Dir.Write("damaged.cfg", damaged);
  struct Case {
    std::vector<std::string> Args;
    std::string Path;
    std::string Message;
  };
  // Without a path the update still announces itself, with an empty name, and a directory is
  // reported just like a missing file.
  const Case cases[] = {
      {{"/U"}, "", "can not find file for update"},
      {{"/U", "none.cfg"}, "none.cfg", "can not find file for update"},
      {{"/U", "a-directory"}, "a-directory", "can not find file for update"},
      {{"/U", "damaged.cfg"},
       "damaged.cfg",
       "the configuration files are invalid, try recompiling"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.Args));
    RunResult run = Run(c.Args);
    EXPECT_EQ(run.Status, 255);
    EXPECT_EQ(run.Out, Cat(Banner(), UpdatingLine(c.Path), "*** ", c.Message, " (ERR) ***\n"));
    EXPECT_EQ(run.Err, "");
  }
  // A failed update must neither create the file it was asked for nor trim a damaged one to its
  // whole records.
  EXPECT_FALSE(Dir.Exists("none.cfg"));
  EXPECT_EQ(Dir.Read("damaged.cfg"), damaged);
}

TEST_P(Update, MissingTaglineFileIsARuntimeErrorAndChangesNothing) {
  Dir.Write("two.tag", NumberedLines(2));
  // The first entry changes in memory before the run ends.
  const std::string config = DirtyRecord("First", "two.tag", 5, 1) +
                             DirtyRecord("Missing", "missing.tag", 3, 2) +
                             DirtyRecord("Third", "two.tag", 7, 3);
  Dir.Write("QUIP.CFG", config);
  RunResult run = Run({"/U", "QUIP.CFG"});
  // The change line for the first entry is already on the screen when the run fails, and the third
  // entry is not reached. The unchanged file below shows that nothing is stored until the counting
  // has succeeded.
  ExpectRuntimeError(GetParam(), run, 2,
                     Cat(Banner(), UpdatingLine("QUIP.CFG"), Progress("First"), Change("First", 2),
                         Progress("Missing")),
                     "missing.tag: No such file or directory");
  EXPECT_EQ(Dir.Read("QUIP.CFG"), config);
}

TEST_P(Update, EmptyFileNameIsARuntimeErrorAndReadsNoInput) {
  Dir.Write("two.tag", NumberedLines(2));
  const std::string config =
      DirtyRecord("First", "two.tag", 2, 1) + DirtyRecord("No file", "", 7, 2);
  Dir.Write("QUIP.CFG", config);
  RunOptions options;
  options.Stdin = "one\ntwo\nthree\n";  // would count as 3 lines if it were read
  RunResult run = Run({"/U", "QUIP.CFG"}, options);
  // With an empty name there is no file to put before the system's message, so the expected text
  // starts with the message itself.
  ExpectRuntimeError(
      GetParam(), run, 2,
      Cat(Banner(), UpdatingLine("QUIP.CFG"), Progress("First"), Progress("No file")),
      "No such file or directory");
  EXPECT_EQ(Dir.Read("QUIP.CFG"), config);

  // On a terminal a read of standard input would wait for more lines.
  options.Terminal = true;
  // Should the program wait for input after all, the time limit ends the run and TimedOut reports
  // it.
  options.TimeoutSeconds = 10;
  run = Run({"/U", "QUIP.CFG"}, options);
  EXPECT_FALSE(run.TimedOut);
  EXPECT_EQ(run.Status, 2);
  // The two programs word the failure differently on standard error, but both exit with status 2.
  if (GetParam().IsDos) {
    EXPECT_EQ(run.Err, FailureLine(GetParam().Name, "No such file or directory"));
  } else {
    ExpectErrorStreamRuntimeError(GetParam(), run.Err, 2, "No such file or directory");
  }
  EXPECT_EQ(Dir.Read("QUIP.CFG"), config);
}

TEST_P(Update, SwitchesBeforeTheCommandAndArgumentsAfterItChangeNothing) {
  Dir.Write("xfiles.tag", NumberedLines(80));
  // This input is usable, so a /C that was obeyed after the update would leave an out.cfg behind;
  // its absence below proves that the command was ignored.
  Dir.Write("in.txt", TextLines({"Other", "xfiles.tag", "1"}));
  const std::string record = DirtyRecord("X-Files", "xfiles.tag", 72, 4);
  const std::vector<std::vector<std::string>> variants = {
      {"/U", "QUIP.CFG"},
      {"/U", "QUIP.CFG", "/?"},
      {"/D", "/U", "QUIP.CFG"},
      {"-u", "QUIP.CFG"},
      {"/AC", "other.cfg", "/Update", "QUIP.CFG", "/C", "in.txt", "out.cfg"},
  };
  for (const std::vector<std::string>& args : variants) {
    SCOPED_TRACE(testing::PrintToString(args));
    // Each run stores 80, so the old record has to be put back or the next variant would find
    // nothing to change.
    Dir.Write("QUIP.CFG", record);
    RunResult run = Run(args);
    EXPECT_EQ(run.Status, 0);
    EXPECT_EQ(run.Out, Cat(Banner(), UpdatingLine("QUIP.CFG"), Progress("X-Files"),
                           Change("X-Files", 80), kClosingBlank));
    EXPECT_EQ(Dir.Read("QUIP.CFG"), WithQuantity(record, 80));
    EXPECT_FALSE(Dir.Exists("out.cfg"));
  }
}

TEST_P(Update, RecountsWhatTheOtherProgramCompiled) {
  // Both programs share one file format: compile with one, update with the other.
  const ProgramIdentity& other = GetParam().IsDos ? kQuip2 : kQuip;
  const std::string poo = "\"Bother,\" said Poo..";
  Dir.Write("poo.tag", NumberedLines(3));
  Dir.Write("xfiles.tag", NumberedLines(72));
  // The compiler keeps 1915 as given although the file has 3 lines, which gives the update a wrong
  // quantity to correct. The 72 is right until the file grows below.
  Dir.Write("in.txt", TextLines({poo, "poo.tag", "1915", "X-Files", "xfiles.tag", "72"}));
  RunOptions options;
  options.Cwd = Dir.Path;
  // An assertion, because without the compiled file the rest of the test would have nothing to
  // update.
  ASSERT_EQ(RunProcess(other.Binary, {"/C", "in.txt", "QUIP.CFG"}, options).Status, 0);
  Dir.Write("xfiles.tag", NumberedLines(80));  // the tagline file has grown
  RunResult run = Run({"/U", "QUIP.CFG"});
  EXPECT_EQ(run.Status, 0);
  EXPECT_EQ(run.Out, Cat(Banner(), UpdatingLine("QUIP.CFG"), Progress(poo), Change(poo, 3),
                         Progress("X-Files"), Change("X-Files", 80), kClosingBlank));
  EXPECT_EQ(Dir.Read("QUIP.CFG"),
            EntryRecord(poo, "poo.tag", 3) + EntryRecord("X-Files", "xfiles.tag", 80));
}

// Runs each test above once per program, with IdentityName supplying the suffix that tells the two
// apart in the results.
INSTANTIATE_TEST_SUITE_P(Both, Update, testing::Values(kQuip, kQuip2), IdentityName());

}  // namespace
