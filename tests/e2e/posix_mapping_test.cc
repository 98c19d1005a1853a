// The decisions that carry the programs over to POSIX, as a user meets
// them: LF line ends, dot files, names taken byte for byte and never cut,
// option values that look like switches, arguments with blanks or empty,
// and tagline bytes that must not reach a terminal as control sequences.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <regex>
#include <set>

#include "e2e/e2e_fixture.h"

namespace {

class PosixMapping : public testing::TestWithParam<ProgramIdentity> {
 protected:
  std::string Credit() const { return GetParam().Credit; }
  RunDir dir;
};

TEST_P(PosixMapping, LfLineEndsAreLineEnds) {
  dir.OneSet("First\nSecond\nThird\n", 0);
  dir.Write("msg.txt", "Hello\n");
  RunResult run = dir.Run(GetParam(), {"/O", "msg.txt"});
  EXPECT_EQ(run.Status, 0);
  EXPECT_EQ(run.Out, Screen(GetParam(), {"First"}));
  EXPECT_EQ(dir.Read("msg.txt"), "Hello\nFirst\n" + Credit() + "\n");

  // Every kind of line end, mixed in one file.
  dir.OneSet("A\nB\r\nC\rD", 4);
  for (int i = 0; i < 6; ++i) {
    RunResult mixed = dir.Run(GetParam(), {});
    std::set<std::string> allowed;
    for (const char* line : {"A", "B", "C", "D"}) allowed.insert(Screen(GetParam(), {line}));
    EXPECT_EQ(allowed.count(mixed.Out), 1u) << mixed.Out;
  }
}

TEST_P(PosixMapping, DotFilesAreOrdinaryFiles) {
  // A draft kept in a dot file is appended to, never created over.
  dir.Write(".tags", "Carpe diem.\r\n");
  dir.WriteConfig({EntryRecord("Tags", ".tags", 1)}, ".quip.cfg");
  dir.Write(".msg", "Draft\r\n");
  RunResult run = dir.Run(GetParam(), {"/D", "/M", "/AC", ".quip.cfg", "/O", ".msg"});
  EXPECT_EQ(run.Status, 0);
  EXPECT_EQ(run.Out, Screen(GetParam(), {"DEBUG: Using config file .quip.cfg",
                                         "DEBUG: .tags contains 1 taglines", "Carpe diem.",
                                         "DEBUG: Appending tagline to \".msg\"",
                                         "Adding tagline to \".msg\" ..."}));
  EXPECT_EQ(dir.Read(".msg"), TextLines({"Draft", "Carpe diem.", Credit()}));

  // A QUIP.CFG in a dot directory along PATH is found.
  dir.MakeDir(".quip");
  dir.WriteConfig({EntryRecord("Tags", ".tags", 1)}, ".quip/QUIP.CFG");
  RunOptions options;
  options.PathVariable = dir.File(".quip");
  dir.Write(".msg", "Draft\r\n");
  RunResult alongPath = dir.Run(GetParam(), {"/O", ".msg"}, options);
  EXPECT_EQ(alongPath.Status, 0);
  EXPECT_EQ(dir.Read(".msg"), TextLines({"Draft", "Carpe diem.", Credit()}));
}

TEST_P(PosixMapping, BracketsAndBackslashesMatchOnlyThemselves) {
  // "*" and "?" are the only wildcards; with them in a name, "[1]" and "\"
  // must still match the name itself.
  const char* names[] = {"msg[1].txt",      "msg[1]*.txt", "[!a]?",
                         "back\\slash.txt", "a\\*b",       "x\\[y]"};
  for (const char* name : names) {
    // A directory of its own, so no other name can match the pattern.
    RunDir own;
    own.Write(name, "Hello\r\n");
    own.OneSet("Carpe diem.\r\n", 1, "tag" + std::string(name));
    RunResult run = own.Run(GetParam(), {"/O", name});
    EXPECT_EQ(run.Status, 0) << name;
    EXPECT_EQ(run.Out, Screen(GetParam(), {"Carpe diem."})) << name;
    EXPECT_EQ(own.Read(name), TextLines({"Hello", "Carpe diem.", Credit()})) << name;
  }
}

TEST_P(PosixMapping, LongNamesAreNeverCut) {
  // Decoys sit where a name cut at 79 or 255 bytes would point.
  dir.OneSet("Carpe diem.\r\n", 1);
  std::string name100(100, 'm');
  dir.Write(name100, "Long\r\n");
  dir.Write(name100.substr(0, 79), "Decoy\r\n");
  // The file's own name straddles byte 255 of its full path.
  ASSERT_LT(dir.Path.size(), 120u);
  std::string deepDir =
      dir.MakeDir(std::string(100, 'd') + "/" + std::string(230 - dir.Path.size() - 102, 'e'));
  std::string deep = deepDir + "/" + std::string(60, 'f');
  WriteFileBytes(deep, "Deep\r\n");
  WriteFileBytes(deep.substr(0, 255), "Decoy\r\n");

  for (const std::string& name : {name100, deep}) {
    RunResult run = dir.Run(GetParam(), {"/CL2", "/O", name});
    EXPECT_EQ(run.Status, 0) << name.size();
  }
  EXPECT_EQ(dir.Read(name100), "Long\r\nCarpe diem.\r\n");
  EXPECT_EQ(ReadFileBytes(deep), "Deep\r\nCarpe diem.\r\n");
  EXPECT_EQ(dir.Read(name100.substr(0, 79)), "Decoy\r\n");
  EXPECT_EQ(ReadFileBytes(deep.substr(0, 255)), "Decoy\r\n");

  // A configuration in a directory whose path is longer than 255 bytes,
  // named by /AC and found along PATH.
  std::string cfgDir = dir.MakeDir(std::string(150, 'c') + "/" + std::string(150, 'c'));
  WriteFileBytes(cfgDir + "/QUIP.CFG", EntryRecord("Tags", "tags.txt", 1));
  RunResult named = dir.Run(GetParam(), {"/D", "/AC", cfgDir + "/QUIP.CFG"});
  EXPECT_EQ(named.Out, Screen(GetParam(), {"DEBUG: Using config file " + cfgDir + "/QUIP.CFG",
                                           "DEBUG: tags.txt contains 1 taglines", "Carpe diem."}));
  unlink(dir.File("QUIP.CFG").c_str());
  RunOptions options;
  options.PathVariable = "/nonexistent/" + std::string(300, 'p') + ":" + cfgDir;
  RunResult found = dir.Run(GetParam(), {"/D"}, options);
  std::string foundPath = (GetParam().IsDos ? cfgDir : CanonicalPath(cfgDir)) + "/QUIP.CFG";
  EXPECT_EQ(found.Out, Screen(GetParam(), {"DEBUG: Using config file " + foundPath,
                                           "DEBUG: tags.txt contains 1 taglines", "Carpe diem."}));
}

TEST_P(PosixMapping, OptionValuesAreNeverDecodedAsOptions) {
  // Absolute paths begin with "/": /proc... reads as /P, /dev... as /D,
  // /usr... as /U. The message is reached through /proc/self/cwd.
  dir.OneSet("Carpe diem.\r\n", 1);
  dir.WriteConfig({EntryRecord("Tags", "tags.txt", 1)}, "-D");
  const std::string self = "/proc/self/cwd/msg.txt";
  const std::string shown = Screen(GetParam(), {"Carpe diem."});
  struct Case {
    std::vector<std::string> Args;
    std::string Message;  // the message afterwards; "" when it is not touched
  };
  const Case cases[] = {
      {{"/O", self}, TextLines({"Hello", "Carpe diem.", Credit()})},
      {{"/O", self, "/P"}, TextLines({"Hello", "... Carpe diem.", Credit()})},
      {{"/AC", "/proc/self/cwd/QUIP.CFG", "/O", "msg.txt"},
       TextLines({"Hello", "Carpe diem.", Credit()})},
      {{"/AC", "-D", "/O", "msg.txt"}, TextLines({"Hello", "Carpe diem.", Credit()})},
      {{"/O", "-P", "/O", "msg.txt"}, TextLines({"Hello", "Carpe diem.", Credit()})},
      {{"/O", "/dev/null", "/M"}, ""},
      {{"/O", "/usr/no-such-quip-message.txt"}, ""},
      {{"/O", "-M"}, ""},
      {{"/O", "-AT"}, ""},
      {{"/O", "/C?"}, ""},
      {{"/O", "/C", "a.txt", "b.cfg"}, ""},
  };
  for (const Case& c : cases) {
    dir.Write("msg.txt", "Hello\r\n");
    RunResult run = dir.Run(GetParam(), c.Args);
    std::string label = c.Args[0] + " " + c.Args[1];
    EXPECT_EQ(run.Status, 0) << label;
    EXPECT_EQ(run.Out, shown) << label;
    EXPECT_EQ(run.Err, "") << label;
    EXPECT_EQ(dir.Read("msg.txt"), c.Message.empty() ? "Hello\r\n" : c.Message) << label;
  }
  EXPECT_FALSE(dir.Exists("-M"));
  EXPECT_FALSE(dir.Exists("b.cfg"));
}

TEST_P(PosixMapping, ArgumentsKeepBlanksAndEmptiness) {
  dir.OneSet("Carpe diem.\r\n", 1);
  dir.Write("my msg.txt", "Hello\r\n");
  RunResult blank = dir.Run(GetParam(), {"/O", "my msg.txt"});
  EXPECT_EQ(blank.Status, 0);
  EXPECT_EQ(dir.Read("my msg.txt"), TextLines({"Hello", "Carpe diem.", Credit()}));

  RunResult created = dir.Run(GetParam(), {"/M", "/O", "new msg.txt"});
  EXPECT_EQ(created.Status, 0);
  EXPECT_EQ(dir.Read("new msg.txt"), TextLines({"Carpe diem.", Credit()}, "\n"));
  EXPECT_FALSE(dir.Exists("new"));
  EXPECT_FALSE(dir.Exists("msg.txt"));

  // An empty value names no file: with /M the lines go to standard output.
  RunResult empty = dir.Run(GetParam(), {"/O", "", "/M"});
  EXPECT_EQ(empty.Status, 0);
  EXPECT_EQ(empty.Out,
            Screen(GetParam(), {"Carpe diem."}) + TextLines({"Carpe diem.", Credit()}, "\n"));

  // An empty argument on its own is skipped.
  dir.Write("my msg.txt", "Hello\r\n");
  RunResult skipped = dir.Run(GetParam(), {"", "/P", "", "/O", "my msg.txt"});
  EXPECT_EQ(skipped.Status, 0);
  EXPECT_EQ(dir.Read("my msg.txt"), TextLines({"Hello", "... Carpe diem.", Credit()}));

  // An empty /AC names no configuration, although QUIP.CFG is here.
  RunResult noConfig = dir.Run(GetParam(), {"/AC", "", "/D"});
  EXPECT_EQ(noConfig.Status, 0);
  EXPECT_EQ(noConfig.Out, Screen(GetParam(), {ConfigNotFoundLine("")}));
}

TEST_P(PosixMapping, ByteZeroInAStoredNameNamesNoFile) {
  dir.Write("tags.txt", "Carpe diem.\r\n");
  for (std::string_view stored :
       {std::string_view("tags.txt\0x", 10), std::string_view("tags.txt\0", 9)}) {
    dir.WriteConfig({EntryRecord("Tags", stored, 1)});
    RunResult run = dir.Run(GetParam(), {});
    EXPECT_EQ(run.Status, 255);
    // The name as stored, its byte 0 shown as a blank.
    std::string shown(stored);
    std::replace(shown.begin(), shown.end(), '\0', ' ');
    EXPECT_EQ(run.Out, Screen(GetParam(),
                              {MissingFileLine(shown),
                               ErrorLine("config does not have enough valid tagline filenames")}));
  }
}

TEST_P(PosixMapping, TaglineBytesAreShownAsText) {
  // The console shows code page 437 (or valid UTF-8) with control bytes as
  // their glyphs; a message that is an ordinary file, or a pipe, gets the
  // bytes as they are (with LF, as neither has a line end of its own).
  struct Case {
    std::string Bytes;
    std::string Shown;
  };
  const Case cases[] = {
      {"\x1b[31mRed\x07", "\u2190[31mRed\u2022"},
      {"Caf\x82 cr\x8ame", "Caf\u00e9 cr\u00e8me"},
      {"Caf\xc3\xa9 \xe2\x98\x95", "Caf\u00e9 \u2615"},
      {"Caf\xc3\xa9\x1b[2J", "Caf\u00e9\u2190[2J"},
      {"C1 \xc2\x85", "C1 \u252c\u00e0"},
      {"a\tb\x7f", "a\tb\u2302"},
      {std::string("x\0y", 3), "x y"},
      {"a\xE2\x80\xAE"
       "b",
       "a\uFFFDb"},  // a right-to-left override
      // the left-to-right, right-to-left and Arabic letter marks
      {"a\xE2\x80\x8E"
       "b\xE2\x80\x8F"
       "c\xD8\x9C"
       "d",
       "a\uFFFDb\uFFFDc\uFFFDd"},
  };
  for (const Case& c : cases) {
    dir.OneSet(c.Bytes + "\r\n", 1);
    dir.Write("msg.txt", "");
    RunResult run = dir.Run(GetParam(), {"/CL2", "/O", "msg.txt"});
    EXPECT_EQ(run.Out, Screen(GetParam(), {c.Shown})) << c.Shown;
    EXPECT_EQ(dir.Read("msg.txt"), c.Bytes + "\n") << c.Shown;
    RunResult piped = dir.Run(GetParam(), {"/CL2", "/M", "/O", ""});
    EXPECT_EQ(piped.Out, Screen(GetParam(), {c.Shown}) + c.Bytes + "\n") << c.Shown;
  }
}

TEST_P(PosixMapping, NoForeignEscapeReachesATerminal) {
  // Standard output on a terminal, and the appended lines sent to it as
  // the empty name and as /dev/tty: only the program's own SGR sequences
  // may carry a byte 0x1B, and no bidirectional mark reorders the line.
  // The terminal turns each "\n" into "\r\n".
  dir.OneSet("\x1b[31mRed\x07\xE2\x80\x8F\x1b]0;title\x07\xD8\x9C\xE2\x80\x8E\r\n", 1);
  const std::string tagline = "\u2190[31mRed\u2022\uFFFD\u2190]0;title\u2022\uFFFD\uFFFD";
  RunOptions options;
  options.Terminal = true;
  for (const char* output : {"", "/dev/tty"}) {
    RunResult run = dir.Run(GetParam(), {"/D", "/M", "/O", output}, options);
    EXPECT_EQ(run.Status, 0) << output;
    std::string quoted = std::string("\"") + output + "\"";
    EXPECT_EQ(run.Out, "\x1b[0;94m" + std::string(GetParam().Banner) +
                           "\r\nDEBUG: Using config file " + dir.ConfigFoundHere(GetParam()) +
                           "\r\nDEBUG: tags.txt contains 1 taglines\r\n" + "\x1b[0;36m" + tagline +
                           "\r\nDEBUG: Creating " + quoted + "\r\nAdding tagline to " + quoted +
                           " ...\r\n" + tagline + "\r\n" + Credit() + "\r\n\x1b[0m")
        << output;
    std::string rest = std::regex_replace(run.Out, std::regex("\x1b\\[0(;[0-9]+)*m"), "");
    EXPECT_EQ(rest.find('\x1b'), std::string::npos) << output;
  }
}

TEST_P(PosixMapping, ColoursAreResetBeforeARuntimeErrorLine) {
  dir.OneSet("Carpe diem.\r\n", 1);
  dir.OpenToAll();
  chmod(dir.File("tags.txt").c_str(), 0);
  RunOptions options;
  options.Terminal = true;
  options.Unprivileged = true;
  RunResult run = dir.Run(GetParam(), {"/P"}, options);
  ExpectRuntimeError(GetParam(), run, 5,
                     "\x1b[0;94m" + std::string(GetParam().Banner) + "\r\n\x1b[0m",
                     "tags.txt: Permission denied", "\r\n");
}

INSTANTIATE_TEST_SUITE_P(Both, PosixMapping, testing::Values(kQuip, kQuip2), IdentityName());

}  // namespace
