// --collect: the taglines of real message files, plain and quoted, in CR LF
// and LF, appended to a tagline file that does not hold them yet, with the
// file's own line ends, whole or not at all.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "e2e/e2e_fixture.h"

namespace {

std::string Added(std::string_view tagline) { return Cat("Added: ", tagline); }

std::string Summary(int added, std::string_view file, int present) {
  return Cat(std::to_string(added), " taglines added to \"", file, "\", ", std::to_string(present),
             " already there", added > 0 ? ", run /U to count them" : "");
}

class Collect : public CommandTest {
 protected:
  // Runs --collect into `file` from the messages.
  RunResult CollectInto(std::string_view file, const std::vector<std::string>& messages,
                        RunOptions options = {}) const {
    std::vector<std::string> args = {"--collect", std::string(file)};
    args.insert(args.end(), messages.begin(), messages.end());
    return Run(args, std::move(options));
  }
};

TEST_P(Collect, PlainAndQuotedTaglinesOfCrLfAndLfMessages) {
  Dir.Write("crlf.msg", TextLines({"From: Ada", "", "> ... Quoted one", " AB> ... Initials two\t ",
                                   "... Plain three  ", "... tab\tinside", "-=- Quipsmith v0.49",
                                   "...no blank", "...", "... ", "... -=- Quipsmith/2  v0.49",
                                   "   ... indented", "ABCD> ... four letters"}));
  Dir.Write("lf.msg", TextLines({">> ... Deep quote", " CD> AB> ... Nested initials",
                                 "-=- Quipsmith/2  v0.49", "... Plain three"},
                                "\n"));
  Dir.Write("tags.txt", "Old one\n");
  RunResult run = CollectInto("tags.txt", {"crlf.msg", "lf.msg"});
  EXPECT_EQ(run.Status, 0);
  const std::vector<std::string> found = {"Quoted one",  "Initials two", "Plain three",
                                          "tab\tinside", "Deep quote",   "Nested initials"};
  std::vector<std::string> lines;
  for (const std::string& tagline : found) lines.push_back(Added(tagline));
  lines.push_back(Summary(6, "tags.txt", 0));
  EXPECT_EQ(run.Out, Screen(GetParam(), lines));
  EXPECT_EQ(run.Err, "");
  // In the order found, with the file's LF.
  std::vector<std::string> file = {"Old one"};
  file.insert(file.end(), found.begin(), found.end());
  EXPECT_EQ(Dir.Read("tags.txt"), TextLines(file, "\n"));
}

TEST_P(Collect, NewLinesTakeTheFilesOwnLineEnds) {
  Dir.Write("msg.txt", "Hi\r\n... New one\r\n");
  struct Case {
    const char* What;
    std::optional<std::string> Before;  // none: the file does not exist
    std::string After;
  } cases[] = {
      {"CR LF lines", "a\r\nb\r\n", "a\r\nb\r\nNew one\r\n"},
      {"LF lines", "a\nb\n", "a\nb\nNew one\n"},
      {"CR LF, no line end at the end", "a\r\nb", "a\r\nb\r\nNew one\r\n"},
      {"LF, no line end at the end", "a\nb", "a\nb\nNew one\n"},
      {"one line without an end", "b", "b\nNew one\n"},
      {"an end-of-file mark", "a\r\n\x1a", "a\r\nNew one\r\n"},
      {"empty", "", "New one\n"},
      {"missing", std::nullopt, "New one\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    unlink(Dir.File("tags.txt").c_str());
    if (c.Before) Dir.Write("tags.txt", *c.Before);
    RunResult run = CollectInto("tags.txt", {"msg.txt"});
    EXPECT_EQ(run.Status, 0);
    EXPECT_EQ(run.Out, Screen(GetParam(), {Added("New one"), Summary(1, "tags.txt", 0)}));
    EXPECT_EQ(Dir.Read("tags.txt"), c.After);
  }
  // A new file gets the permissions 0666 less the umask, as any new file.
  mode_t mask = umask(0);
  umask(mask);
  struct stat st;
  ASSERT_EQ(stat(Dir.File("tags.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0666 & ~mask);
}

TEST_P(Collect, EachTaglineIsAddedOnce) {
  const std::string x160(160, 'x');
  Dir.Write("one.msg", TextLines({"... Twice", "> ... Known", "... " + x160, "... Short"}));
  Dir.Write("two.msg", TextLines({"> ... Twice   ", "... Known\t", "... Tail"}, "\n"));
  // The file holds "Known" with blanks after it, "Short" only inside a longer
  // line, a line that begins with the 160 x's and goes on, and a line longer
  // than the reader's buffer before the one that holds "Tail".
  const std::string before =
      Cat("Known  \t\n", "Shorter\n", x160, "y\n", std::string(300000, 'k'), "\nTail\n");
  Dir.Write("tags.txt", before);
  RunResult run = CollectInto("tags.txt", {"one.msg", "two.msg"});
  EXPECT_EQ(run.Status, 0);
  EXPECT_EQ(run.Out, Screen(GetParam(), {Added("Twice"), Added(x160), Added("Short"),
                                         Summary(3, "tags.txt", 2)}));
  const std::string after = Cat(before, "Twice\n", x160, "\nShort\n");
  EXPECT_EQ(Dir.Read("tags.txt"), after);

  // Again: everything is there now, and the file stays as it is.
  RunResult again = CollectInto("tags.txt", {"two.msg", "one.msg"});
  EXPECT_EQ(again.Status, 0);
  EXPECT_EQ(again.Out, Screen(GetParam(), {Summary(0, "tags.txt", 5)}));
  EXPECT_EQ(Dir.Read("tags.txt"), after);
}

TEST_P(Collect, NothingNewChangesNothing) {
  Dir.Write("plain.msg", "Hello\r\nno taglines here\r\n... \r\n");
  Dir.Write("known.msg", "... Known\r\n");
  // No tagline at all: a missing file is not created.
  RunResult none = CollectInto("tags.txt", {"plain.msg"});
  EXPECT_EQ(none.Status, 0);
  EXPECT_EQ(none.Out, Screen(GetParam(), {Summary(0, "tags.txt", 0)}));
  EXPECT_FALSE(Dir.Exists("tags.txt"));
  // Only known ones: not even the end-of-file mark is taken away.
  Dir.Write("tags.txt", "Known\r\n\x1a");
  RunResult known = CollectInto("tags.txt", {"known.msg"});
  EXPECT_EQ(known.Status, 0);
  EXPECT_EQ(known.Out, Screen(GetParam(), {Summary(0, "tags.txt", 1)}));
  EXPECT_EQ(Dir.Read("tags.txt"), "Known\r\n\x1a");
}

TEST_P(Collect, QuietShowsOnlyErrorsAndAByteOrderMarkIsNoText) {
  // A tagline file a Windows editor saved: its first line is "Known".
  Dir.Write("tags.txt", "\xEF\xBB\xBFKnown\r\n");
  Dir.Write("read.msg", "... Known\r\n... Fresh\r\n");
  // --quiet before the command counts; after it, it is a message's name.
  RunResult quiet = Run({"--quiet", "--collect", "tags.txt", "read.msg"});
  EXPECT_EQ(quiet.Status, 0);
  EXPECT_EQ(quiet.Out, "");
  EXPECT_EQ(quiet.Err, "");
  EXPECT_EQ(Dir.Read("tags.txt"), "\xEF\xBB\xBFKnown\r\nFresh\r\n");
  RunResult named = Run({"--collect", "tags.txt", "-q"});
  EXPECT_EQ(named.Status, 255);
  EXPECT_EQ(named.Out, Screen(GetParam(), {ErrorLine("can not find message file \"-q\"")}));
}

TEST_P(Collect, StandardInputIsTheMessageWhenNoneIsNamed) {
  RunOptions options;
  options.Stdin = "From a mail client\r\n> ... Piped one\r\n... Piped two\n";
  RunResult run = CollectInto("tags.txt", {}, options);
  EXPECT_EQ(run.Status, 0);
  EXPECT_EQ(run.Out, Screen(GetParam(),
                            {Added("Piped one"), Added("Piped two"), Summary(2, "tags.txt", 0)}));
  EXPECT_EQ(Dir.Read("tags.txt"), "Piped one\nPiped two\n");
}

TEST_P(Collect, ALongTaglineIsCutAtAWholeCharacter) {
  std::string twoByte, threeByte;
  for (int i = 0; i < 100; ++i) twoByte += "\xC3\xA9";       // é: 200 bytes
  for (int i = 0; i < 67; ++i) threeByte += "\xE2\x82\xAC";  // €: 201 bytes
  const std::string cp437(200, '\x82');                      // é in code page 437
  Dir.Write("msg.txt", TextLines({"... " + twoByte, "> ... " + threeByte, "... " + cp437}));
  RunResult run = CollectInto("tags.txt", {"msg.txt"});
  EXPECT_EQ(run.Status, 0);
  const std::string keptTwo = twoByte.substr(0, 160);      // 80 whole characters
  const std::string keptThree = threeByte.substr(0, 159);  // 53 whole characters
  // The code page 437 one keeps 160 bytes, and then goes into the new
  // (UTF-8) file as UTF-8: 160 characters of two bytes.
  std::string keptCp437;
  for (int i = 0; i < 160; ++i) keptCp437 += "\xC3\xA9";
  EXPECT_EQ(run.Out, Screen(GetParam(), {Added(keptTwo), Added(keptThree), Added(keptCp437),
                                         Summary(3, "tags.txt", 0)}));
  EXPECT_EQ(Dir.Read("tags.txt"), TextLines({keptTwo, keptThree, keptCp437}, "\n"));
}

TEST_P(Collect, TaglinesAreShownSafelyAndStoredAsTheyAre) {
  Dir.Write("msg.txt", "... Red \x1b[31malert\r\n");
  RunResult run = CollectInto("tags.txt", {"msg.txt"});
  EXPECT_EQ(run.Status, 0);
  EXPECT_EQ(run.Out,
            Screen(GetParam(), {Added("Red \xE2\x86\x90[31malert"), Summary(1, "tags.txt", 0)}));
  EXPECT_EQ(Dir.Read("tags.txt"), "Red \x1b[31malert\n");
}

TEST_P(Collect, RefusalsChangeNothing) {
  Dir.Write("msg.txt", "... New one\r\n");
  Dir.Write("tags.txt", "Old one\n");
  Dir.MakeDir("adir");
  struct Case {
    std::vector<std::string> Args;
    std::string Error;
    std::string Failure;  // on standard error: only after a failed file operation
  } cases[] = {
      {{"--collect"}, "--collect needs a tagline file", ""},
      {{"--collect", ""}, "--collect needs a tagline file", ""},
      {{"--collect", "tags.txt", "msg.txt", "nosuch.msg"},
       "can not find message file \"nosuch.msg\"",
       ""},
      // Nothing after --collect is an option.
      {{"--collect", "tags.txt", "/AT"}, "can not find message file \"/AT\"", ""},
      {{"--collect", "tags.txt", "msg.txt", "./tags.txt"},
       "message file \"./tags.txt\" is the tagline file",
       ""},
      {{"--collect", "adir", "msg.txt"}, "tagline file \"adir\" is not a regular file", ""},
      {{"--collect", "nodir/tags.txt", "msg.txt"},
       "could not open tagline file \"nodir/tags.txt\"",
       FailureLine(GetParam().Name, "nodir/tags.txt: No such file or directory")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.Args));
    RunResult run = Run(c.Args);
    EXPECT_EQ(run.Status, 255);
    EXPECT_EQ(run.Out, Screen(GetParam(), {ErrorLine(c.Error)}));
    EXPECT_EQ(run.Err, c.Failure);
    EXPECT_EQ(Dir.Read("tags.txt"), "Old one\n");
  }
  EXPECT_EQ(NamesIn(Dir.Path), (std::set<std::string>{"adir", "msg.txt", "tags.txt"}));
  EXPECT_EQ(NamesIn(Dir.File("adir")), std::set<std::string>{});
}

TEST_P(Collect, StandardInputThatIsTheTaglineFileIsRefused) {
  // `--collect kept.tag < kept.tag`: its own "... " line would come back as
  // a new tagline. Also through a link, and with "" named among messages.
  const std::string kept = "... Old one\n";
  Dir.Write("kept.tag", kept);
  ASSERT_EQ(symlink("kept.tag", Dir.File("link.tag").c_str()), 0);
  Dir.Write("msg.txt", "... New one\r\n");
  const std::string refused = "message file \"(standard input)\" is the tagline file";
  const std::vector<std::string> cases[] = {
      {"--collect", "kept.tag"},
      {"--collect", "link.tag"},
      {"--collect", "kept.tag", "msg.txt", ""},
  };
  for (const std::vector<std::string>& args : cases) {
    SCOPED_TRACE(testing::PrintToString(args));
    RunOptions options;
    options.StdinFile = Dir.File("kept.tag");
    RunResult run = Run(args, options);
    EXPECT_EQ(run.Status, 255);
    EXPECT_EQ(run.Out, Screen(GetParam(), {ErrorLine(refused)}));
    EXPECT_EQ(Dir.Read("kept.tag"), kept);
  }
  // Another file on standard input is read as before.
  RunOptions other;
  other.StdinFile = Dir.File("msg.txt");
  RunResult run = Run({"--collect", "kept.tag"}, other);
  EXPECT_EQ(run.Status, 0) << run.Out;
  EXPECT_EQ(Dir.Read("kept.tag"), kept + "New one\n");
}

TEST_P(Collect, FilesThatMayNotBeWrittenOrReadChangeNothing) {
  Dir.Write("msg.txt", "... New one\r\n");
  Dir.Write("secret.msg", "... Hidden one\r\n");
  Dir.Write("tags.txt", "Old one\n");
  Dir.OpenToAll();
  chmod(Dir.File("tags.txt").c_str(), 0444);
  chmod(Dir.File("secret.msg").c_str(), 0600);
  RunOptions options;
  options.Unprivileged = true;
  RunResult readOnly = CollectInto("tags.txt", {"msg.txt"}, options);
  EXPECT_EQ(readOnly.Status, 255);
  EXPECT_EQ(readOnly.Out,
            Screen(GetParam(), {ErrorLine("could not open tagline file \"tags.txt\"")}));
  EXPECT_EQ(readOnly.Err, FailureLine(GetParam().Name, "tags.txt: Permission denied"));
  EXPECT_EQ(Dir.Read("tags.txt"), "Old one\n");
  // A message that exists but may not be read: the runtime error line of
  // an unreadable file (access denied).
  chmod(Dir.File("tags.txt").c_str(), 0666);
  RunResult unreadable = CollectInto("tags.txt", {"msg.txt", "secret.msg"}, options);
  ExpectRuntimeError(GetParam(), unreadable, 5, Banner(), "secret.msg: Permission denied");
  EXPECT_EQ(Dir.Read("tags.txt"), "Old one\n");
}

TEST_P(Collect, AFailedWriteLeavesTheFileAsItWas) {
  // The file size limit lets the file be opened but grow by a few bytes at
  // most; what was cut at an end-of-file mark is put back too.
  Dir.Write("msg.txt", "... A new tagline\r\n... And another\r\n");
  for (const std::string& before : {std::string("Old one\n"), std::string("Old one"),
                                    std::string("Old one\r\n\x1a"
                                                "junk")}) {
    for (long room : {0L, 5L}) {
      SCOPED_TRACE(testing::PrintToString(before) + " + " + std::to_string(room));
      Dir.Write("tags.txt", before);
      RunOptions options;
      options.FileSizeLimit = static_cast<long>(before.size()) + room;
      RunResult run = CollectInto("tags.txt", {"msg.txt"}, options);
      EXPECT_EQ(run.Status, 255);
      EXPECT_EQ(run.Out,
                Screen(GetParam(), {ErrorLine("could not write to tagline file \"tags.txt\"")}));
      EXPECT_EQ(Dir.Read("tags.txt"), before);
    }
  }
}

// The run is stopped as it is about to lock the tagline file; meanwhile
// another writer adds a line. What the run compares with is the file as it
// is once locked, so that line is not added twice.
void AddLineWhileStoppedAtTheLock(const RunningChild& child, void* data) {
  const auto* path = static_cast<const std::string*>(data);
  siginfo_t info;
  if (waitid(P_PID, static_cast<id_t>(child.Pid), &info, WSTOPPED | WNOWAIT) != 0) return;
  WriteFileBytes(*path, ReadFileBytes(*path) + "Late one\n");
  kill(child.Pid, SIGCONT);
}

TEST_P(Collect, TheFileIsComparedAsItIsUnderTheLock) {
  Dir.Write("msg.txt", "... Late one\r\n... Early one\r\n");
  Dir.Write("tags.txt", "Old one\n");
  std::string path = Dir.File("tags.txt");
  RunOptions options;
  options.Cwd = Dir.Path;
  options.ExtraEnv = {Cat("QUIP_FAULT=lock:1:signal:", std::to_string(SIGSTOP))};
  options.WhileRunning = AddLineWhileStoppedAtTheLock;
  options.WhileRunningData = &path;
  RunResult run = RunProcess(GetParam().Faults, {"--collect", "tags.txt", "msg.txt"}, options);
  EXPECT_EQ(run.Status, 0);
  EXPECT_EQ(run.Out, Screen(GetParam(), {Added("Early one"), Summary(1, "tags.txt", 1)}));
  EXPECT_EQ(Dir.Read("tags.txt"), "Old one\nLate one\nEarly one\n");
}

INSTANTIATE_TEST_SUITE_P(Both, Collect, testing::Values(kQuip, kQuip2), IdentityName());

}  // namespace
