// --fresh: the taglines the last runs showed are not drawn again. Where the
// cache of them is kept and how it is made, what it holds, and a cache that
// is damaged, unreadable or cannot be written.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <regex>
#include <set>
#include <string>
#include <vector>

#include "e2e/choice_fixture.h"

namespace {

using choice::CacheLine;

std::string CacheOf(const std::vector<std::string>& taglines) {
  std::string cache;
  for (const std::string& tagline : taglines) cache += CacheLine(tagline);
  return cache;
}

mode_t ModeOf(const std::string& path) {
  struct stat st = {};
  stat(path.c_str(), &st);
  return st.st_mode & 07777;
}

class Fresh : public choice::ChoiceTest {
 protected:
  std::string UnreadableLine() const {
    return Cat("WARNING: recent taglines \"", CachePath(), "\" were unreadable, starting afresh");
  }
};

TEST_P(Fresh, TheLastNShownAreNotDrawnAgain) {
  // Four taglines and --fresh 3: each run has one left to show, so four
  // runs show each once, and the fifth the one the first showed.
  const std::vector<std::string> lines = {"North", "East", "South", "West"};
  Dir.OneSet(TextLines(lines), 4);
  std::vector<std::string> shown;
  for (int run = 0; run < 5; ++run) {
    shown.push_back(Shown(Run({"--fresh", "3"})));
    std::vector<std::string> last(shown.end() - std::min<std::ptrdiff_t>(3, shown.size()),
                                  shown.end());
    EXPECT_EQ(Dir.Read("state/quipsmith/recent"), CacheOf(last));
  }
  EXPECT_EQ(std::set<std::string>(shown.begin(), shown.begin() + 4),
            std::set<std::string>(lines.begin(), lines.end()));
  EXPECT_EQ(shown[4], shown[0]);
  // The cache is state of the user's own: its directories are private.
  EXPECT_EQ(ModeOf(StateDir()), 0700u);
  EXPECT_EQ(ModeOf(StateDir() + "/quipsmith"), 0700u);
}

TEST_P(Fresh, ItsDirectoryIsPrivateWhateverTheUmask) {
  // A umask that takes the owner's own bits away: the mode is set anew.
  Dir.OneSet("Alpha\n", 1);
  mode_t old = umask(0277);
  RunResult run = Run({"--fresh", "2"});
  umask(old);
  EXPECT_EQ(Shown(run), "Alpha");
  EXPECT_EQ(ModeOf(StateDir() + "/quipsmith"), 0700u);
}

TEST_P(Fresh, AMatchPassesOverRecentTaglinesWhileAnyOtherPasses) {
  Dir.OneSet(TextLines({"red apple", "green pear", "red cherry", "red plum"}), 1);
  std::vector<std::string> shown;
  for (int run = 0; run < 4; ++run) shown.push_back(Shown(Run({"--match", "RED", "--fresh", "2"})));
  EXPECT_EQ(std::set<std::string>(shown.begin(), shown.begin() + 3),
            (std::set<std::string>{"red apple", "red cherry", "red plum"}));
  EXPECT_EQ(shown[3], shown[0]);
}

TEST_P(Fresh, WhenOnlyRecentTaglinesAreLeftOneOfThemIsShown) {
  // Drawn again up to 100 times, then the last one is taken; in a match,
  // the recent ones are drawn among when nothing else passes.
  Dir.OneSet("Only one\r\n", 1);
  for (int run = 1; run <= 3; ++run) {
    EXPECT_EQ(Shown(Run({"--fresh", "2"})), "Only one");
    EXPECT_EQ(Shown(Run({"--fresh", "2", "--match", "one"})), "Only one");
  }
  EXPECT_EQ(Dir.Read("state/quipsmith/recent"), CacheOf({"Only one", "Only one"}));
  // A smaller N keeps the newest lines only; N of 0 none.
  Run({"--fresh", "1"});
  EXPECT_EQ(Dir.Read("state/quipsmith/recent"), CacheOf({"Only one"}));
  Run({"--fresh", "0"});
  EXPECT_EQ(Dir.Read("state/quipsmith/recent"), "");
}

TEST_P(Fresh, TheTaglineIsRecordedAsDrawnWithoutItsPeriods) {
  // A tagline cut to 160 bytes is recorded as cut; "... " is the message's.
  const std::string longLine(200, 'z');
  Dir.OneSet(longLine + "\r\n", 1);
  RunResult run = Run({"--fresh", "5", "/P", "/M", "/O", "msg.txt"});
  EXPECT_EQ(run.Status, 0);
  EXPECT_EQ(Dir.Read("state/quipsmith/recent"), CacheLine(longLine.substr(0, 160)));
}

TEST_P(Fresh, TheCacheIsUnderXdgStateHomeOrTheHomeDirectory) {
  Dir.OneSet("Alpha\r\n", 1);
  const std::string home = Dir.MakeDir("home");
  struct Case {
    std::vector<std::string> Env;
    std::string Cache;
  } cases[] = {
      {{Cat("XDG_STATE_HOME=", Dir.File("xdg/deeper")), Cat("HOME=", home)},
       Dir.File("xdg/deeper/quipsmith/recent")},
      {{Cat("HOME=", home)}, home + "/.local/state/quipsmith/recent"},
      {{"XDG_STATE_HOME=", Cat("HOME=", home)}, home + "/.local/state/quipsmith/recent"},
      // A relative path is no base directory at all.
      {{"XDG_STATE_HOME=rel", Cat("HOME=", home)}, home + "/.local/state/quipsmith/recent"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Cache);
    std::filesystem::remove_all(Dir.File("xdg"));
    std::filesystem::remove_all(home + "/.local");
    RunOptions options;
    options.ExtraEnv = c.Env;
    RunResult run = CommandTest::Run({"--fresh", "4"}, options);
    EXPECT_EQ(Shown(run), "Alpha");
    EXPECT_EQ(ReadFileBytes(c.Cache), CacheLine("Alpha"));
    // Every directory made for it is private.
    for (auto dir = std::filesystem::path(c.Cache).parent_path(); dir != Dir.Path && dir != home;
         dir = dir.parent_path())
      EXPECT_EQ(ModeOf(dir), 0700u) << dir;
    EXPECT_FALSE(Dir.Exists("rel"));
  }
}

TEST_P(Fresh, ADamagedCacheIsTakenAsEmptyAndReplaced) {
  Dir.OneSet("Alpha\r\n", 1);
  const std::string valid = CacheLine("Beta");
  const std::string damaged[] = {
      "garbage\n",
      valid + "0123456789abcdeg\n",
      valid + "\n",                   // an empty line
      valid + "0123456789abcdef0\n",  // 17 digits
      "0123456789abcde\n",            // 15
      "0123456789abcdef\r\n",         // a CR LF line end
      std::string("0123456789abcdef\n\0", 18),
  };
  for (const std::string& bytes : damaged) {
    SCOPED_TRACE(testing::PrintToString(bytes));
    Dir.MakeDir("state/quipsmith");
    Dir.Write("state/quipsmith/recent", bytes);
    RunResult run = Run({"--fresh", "9", "/CL2", "/M", "/O", "msg.txt"});
    EXPECT_EQ(run.Status, 0);
    EXPECT_EQ(run.Out, Screen(GetParam(), {UnreadableLine(), "Alpha"}));
    EXPECT_EQ(Dir.Read("state/quipsmith/recent"), CacheLine("Alpha"));
  }
  // Upper-case digits and a last line without its LF are no damage.
  Dir.Write("state/quipsmith/recent", "0123456789ABCDEF\nfedcba9876543210");
  RunResult run = Run({"--fresh", "9"});
  EXPECT_EQ(run.Out, Screen(GetParam(), {"Alpha"}));
  EXPECT_EQ(Dir.Read("state/quipsmith/recent"),
            "0123456789abcdef\nfedcba9876543210\n" + CacheLine("Alpha"));
}

TEST_P(Fresh, ACacheThatCannotBeReadIsReplacedOneThatCannotBeWrittenIsLeft) {
  // As uid 65534, in a state directory of its own: a cache it may not read
  // is made anew; a directory in the cache's place, or a state directory
  // it may not write, leaves the cache as it is, and the message still
  // gets its tagline.
  Dir.OneSet("Alpha\r\n", 1);
  Dir.OpenToAll();
  const std::string state = Dir.MakeDir("state");
  const std::string own = Dir.MakeDir("state/quipsmith");
  chown(state.c_str(), 65534, 65534);
  chown(own.c_str(), 65534, 65534);
  chmod(own.c_str(), 0700);
  const std::string cache = Dir.Write("state/quipsmith/recent", CacheLine("Beta"));
  chown(cache.c_str(), 65534, 65534);
  chmod(cache.c_str(), 0);
  RunOptions unprivileged;
  unprivileged.Unprivileged = true;
  RunResult replaced = Run({"--fresh", "3", "/CL2", "/M", "/O", "msg.txt"}, unprivileged);
  EXPECT_EQ(replaced.Status, 0);
  EXPECT_EQ(replaced.Out, Screen(GetParam(), {UnreadableLine(), "Alpha"}));
  EXPECT_EQ(Dir.Read("state/quipsmith/recent"), CacheLine("Alpha"));
  EXPECT_EQ(Dir.Read("msg.txt"), "Alpha\n");

  const std::string unwritten =
      Cat("WARNING: recent taglines \"", CachePath(), "\" could not be written");
  // The directory and the cache now belong to another user.
  chown(own.c_str(), 0, 0);
  chmod(own.c_str(), 0755);
  chown(cache.c_str(), 0, 0);
  chmod(cache.c_str(), 0644);
  RunResult refused = Run({"--fresh", "3", "/CL2", "/O", "msg.txt"}, unprivileged);
  EXPECT_EQ(refused.Status, 0);
  EXPECT_EQ(refused.Out, Screen(GetParam(), {"Alpha", unwritten}));
  EXPECT_EQ(Dir.Read("state/quipsmith/recent"), CacheLine("Alpha"));
  EXPECT_EQ(Dir.Read("msg.txt"), "Alpha\nAlpha\n");

  std::filesystem::remove(cache);
  Dir.MakeDir("state/quipsmith/recent");
  RunResult directory = Run({"--fresh", "3"});
  EXPECT_EQ(directory.Status, 0);
  EXPECT_EQ(directory.Out, Screen(GetParam(), {UnreadableLine(), "Alpha", unwritten}));
}

TEST_P(Fresh, WithoutFreshTheCacheIsNeitherReadNorWritten) {
  Dir.OneSet("Alpha\r\n", 1);
  Dir.MakeDir("state/quipsmith");
  Dir.Write("state/quipsmith/recent", "garbage\n");
  EXPECT_EQ(Run({}).Out, Screen(GetParam(), {"Alpha"}));
  EXPECT_EQ(Run({"--match", "A", "--set", "tags"}).Out, Screen(GetParam(), {"Alpha"}));
  EXPECT_EQ(Dir.Read("state/quipsmith/recent"), "garbage\n");
}

INSTANTIATE_TEST_SUITE_P(Both, Fresh, testing::Values(kQuip, kQuip2), IdentityName());

}  // namespace
