// The compiler (/C) run as a real process: its console lines, warnings and
// errors, and the records it writes, in both programs.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "e2e/e2e_fixture.h"
#include "support/records.h"

namespace {

// The name holds double quotes of its own. They are neither escaped nor doubled when shown, so the
// debug line begins with two quotes in a row. At 20 bytes the name is under the 30-byte cut and is
// stored whole.
const std::string kPooName = "\"Bother,\" said Poo..";

// The name must already be cut to 30 bytes, since nothing is cut here. With its two quotes it then
// takes at most 32 of the 33 columns, so a blank always stands between name and number.
std::string DebugLine(const std::string& name, std::int64_t quantity) {
  return Cat("DEBUG: ", QuotedColumn(name), std::to_string(quantity));
}

std::string FileWarning(const std::string& fileName) {
  return "WARNING: tagline file \"" + fileName + "\" does not exist";
}

std::string EmptyLineWarning(int line) {
  return Cat("WARNING: line ", std::to_string(line),
             " of \"in.txt\" is empty: each set is three lines (name, file, quantity)");
}

// Positions count from 1, and the number follows the word "position" without a blank: "abc" gives
// position1. The output is compared byte for byte, so this spacing has to stay. The caller
// shortens the quoted line to 160 characters.
std::string ConversionWarning(int position, const std::string& line) {
  return Cat("WARNING: numeric conversion at position", std::to_string(position), " of \"", line,
             "\"");
}

// One group of a text configuration and what compiling it must give.
struct GroupCase {
  // Name and FileName are given uncut, as they stand in the text configuration. The expected
  // console line and record are derived from them, so one case can cover both the input and its
  // shortened form.
  std::string Name;
  std::string FileName;
  std::string QuantityLine;
  std::vector<std::string> Warnings;  // in the order they must appear
  std::int32_t Quantity;              // the quantity stored
};

// Expected output is built in the order the program prints it: the banner, the Compiling line,
// then for each group its warnings followed by its DEBUG line, and last the Writing line. Tests
// that compare whole outputs rely on that order.
class Compiler : public CommandTest {
 protected:
  // The help's example, with tagline files whose line counts differ from
  // the quantities given.
  void WriteExample(std::string_view lineEnd = "\r\n") const {
    // Three lines here against a given quantity of 1915, and five against 72: if the compiler
    // counted lines although a quantity other than 0 was given, the records would differ.
    Dir.Write("poo.tag", NumberedLines(3));
    Dir.Write("xfiles.tag", NumberedLines(5));
    Dir.Write("in.txt",
              TextLines({kPooName, "poo.tag", "1915", "X-Files", "xfiles.tag", "72"}, lineEnd));
  }

  static std::string ExampleRecords() {
    return EntryRecord(kPooName, "poo.tag", 1915) + EntryRecord("X-Files", "xfiles.tag", 72);
  }

