// Every point at which a file call can fail or a signal can come, walked
// one by one with the fault-test builds of the programs (the seam of the
// POSIX layer): whatever fails, the message and the configuration are
// afterwards, byte for byte, as they were or as the run makes them, and no
// new file of a replacement is left behind.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "e2e/choice_fixture.h"
#include "e2e/e2e_fixture.h"
#include "e2e/fault_fixture.h"

namespace {

using fault::StrayNewFiles;

// The faults tried at every call of a kind: a full disk, an I/O error, and
// SIGTERM arriving just then; and SIGKILL, which no program can hold off,
// where the run promises what it leaves (Kill).
const char* const kFaults[] = {"28", "5", "signal:15"};
const char* const kKill = "signal:9";
const char* const kKinds[] = {"open", "read",  "write",  "truncate",
                              "sync", "close", "rename", "lock"};

// More calls of one kind than any of these runs makes.
constexpr int kMostCalls = 200;

// What a run killed with SIGKILL at any point leaves of the file.
enum class Kill {
  Untried,   // not walked: a rewrite in place can be left with old and new records mixed
  Whole,     // the old file or the new one (a new file may remain beside it)
  UpToMark,  // a text that, read up to its first end-of-file mark, is the old or the new one
};

struct Scenario {
  const char* What;
  std::vector<std::string> Args;
  std::string File;  // the file the run changes
  std::string Old;   // its bytes before
  std::string New;   // its bytes after a run that succeeds
  const char* Link;  // a second hard link to it, or nullptr
  Kill Killed = Kill::Untried;
  mode_t Mode = 0644;                 // its permission bits, which every run keeps
  bool ByOwner = false;               // run by uid 65534, who owns it, rather than by root
  std::vector<std::string> Env = {};  // more of the run's environment
};

// A text as it is read: up to its first end-of-file mark.
std::string UpToMark(const std::string& text) { return text.substr(0, text.find('\x1a')); }

constexpr uid_t kOwner = 65534;

class FaultPoints : public testing::TestWithParam<ProgramIdentity> {
 protected:
  // Runs the fault-test build with the n-th call of `kind` failing as
  // `fault` says; false when the run made fewer such calls.
  bool RunWithFault(const Scenario& s, const char* kind, int n, const char* fault,
                    RunResult* run) const {
    std::string log = dir.File("fault.log");
    unlink(log.c_str());
    RunOptions options;
    options.Cwd = dir.Path;
    options.ExtraEnv = {Cat("QUIP_FAULT=", kind, ":", std::to_string(n), ":", fault),
                        Cat("QUIP_FAULT_LOG=", log)};
    options.ExtraEnv.insert(options.ExtraEnv.end(), s.Env.begin(), s.Env.end());
    options.Unprivileged = s.ByOwner;
    *run = RunProcess(GetParam().Faults, s.Args, options);
    return dir.Exists("fault.log");
  }

  // Puts the scenario's files back to what they were before the run.
  void Reset(const Scenario& s) const {
    unlink(dir.File(s.File).c_str());
    dir.Write(s.File, s.Old);
    if (s.ByOwner) {
      ASSERT_EQ(chown(dir.File(s.File).c_str(), kOwner, kOwner), 0);
    }
    ASSERT_EQ(chmod(dir.File(s.File).c_str(), s.Mode), 0);
    if (s.Link != nullptr) {
      unlink(dir.File(s.Link).c_str());
      ASSERT_EQ(link(dir.File(s.File).c_str(), dir.File(s.Link).c_str()), 0);
    }
  }

