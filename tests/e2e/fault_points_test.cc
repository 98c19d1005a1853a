// Every point at which a file call can fail or a signal can come, walked
// one by one with the fault-test builds of the programs (the seam of the
// POSIX layer): whatever fails, the message and the configuration are
// afterwards, byte for byte, as they were or as the run makes them, and no
// new file of a replacement is left behind.
#include <gtest/gtest.h>
#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "e2e/choice_fixture.h"
#include "e2e/e2e_fixture.h"
#include "e2e/fault_fixture.h"

namespace {

using fault::StrayNewFiles;

// The faults tried at every call of a kind: a full disk, an I/O error, and
// SIGTERM arriving just then.
const char* const kFaults[] = {"28", "5", "signal:15"};
const char* const kKinds[] = {"open", "read",  "write",  "truncate",
                              "sync", "close", "rename", "lock"};

// More calls of one kind than any of these runs makes.
constexpr int kMostCalls = 200;

struct Scenario {
  const char* What;
  std::vector<std::string> Args;
  std::string File;                   // the file the run changes
  std::string Old;                    // its bytes before
  std::string New;                    // its bytes after a run that succeeds
  const char* Link;                   // a second hard link to it, or nullptr
  std::vector<std::string> Env = {};  // more of the run's environment
};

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
    *run = RunProcess(GetParam().Faults, s.Args, options);
    return dir.Exists("fault.log");
  }

  // Puts the scenario's files back to what they were before the run.
  void Reset(const Scenario& s) const {
    unlink(dir.File(s.File).c_str());
    dir.Write(s.File, s.Old);
    if (s.Link != nullptr) {
      unlink(dir.File(s.Link).c_str());
      ASSERT_EQ(link(dir.File(s.File).c_str(), dir.File(s.Link).c_str()), 0);
    }
  }

  void Walk(const Scenario& s) const {
    int fired = 0;
    for (const char* kind : kKinds) {
      for (const char* fault : kFaults) {
        for (int n = 1; n <= kMostCalls; ++n) {
          Reset(s);
          RunResult run;
          bool hit = RunWithFault(s, kind, n, fault, &run);
          if (!hit) break;
          ++fired;
          SCOPED_TRACE(Cat(s.What, ": ", kind, " call ", std::to_string(n), " fails with ", fault));
          std::string now = dir.Read(s.File);
          EXPECT_TRUE(now == s.Old || now == s.New)
              << "neither old nor new: " << testing::PrintToString(now) << "\n"
              << run.Out << run.Err;
          if (run.Status == 0) {
            EXPECT_EQ(now, s.New);
          }
          if (s.Link != nullptr) {
            EXPECT_EQ(dir.Read(s.Link), now);
          }
          EXPECT_EQ(StrayNewFiles(dir.Path), std::vector<std::string>{});
          EXPECT_FALSE(run.TimedOut);
        }
      }
    }
    // The walk reached the calls it is about.
    EXPECT_GT(fired, 10) << s.What;
    std::cout << "[   NOTE   ] " << s.What << ": " << fired << " faults, each at its own call\n";
  }

  RunDir dir;
};

TEST_P(FaultPoints, AppendToAMessage) {
  // One tagline, so every run that succeeds appends the same lines; the
  // message ends in an end-of-file mark and bytes after it.
  dir.OneSet("Carpe diem.\r\n", 1);
  const std::string body = "Dear all,\r\nsee you.\r\n";
  Scenario s = {"append",
                {"/O", "msg.txt"},
                "msg.txt",
                body + "\x1a junk after the mark",
                body + TextLines({"Carpe diem.", GetParam().Credit}),
                nullptr};
  Walk(s);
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
  // A second hard link makes the rewrite go in place.
  const Scenario scenarios[] = {
      {"/U replaces", {"/U", "QUIP.CFG"}, "QUIP.CFG", stale, fresh, nullptr},
      {"/C replaces", {"/C", "three.txt", "QUIP.CFG"}, "QUIP.CFG", stale, fresh, nullptr},
      {"/U in place", {"/U", "QUIP.CFG"}, "QUIP.CFG", stale, fresh, "LINK.CFG"},
      {"/C in place, shorter", {"/C", "two.txt", "QUIP.CFG"}, "QUIP.CFG", stale, two, "LINK.CFG"},
      {"/C in place, longer", {"/C", "four.txt", "QUIP.CFG"}, "QUIP.CFG", stale, four, "LINK.CFG"},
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
                  nullptr,
                  {Cat("XDG_STATE_HOME=", dir.File("state"))}};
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