  // Compiles one text configuration made of the groups (each of which
  // yields an entry) and checks the console lines and the records.
  void ExpectGroupsCompile(const std::vector<GroupCase>& groups, bool debug) const {
    // Configuration, console lines and records grow together in one loop, so the three stay in the
    // same group order. The Writing line takes its count from groups.size(), which is why a group
    // without a name or file name must not be passed in.
    std::vector<std::string> config;
    std::vector<std::string> lines = {CompilingLine("in.txt", "out.cfg")};
    std::string records;
    for (const GroupCase& group : groups) {
      config.insert(config.end(), {group.Name, group.FileName, group.QuantityLine});
      lines.insert(lines.end(), group.Warnings.begin(), group.Warnings.end());
      // The DEBUG line shows the name as stored, cut to 30 bytes, and the final quantity, after a
      // 0 has been replaced by the line count.
      if (debug) lines.push_back(DebugLine(group.Name.substr(0, 30), group.Quantity));
      records += EntryRecord(group.Name, group.FileName, group.Quantity);
    }
    lines.push_back(WritingLine(static_cast<int>(groups.size()), "out.cfg"));
    Dir.Write("in.txt", TextLines(config));
    std::vector<std::string> args = {"/C", "in.txt", "out.cfg"};
    // The switch has to go in front of /C; after the command it has no effect, as
    // DebugLinesOnlyFromASwitchBeforeTheCommand checks.
    if (debug) args.insert(args.begin(), "/D");
    RunResult run = Run(args);
    EXPECT_EQ(run.Status, 0);
    EXPECT_EQ(run.Out, Banner() + TextLines(lines, "\n"));
    EXPECT_EQ(run.Err, "");
    std::string written = Dir.Read("out.cfg");
    // Stops here on a size mismatch, because substr throws when its start lies past the end of a
    // file that came out too short.
    ASSERT_EQ(written.size(), records.size());
    // Compares record by record, 111 bytes each, so that a failure names its entry. Entry 2, for
    // example, covers bytes 222 to 332.
    for (std::size_t i = 0; i < groups.size(); ++i)
      EXPECT_EQ(written.substr(i * 111, 111), records.substr(i * 111, 111))
          << "entry " << groups[i].Name;
  }
};

TEST_P(Compiler, HelpExampleGivesTwoRecordsInEveryLineEndStyle) {
  for (std::string_view lineEnd : {"\r\n", "\n", "\r"}) {
    SCOPED_TRACE(testing::Message() << "line end " << testing::PrintToString(std::string(lineEnd)));
    // Without this, a run that wrote nothing could pass on the file left by the previous line-end
    // style.
    std::filesystem::remove(Dir.File("out.cfg"));
    WriteExample(lineEnd);
    RunResult run = Run({"/C", "in.txt", "out.cfg"});
    EXPECT_EQ(run.Status, 0);
    EXPECT_EQ(run.Out,
              Banner() +
                  TextLines({CompilingLine("in.txt", "out.cfg"), WritingLine(2, "out.cfg")}, "\n"));
    EXPECT_EQ(run.Err, "");
    std::string written = Dir.Read("out.cfg");
    // Two records of 111 bytes. Checked apart from the contents so that a wrong record length
    // shows up as a plain number.
    EXPECT_EQ(written.size(), 222u);
    EXPECT_EQ(written, ExampleRecords());
  }
}

TEST_P(Compiler, DebugLinesOnlyFromASwitchBeforeTheCommand) {
  WriteExample();
  // Written out by hand instead of through DebugLine, so the column width is checked independently
  // of the helper: 20 bytes plus 2 quotes plus 11 blanks is 33, and 7 plus 2 plus 24 is 33 as
  // well.
  const std::vector<std::string> debugLines = {
      Cat("DEBUG: \"\"Bother,\" said Poo..\"", std::string(11, ' '), "1915"),
      Cat("DEBUG: \"X-Files\"", std::string(24, ' '), "72"),
  };
  struct Case {
    std::vector<std::string> Args;
    bool Debug;
  };
  // Either switch character and either letter case work, and letters after the D are ignored. /CL2
  // ahead of /C neither turns debugging on nor takes the place of the command, and a /D or /?
  // after the command's names changes nothing.
  const Case cases[] = {
      {{"/D", "/C", "in.txt", "out.cfg"}, true},
      {{"-d", "-c", "in.txt", "out.cfg"}, true},
      {{"/Dxyz", "/P", "/M", "/C", "in.txt", "out.cfg"}, true},
      {{"/C", "in.txt", "out.cfg", "/D"}, false},
      {{"/CL2", "/C", "in.txt", "out.cfg"}, false},
      {{"/CL2", "/C", "in.txt", "out.cfg", "/?"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.Args));
    std::filesystem::remove(Dir.File("out.cfg"));
    std::vector<std::string> lines = {CompilingLine("in.txt", "out.cfg")};
    if (c.Debug) lines.insert(lines.end(), debugLines.begin(), debugLines.end());
    lines.push_back(WritingLine(2, "out.cfg"));
    RunResult run = Run(c.Args);
    EXPECT_EQ(run.Status, 0);
    EXPECT_EQ(run.Out, Banner() + TextLines(lines, "\n"));
    EXPECT_EQ(Dir.Read("out.cfg"), ExampleRecords());
  }
}

TEST_P(Compiler, QuantityLineConversionAndWarningOrder) {
  // Four lines, a count that no conversion case has as its own value, so a stored 4 can only come
  // from counting.
  Dir.Write("four.tag", NumberedLines(4));
  struct Conversion {
    std::string Line;
    int FailPosition;    // 0: the line converts
    std::int32_t Value;  // its value when it converts
  };
  const std::string longLine = Cat("5", std::string(199, ' '));
  // The position is that of the first character that cannot be accepted, or one past the end when
  // the line stops too early: "12x" fails at 3, "+" at 2 and an empty line at 1. Overflow is
  // reported at the digit that leaves the 32-bit range, so 2147483648 fails at 10, and -2147483649
  // at 11 because the sign counts. Blanks are not skipped on either side.
  const Conversion conversions[] = {
      {"72", 0, 72},
      {"abc", 1, 0},
      {"12x", 3, 0},
      {"", 1, 0},
      {"+", 2, 0},
      {"-", 2, 0},
      {"2147483648", 10, 0},
      {"2147483647", 0, 2147483647},
      {"-2147483648", 0, INT32_MIN},
      {"-2147483649", 11, 0},
      {"-5", 0, -5},
      {"+7", 0, 7},
      {" 7", 1, 0},
      {"7 ", 2, 0},
      {"1.5", 2, 0},
      {"00012", 0, 12},
      {"0", 0, 0},
      {"-0", 0, 0},
      {longLine, 2, 0},  // the warning quotes the first 160 characters
  };
  std::vector<GroupCase> groups;
  int number = 0;
  for (const Conversion& c : conversions) {
    // Numbered names Q1, Q2 and so on let a failing record be traced back to its row in the table.
    GroupCase group{Cat("Q", std::to_string(++number)), "four.tag", c.Line, {}, c.Value};
    if (c.FailPosition != 0)
      group.Warnings.push_back(ConversionWarning(c.FailPosition, c.Line.substr(0, 160)));
    // A quantity of 0, given or from a failed conversion, is the line count.
    if (group.Quantity == 0) group.Quantity = 4;
    groups.push_back(group);
  }
  // A missing tagline file: its warning first, and nothing is counted.
  groups.push_back(
      {"Gone", "missing.tag", "abc", {FileWarning("missing.tag"), ConversionWarning(1, "abc")}, 0});
  // With no file to count, a 0 stays 0, while the 15 of the next group is kept. A missing tagline
  // file is only a warning, and the entry is still written.
  groups.push_back({"Gone zero", "missing.tag", "0", {FileWarning("missing.tag")}, 0});
  groups.push_back({"Gone kept", "missing.tag", "15", {FileWarning("missing.tag")}, 15});
  ExpectGroupsCompile(groups, true);
}

TEST_P(Compiler, QuantityZeroIsTheLineCount) {
  Dir.Write("lines37.tag", NumberedLines(37));
  Dir.Write("empty.tag", "");
  Dir.Write("lf.tag", NumberedLines(5, "\n"));
  Dir.Write("cr.tag", NumberedLines(6, "\r"));
  // The last line has no line end and still counts, giving 2. Blank lines count too, so blank.tag
  // gives 3.
  Dir.Write("no-end.tag", "one\r\ntwo");
  Dir.Write("blank.tag", "\r\n\r\n\r\n");
  // The 300-byte line counts once and is not split into pieces, so the file has 2 lines.
  Dir.Write("long.tag", std::string(300, 'x') + "\r\nshort\r\n");
  // Counting stops at the Ctrl-Z byte: two lines come before it, and the two after it are ignored.
  Dir.Write("ctrl-z.tag", "one\r\ntwo\r\n\x1Athree\r\nfour\r\n");
  ExpectGroupsCompile(
      {
          {"Thirty-seven", "lines37.tag", "0", {}, 37},
          {"Empty", "empty.tag", "0", {NoTaglinesLine("empty.tag")}, 0},
          {"LF ends", "lf.tag", "0", {}, 5},
          {"CR ends", "cr.tag", "0", {}, 6},
          {"No last end", "no-end.tag", "0", {}, 2},
          {"Blank lines", "blank.tag", "0", {}, 3},
          {"Long line", "long.tag", "0", {}, 2},
          {"End mark", "ctrl-z.tag", "0", {}, 2},
      },
      true);
}

TEST_P(Compiler, ValueLinesFormGroupsOfThree) {
  Dir.Write("a.tag", NumberedLines(2));
  Dir.Write("b.tag", NumberedLines(3));
  const std::string a5 = EntryRecord("A", "a.tag", 5);
  const std::string b6 = EntryRecord("B", "b.tag", 6);
  struct Case {
    const char* Title;
    std::string Config;
    std::vector<std::string> Lines;  // between the Compiling and the Writing line
    std::string Records;
  };
  const Case cases[] = {
      {"seven value lines",
       TextLines({"A", "a.tag", "5", "B", "b.tag", "6", "C"}),
       {DebugLine("A", 5), DebugLine("B", 6), FileWarning(""), ConversionWarning(1, "")},
       a5 + b6},
      {"five value lines",
       TextLines({"A", "a.tag", "5", "B", "b.tag"}),
       {DebugLine("A", 5), ConversionWarning(1, ""), DebugLine("B", 3)},
       a5 + EntryRecord("B", "b.tag", 3)},
      {"comment lines and the blank lines after them are passed over",
       TextLines({";top", "", ";second", "", "", "A", ";note", "", "a.tag", "5", "B", "b.tag", ";x",
                  "6"}),
       {DebugLine("A", 5), DebugLine("B", 6)},
       a5 + b6},
      {"a blank line after a quantity shifts the later groups, and is named",
       TextLines({"A", "a.tag", "5", "", "B", "b.tag", "6", "C", "c.tag", "7"}),
       {DebugLine("A", 5), EmptyLineWarning(4), FileWarning("B"), ConversionWarning(1, "b.tag"),
        FileWarning("C"), ConversionWarning(1, "c.tag"), DebugLine("6", 0), FileWarning(""),
        ConversionWarning(1, "")},
       a5 + EntryRecord("6", "C", 0)},
      {"a trailing comment line becomes a name",
       TextLines({"A", "a.tag", "5", "B", "b.tag", "6", ";end"}),
       {DebugLine("A", 5), DebugLine("B", 6), FileWarning(""), ConversionWarning(1, "")},
       a5 + b6},
      {"a trailing comment line without a line end becomes a name",
       TextLines({"A", "a.tag", "5", "B", "b.tag", "6"}) + ";end",
       {DebugLine("A", 5), DebugLine("B", 6), FileWarning(""), ConversionWarning(1, "")},
       a5 + b6},
      {"groups without a name or a file name yield no entry",
       TextLines({"", "a.tag", "5", "N", "", "5"}),
       {EmptyLineWarning(1), FileWarning("")},
       ""},
      {"the empty line's number counts the comment lines before it",
       TextLines({"; sets", "", "A", "a.tag", "5", "", "B", "b.tag", "6"}),
       {DebugLine("A", 5), EmptyLineWarning(6), FileWarning("B"), ConversionWarning(1, "b.tag"),
        FileWarning(""), ConversionWarning(1, "")},
       a5},
      {"an empty last line is not named",
       TextLines({"A", "a.tag", "5", ""}),
       {DebugLine("A", 5), FileWarning(""), ConversionWarning(1, "")},
       a5},
      {"blanks are a name and a file name",
       TextLines({" ", "a.tag", "7", "Blank file", " ", "8"}),
       {DebugLine(" ", 7), FileWarning(" "), DebugLine("Blank file", 8)},
       EntryRecord(" ", "a.tag", 7) + EntryRecord("Blank file", " ", 8)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Title);
    std::filesystem::remove(Dir.File("out.cfg"));
    Dir.Write("in.txt", c.Config);
    std::vector<std::string> lines = {CompilingLine("in.txt", "out.cfg")};
    lines.insert(lines.end(), c.Lines.begin(), c.Lines.end());
    lines.push_back(WritingLine(static_cast<int>(c.Records.size() / 111), "out.cfg"));
    RunResult run = Run({"/D", "/C", "in.txt", "out.cfg"});
    EXPECT_EQ(run.Status, 0);
    EXPECT_EQ(run.Out, Banner() + TextLines(lines, "\n"));
    ASSERT_TRUE(Dir.Exists("out.cfg"));
    EXPECT_EQ(Dir.Read("out.cfg"), c.Records);
  }
}

// A name cut at 30 bytes inside a UTF-8 character is a piece of its own:
// shown as UTF-8 with one U+FFFD for the cut character, the quotes and the
// padding (which counts bytes) around it. /U shows it the same way.
TEST_P(Compiler, NameCutInsideAUtf8CharacterIsShownAsItsOwnPiece) {
  std::string e14;
  for (int i = 0; i < 14; ++i) e14 += "\xC3\xA9";
  const std::string name = Cat("x", e14, "\xC3\xA9");  // 31 bytes: cut after the lead byte
  // One x and 14 two-byte characters make 29 bytes, so the thirtieth is the lead byte C3 alone.
  // The record keeps that lone byte; only the display replaces it.
  const std::string stored = name.substr(0, 30);
  // The padding is worked out from the 30 stored bytes plus 2 quotes, which leaves 1 blank. U+FFFD
  // itself takes three bytes in the output, so padding the shown text by its own length would give
  // none.
  const std::string shown = Cat("\"x", e14, "\xEF\xBF\xBD\"", std::string(33 - 32, ' '));
  Dir.Write("e.tag", "one\r\ntwo\r\n");
  Dir.Write("in.txt", TextLines({name, "e.tag", "7"}));
  RunResult run = Run({"/D", "/C", "in.txt", "out.cfg"});
  ASSERT_EQ(run.Status, 0) << run.Out;
  EXPECT_EQ(run.Out, Banner() + TextLines({CompilingLine("in.txt", "out.cfg"),
                                           Cat("DEBUG: ", shown, "7"), WritingLine(1, "out.cfg")},
                                          "\n"));
  EXPECT_EQ(Dir.Read("out.cfg"), EntryRecord(stored, "e.tag", 7));
  // The update counts the two lines of e.tag and shows 2 in place of the stored 7. The name column
  // is printed, then a carriage return, then the column again with the arrow and the new count.
  run = Run({"/U", "out.cfg"});
  ASSERT_EQ(run.Status, 0) << run.Out;
  EXPECT_EQ(run.Out, Cat(Banner(), UpdatingLine("out.cfg"), shown, "\r", shown, kArrow, "2\n",
                         kClosingBlank));
}

TEST_P(Compiler, LongFileNamesAreCutAndLongTaglineFileNamesFailTheCompile) {
  // A name is cut to 30 bytes. A file name of more than 70 bytes as
  // written (a "~/" name counted as it stands) would be stored cut and
  // lead nowhere: the compile stops at it, naming the line as it was read
  // (up to 255 bytes), before anything is written; the sets before it have
  // said their warnings.
  std::string longName;
  while (longName.size() < 300) longName += "abcdefghij";
  const std::string seventy(70, 'a');
  Dir.Write(seventy, NumberedLines(3));
  ExpectGroupsCompile({{longName, seventy, "0", {}, 3}}, true);
  std::string written = Dir.Read("out.cfg");
  EXPECT_EQ(written[0], 30);
  EXPECT_EQ(written.substr(1, 30), longName.substr(0, 30));

  const std::string overLine = std::string(70, 'c') + std::string(230, 'd');
  const std::string homeName = "~/" + std::string(69, 'h');
  const std::string old = EntryRecord("Old", seventy, 3);
  Dir.MakeDir("~");
  for (const std::string& fileName : {seventy + "b", overLine, homeName}) {
    SCOPED_TRACE(fileName.size());
    Dir.Write(fileName.substr(0, 70), NumberedLines(2));  // the cut name exists
    Dir.Write("in.txt", TextLines({"First", "gone.tag", "1", "Second", fileName, "0"}));
    Dir.Write("out.cfg", old);
    RunResult run = Run({"/C", "in.txt", "out.cfg"});
    EXPECT_EQ(run.Status, 255);
    EXPECT_EQ(
        run.Out,
        Screen(GetParam(), {CompilingLine("in.txt", "out.cfg"), FileWarning("gone.tag"),
                            ErrorLine(Cat("tagline file name \"", fileName.substr(0, 255),
                                          "\" is longer than 70 characters; use a shorter path, ~/ "
                                          "or a link"))}));
    EXPECT_EQ(run.Err, "");
    EXPECT_EQ(Dir.Read("out.cfg"), old);
  }
}

TEST_P(Compiler, FewerThanThreeValueLinesIsAnError) {
  // The text must match the program's own spelling, "atleast" included. There is no Writing line,
  // since the run ends before any output.
  const std::string expected =
      Banner() + TextLines({CompilingLine("in.txt", "out.cfg"),
                            ErrorLine("text config must contain atleast 1 full entry")},
                           "\n");
  // The last configuration has four lines but only two values, because a comment and the blank
  // line after it do not count towards the three.
  for (const std::string& config : {TextLines({"A", "a.tag"}), TextLines({";only", ";comments"}),
                                    std::string(), TextLines({";c", "", "A", "a.tag"})}) {
    SCOPED_TRACE(testing::PrintToString(config));
    Dir.Write("in.txt", config);
    RunResult run = Run({"/C", "in.txt", "out.cfg"});
    EXPECT_EQ(run.Status, 255);
    EXPECT_EQ(run.Out, expected);
    EXPECT_EQ(run.Err, "");
    EXPECT_FALSE(Dir.Exists("out.cfg"));
  }
  // An existing compiled configuration is left as it was.
  Dir.Write("in.txt", TextLines({"A", "a.tag"}));
  // The output must not be opened for writing before the input has been accepted, or these bytes
  // would be lost.
  Dir.Write("out.cfg", "previous bytes");
  RunResult run = Run({"/C", "in.txt", "out.cfg"});
  EXPECT_EQ(run.Status, 255);
  EXPECT_EQ(Dir.Read("out.cfg"), "previous bytes");
}

TEST_P(Compiler, MissingInputIsAnError) {
  Dir.MakeDir("a-directory");
  struct Case {
    std::vector<std::string> Args;
    std::string Input, Output;
  };
  // A bare /C is not a usage error: both names are empty in the Compiling line and the search for
  // the input fails. A directory is reported in the same way as a missing file.
  const Case cases[] = {
      {{"/C"}, "", ""},
      {{"/C", "none.txt", "out.cfg"}, "none.txt", "out.cfg"},
      {{"/C", "a-directory", "out.cfg"}, "a-directory", "out.cfg"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.Args));
    RunResult run = Run(c.Args);
    EXPECT_EQ(run.Status, 255);
    EXPECT_EQ(run.Out, Banner() + TextLines({CompilingLine(c.Input, c.Output),
                                             ErrorLine("input file not found")},
                                            "\n"));
    EXPECT_EQ(run.Err, "");
    EXPECT_FALSE(Dir.Exists("out.cfg"));
  }
}