  // Checks the file after a run with the fault; false when it is neither
  // old nor new.
  void Check(const Scenario& s, const RunResult& run, bool killed) const {
    std::string now = dir.Read(s.File);
    bool whole = now == s.Old || now == s.New;
    if (killed && s.Killed == Kill::UpToMark) {
      EXPECT_TRUE(UpToMark(now) == UpToMark(s.Old) || UpToMark(now) == UpToMark(s.New))
          << "read up to its mark, neither old nor new: " << testing::PrintToString(now);
    } else {
      EXPECT_TRUE(whole) << "neither old nor new: " << testing::PrintToString(now) << "\n"
                         << run.Out << run.Err;
    }
    if (run.Status == 0) {
      EXPECT_EQ(now, s.New);
    }
    if (s.Link != nullptr) {
      EXPECT_EQ(dir.Read(s.Link), now);
    }
    struct stat st = {};
    EXPECT_EQ(stat(dir.File(s.File).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, s.Mode);
    // A killed run cannot remove its new file; the next run of the same
    // file does (the fault tests' own checks of that are elsewhere).
    std::vector<std::string> stray = StrayNewFiles(dir.Path);
    if (killed) {
      for (const std::string& name : stray) unlink(dir.File(name).c_str());
    } else {
      EXPECT_EQ(stray, std::vector<std::string>{});
    }
    EXPECT_FALSE(run.TimedOut);
  }

  void Walk(const Scenario& s) const {
    std::vector<const char*> faults(std::begin(kFaults), std::end(kFaults));
    if (s.Killed != Kill::Untried) faults.push_back(kKill);
    int fired = 0;
    for (const char* kind : kKinds) {
      for (const char* fault : faults) {
        for (int n = 1; n <= kMostCalls; ++n) {
          Reset(s);
          RunResult run;
          bool hit = RunWithFault(s, kind, n, fault, &run);
          if (!hit) break;
          ++fired;
          SCOPED_TRACE(Cat(s.What, ": ", kind, " call ", std::to_string(n), " fails with ", fault));
          bool killed = fault == kKill;
          if (killed) {
            EXPECT_EQ(run.Signal, SIGKILL);
          }
          Check(s, run, killed);
        }
      }
    }
    // The walk reached the calls it is about.
    EXPECT_GT(fired, 10) << s.What;
    std::cout << "[   NOTE   ] " << s.What << ": " << fired << " faults, each at its own call\n";
  }

  void SetUp() override { dir.OpenToAll(); }

  RunDir dir;
};

TEST_P(FaultPoints, AppendToAMessage) {
  // One tagline, so every run that succeeds appends the same lines; the
  // message ends in an end-of-file mark and bytes after it, fewer than the
  // new lines or more (which a new mark must keep out of the text until the
  // cut).
  dir.OneSet("Carpe diem.\r\n", 1);
  const std::string body = "Dear all,\r\nsee you.\r\n";
  const std::string lines = TextLines({"Carpe diem.", GetParam().Credit});
  const Scenario scenarios[] = {
      {"append over a mark and a short tail",
       {"/O", "msg.txt"},
       "msg.txt",
       body + "\x1a junk after the mark",
       body + lines,
       nullptr,
       Kill::UpToMark},
      {"append over a mark and a long tail",
       {"/O", "msg.txt"},
       "msg.txt",
       body + "\x1a" + std::string(120, 'x'),
       body + lines,
       nullptr,
       Kill::UpToMark},
  };
  for (const Scenario& s : scenarios) Walk(s);
}

TEST_P(FaultPoints, CollectMoreThanABufferOverAMark) {
  // The new lines fill more than one write-out of the buffer (128 KiB).
  std::string message, added;
  for (int i = 1000; i < 2000; ++i) {
    std::string tagline = Cat("Tagline ", std::to_string(i), " ", std::string(140, 'y'));
    message += Cat("... ", tagline, "\r\n");
    added += tagline + "\n";
  }
  ASSERT_GT(added.size(), 128u * 1024u);
  dir.Write("msg.txt", message);
  const std::string kept = "Old one\n";
  Walk({"collect over a mark",
        {"--collect", "kept.tag", "msg.txt"},
        "kept.tag",
        kept + "\x1a" + std::string(100, 'j'),
        kept + added,
        nullptr,
        Kill::UpToMark});
}

TEST_P(FaultPoints, ReplaceAndRewriteInPlace) {
  dir.Write("a.tag", "a1\r\na2\r\n");
  dir.Write("b.tag", "b1\r\nb2\r\nb3\r\n");
  dir.Write("c.tag", "c1\r\n");
  const std::string stale =
      EntryRecord("A", "a.tag", 9) + EntryRecord("B", "b.tag", 9) + EntryRecord("C", "c.tag", 9);
  const std::string fresh =
      EntryRecord("A", "a.tag", 2) + EntryRecord("B", "b.tag", 3) + EntryRecord("C", "c.tag", 1);
  dir.Write("three.txt", "A\na.tag\n0\nB\nb.tag\n0\nC\nc.tag\n0\n");
  dir.Write("two.txt", "A\na.tag\n0\nB\nb.tag\n0\n");
  dir.Write("four.txt", "A\na.tag\n0\nB\nb.tag\n0\nC\nc.tag\n0\nD\na.tag\n5\n");
  const std::string two = fresh.substr(0, 222);
  const std::string four = fresh + EntryRecord("D", "a.tag", 5);
  // A second hard link makes the rewrite go in place. The set-id and sticky
  // bits stay, also where the owner's own writes take them away.
  const mode_t setId = 07755;
  const Kill whole = Kill::Whole, untried = Kill::Untried;
  const Scenario scenarios[] = {
      {"/U replaces", {"/U", "QUIP.CFG"}, "QUIP.CFG", stale, fresh, nullptr, whole, setId},
      {"/C replaces", {"/C", "three.txt", "QUIP.CFG"}, "QUIP.CFG", stale, fresh, nullptr, whole},
      {"/U in place", {"/U", "QUIP.CFG"}, "QUIP.CFG", stale, fresh, "LINK.CFG"},
      {"/C in place, shorter", {"/C", "two.txt", "QUIP.CFG"}, "QUIP.CFG", stale, two, "LINK.CFG"},
      {"/C in place, longer", {"/C", "four.txt", "QUIP.CFG"}, "QUIP.CFG", stale, four, "LINK.CFG"},
      {"/U replaces, by the owner",
       {"/U", "QUIP.CFG"},
       "QUIP.CFG",
       stale,
       fresh,
       nullptr,
       whole,
       setId,
       true},
      {"/C in place, by the owner",
       {"/C", "four.txt", "QUIP.CFG"},
       "QUIP.CFG",
       stale,
       four,
       "LINK.CFG",
       untried,
       setId,
       true},
  };
  for (const Scenario& s : scenarios) Walk(s);
}

TEST_P(FaultPoints, RecentTaglinesAndTheMessage) {
  // A draw with --fresh records its tagline before it appends it: whatever
  // fails, the cache holds its old lines, the new ones, or (once a read of
  // it failed, which is said) the new tagline alone; the message its old
  // bytes or the new ones; and a run that ends with 0 has appended. A
  // cache that could not be written is no reason to keep the tagline from
  // the message, but is said.
  dir.OneSet("Carpe diem.\r\n", 1);
  const std::string body = "Dear all,\r\nsee you.\r\n";
  const std::string oldCache = "0123456789abcdef\nfedcba9876543210\n";
  const std::string newCache = "fedcba9876543210\n" + choice::CacheLine("Carpe diem.");
  const std::string afresh = choice::CacheLine("Carpe diem.");
  const std::string cache = "state/quipsmith/recent";
  const std::string unwritten = "could not be written";
  const std::string unreadable = "were unreadable, starting afresh";
  for (bool matching : {false, true}) {
    std::vector<std::string> args = {"--fresh", "2", "/O", "msg.txt"};
    if (matching) args.insert(args.end(), {"--match", "diem"});
    Scenario s = {matching ? "--fresh --match" : "--fresh",
                  args,
                  "msg.txt",
                  body,
                  body + TextLines({"Carpe diem.", GetParam().Credit}),
                  nullptr};
    s.Env = {Cat("XDG_STATE_HOME=", dir.File("state"))};
    int fired = 0;
    for (const char* kind : kKinds) {
      for (const char* fault : kFaults) {
        for (int n = 1; n <= kMostCalls; ++n) {
          Reset(s);
          dir.MakeDir("state/quipsmith");
          dir.Write(cache, oldCache);
          RunResult run;
          if (!RunWithFault(s, kind, n, fault, &run)) break;
          ++fired;
          SCOPED_TRACE(Cat(s.What, ": ", kind, " call ", std::to_string(n), " fails with ", fault));
          std::string message = dir.Read(s.File);
          std::string recent = dir.Read(cache);
          EXPECT_TRUE(message == s.Old || message == s.New) << testing::PrintToString(message);
          bool saidUnreadable = run.Out.find(unreadable) != std::string::npos;
          EXPECT_TRUE(recent == oldCache || recent == newCache ||
                      (recent == afresh && saidUnreadable))
              << testing::PrintToString(recent) << run.Out;
          if (run.Status == 0) {
            EXPECT_EQ(message, s.New) << run.Out;
            if (recent == oldCache) {
              EXPECT_NE(run.Out.find(unwritten), std::string::npos) << run.Out;
            }
          }
          EXPECT_EQ(StrayNewFiles(dir.Path), std::vector<std::string>{});
          EXPECT_EQ(StrayNewFiles(dir.File("state/quipsmith")), std::vector<std::string>{});
          EXPECT_FALSE(run.TimedOut);
        }
      }
    }
    EXPECT_GT(fired, 10) << s.What;
    std::cout << "[   NOTE   ] " << s.What << ": " << fired << " faults, each at its own call\n";
  }
}

INSTANTIATE_TEST_SUITE_P(Both, FaultPoints, testing::Values(kQuip, kQuip2), IdentityName());

}  // namespace