TEST_P(Compiler, WithoutAnOutputNameTheRecordsGoToStandardOutput) {
  WriteExample();
  RunResult run = Run({"/C", "in.txt"});
  EXPECT_EQ(run.Status, 0);
  // The records come after all console lines, the Writing line included, and both of those lines
  // show the output name as empty quotes or whatever the helpers print for an empty name.
  EXPECT_EQ(run.Out, Banner() + TextLines({CompilingLine("in.txt", ""), WritingLine(2, "")}, "\n") +
                         ExampleRecords());
  EXPECT_EQ(run.Err, "");
  // in.txt and the two tagline files, nothing more
  EXPECT_EQ(NamesIn(Dir.Path).size(), 3u);
}

TEST_P(Compiler, AtMost256Entries) {
  Dir.Write("t.tag", NumberedLines(1));
  std::vector<std::string> config;
  std::vector<std::string> debugLines;
  std::string records;
  for (int i = 1; i <= 256; ++i) {
    std::string name = Cat("E", std::to_string(i));
    config.insert(config.end(), {name, "t.tag", "1"});
    debugLines.push_back(DebugLine(name, 1));
    records += EntryRecord(name, "t.tag", 1);
  }
  {
    SCOPED_TRACE("256 entries, and a 257th group that yields no entry");
    std::vector<std::string> full = config;
    full.insert(full.end(), {"", "t.tag", "1"});
    Dir.Write("in.txt", TextLines(full));
    RunResult run = Run({"/C", "in.txt", "out.cfg"});
    EXPECT_EQ(run.Status, 0);
    EXPECT_EQ(run.Out, Banner() + TextLines({CompilingLine("in.txt", "out.cfg"),
                                             EmptyLineWarning(769), WritingLine(256, "out.cfg")},
                                            "\n"));
    EXPECT_EQ(Dir.Read("out.cfg"), records);
  }
  config.insert(config.end(), {"E257", "missing.tag", "abc"});
  Dir.Write("in.txt", TextLines(config));
  const std::vector<std::string> lastGroup = {FileWarning("missing.tag"),
                                              ConversionWarning(1, "abc")};
  const std::string error = ErrorLine("text config has more than 256 entries");
  {
    SCOPED_TRACE("257 entries");
    RunResult run = Run({"/C", "in.txt", "big.cfg"});
    EXPECT_EQ(run.Status, 255);
    std::vector<std::string> lines = {CompilingLine("in.txt", "big.cfg")};
    lines.insert(lines.end(), lastGroup.begin(), lastGroup.end());
    lines.push_back(error);
    EXPECT_EQ(run.Out, Banner() + TextLines(lines, "\n"));
    EXPECT_FALSE(Dir.Exists("big.cfg"));
  }
  {
    SCOPED_TRACE("257 entries in debug mode");
    RunResult run = Run({"/D", "/C", "in.txt", "big.cfg"});
    EXPECT_EQ(run.Status, 255);
    std::vector<std::string> lines = {CompilingLine("in.txt", "big.cfg")};
    lines.insert(lines.end(), debugLines.begin(), debugLines.end());
    lines.insert(lines.end(), lastGroup.begin(), lastGroup.end());
    lines.push_back(DebugLine("E257", 0));
    lines.push_back(error);
    EXPECT_EQ(run.Out, Banner() + TextLines(lines, "\n"));
    EXPECT_FALSE(Dir.Exists("big.cfg"));
  }
}

TEST_P(Compiler, TheSameTextConfigurationAlwaysGivesTheSameBytes) {
  // Long strings first, so that bytes left over from one entry would show
  // in the padding of the next.
  const std::string longName(30, 'L');
  const std::string longFile(70, 'f');
  Dir.Write(longFile, NumberedLines(2));
  Dir.Write("in.txt",
            TextLines({longName, longFile, "0", "B", "b.tag", "6", "Middle name", "mid.tag", "7"}));
  const std::string expected = EntryRecord(longName, longFile, 2) + EntryRecord("B", "b.tag", 6) +
                               EntryRecord("Middle name", "mid.tag", 7);
  // An older configuration of more records, every byte beyond its lengths
  // set.
  std::string older;
  for (int i = 0; i < 4; ++i) {
    std::string record(111, '\xFF');
    record[0] = 1;
    record[31] = 1;
    older += record;
  }
  Dir.Write("over.cfg", older);
  for (const char* output : {"fresh.cfg", "over.cfg", "fresh.cfg"}) {
    SCOPED_TRACE(output);
    RunResult run = Run({"/C", "in.txt", output});
    EXPECT_EQ(run.Status, 0);
    EXPECT_EQ(Dir.Read(output), expected);
  }
}

// Runs each test once for each program; the fixture takes the binary and the banner from the
// parameter.
INSTANTIATE_TEST_SUITE_P(Both, Compiler, testing::Values(kQuip, kQuip2), IdentityName());

}  // namespace
