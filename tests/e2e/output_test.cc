// How the chosen tagline reaches the message: appended with the credit line
// in its three places, after "... " when asked, with the message's own line
// ends, created only when allowed, and never leaving a fragment behind.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "e2e/e2e_fixture.h"

namespace {

class Output : public testing::TestWithParam<ProgramIdentity> {
 protected:
  // QUIP.CFG drawing `tagline` always, and the message holding `message`.
  void Prepare(std::string_view tagline, std::string_view message) {
    dir.OneSet(std::string(tagline) + "\r\n", 1);
    dir.Write("msg.txt", message);
  }
  std::string Credit() const { return GetParam().Credit; }

  RunDir dir;
};

TEST_P(Output, CreditLineGoesAfterBeforeOrNowhere) {
  struct Case {
    std::vector<std::string> Switches;
    int Mode;
  };
  const Case cases[] = {
      {{}, 0},       {{"/CL0"}, 0},         {{"/CL+"}, 0},         {{"/CL"}, 0},   {{"/CLX"}, 0},
      {{"/CL1"}, 1}, {{"/CLT"}, 1},         {{"/clt"}, 1},         {{"-cL1x"}, 1}, {{"/CL2"}, 2},
      {{"/CL-"}, 2}, {{"/CL1", "/CL2"}, 2}, {{"/CL2", "/CL0"}, 0},
  };
  for (const Case& c : cases) {
    Prepare("Carpe diem.", "Hello\r\n");
    std::vector<std::string> args = c.Switches;
    args.insert(args.end(), {"/O", "msg.txt"});
    RunResult run = dir.Run(GetParam(), args);
    std::string label = c.Switches.empty() ? "(none)" : c.Switches[0];
    EXPECT_EQ(run.Status, 0) << label;
    EXPECT_EQ(run.Out, Screen(GetParam(), {"Carpe diem."})) << label;
    EXPECT_EQ(run.Err, "") << label;
    std::string want = c.Mode == 0   ? TextLines({"Hello", "Carpe diem.", Credit()})
                       : c.Mode == 1 ? TextLines({"Hello", Credit(), "Carpe diem."})
                                     : TextLines({"Hello", "Carpe diem."});
    EXPECT_EQ(dir.Read("msg.txt"), want) << label;
  }
}

TEST_P(Output, PeriodsPrefixTheTaglineInTheMessageOnly) {
  std::string long160(160, 'x');
  long160.replace(150, 10, "0123456789");
  struct Case {
    std::string Tagline;
    std::string Written;
  };
  const Case cases[] = {
      {"Carpe diem.", "... Carpe diem."},
      {"...and so to bed", "...and so to bed"},
      {"...x", "...x"},
      {"...", "..."},
      {"..two dots", "... ..two dots"},
      {". one", "... . one"},
      {long160, "... " + long160.substr(0, 156)},
  };
  for (const Case& c : cases) {
    Prepare(c.Tagline, "Hello\r\n");
    RunResult run = dir.Run(GetParam(), {"/P", "/O", "msg.txt"});
    EXPECT_EQ(run.Status, 0) << c.Tagline;
    EXPECT_EQ(run.Out, Screen(GetParam(), {c.Tagline})) << c.Tagline;
    EXPECT_EQ(dir.Read("msg.txt"), TextLines({"Hello", c.Written, Credit()})) << c.Tagline;
  }
  // /P- turns the prefix off again; the credit line never gets it.
  Prepare("Carpe diem.", "Hello\r\n");
  dir.Run(GetParam(), {"/P", "/P-", "/CL1", "/O", "msg.txt"});
  EXPECT_EQ(dir.Read("msg.txt"), TextLines({"Hello", Credit(), "Carpe diem."}));
  Prepare("Carpe diem.", "Hello\r\n");
  dir.Run(GetParam(), {"/P+", "/CL1", "/O", "msg.txt"});
  EXPECT_EQ(dir.Read("msg.txt"), TextLines({"Hello", Credit(), "... Carpe diem."}));
}

TEST_P(Output, AppendedLinesFollowTheMessageAsItEnds) {
  // The end-of-file mark is looked for in the last 128 bytes; the last line
  // end within the 4 KiB before the cut point decides between LF and CR LF
  // (none: LF); a last line without a line end is ended first.
  std::string mark300 = std::string(49, 'a') + "\x1a" + std::string(248, 'b') + "\r\n";
  std::string crLfFirstOfWindow = std::string(70, 'x') + "\r\n" + std::string(127, 'y');
  std::string crLf4096Back = "Hi\r\n" + std::string(4095, 'w');  // its LF 4096 bytes back
  std::string crLf4097Back = "Hi\r\n" + std::string(4096, 'w');
  struct Case {
    const char* What;
    std::string Before;
    std::string After;  // the message before the appended lines
    bool Lf;            // the appended lines end with LF, else CR LF
  };
  const Case cases[] = {
      {"CR LF message", "Hello\r\nWorld\r\n", "Hello\r\nWorld\r\n", false},
      {"LF message", "Hello\nWorld\n", "Hello\nWorld\n", true},
      {"lone CR", "Hello\r", "Hello\r", false},
      {"CR LF then LF", "Hello\r\nWorld\n", "Hello\r\nWorld\n", true},
      {"LF then CR LF", "Hello\nWorld\r\n", "Hello\nWorld\r\n", false},
      {"no line end at all", "Hello", "Hello\n", true},
      {"LF then unended line", "Hello\nWorld", "Hello\nWorld\n", true},
      {"CR LF then unended line", "Hello\r\nWorld", "Hello\r\nWorld\r\n", false},
      {"empty message", "", "", true},
      {"Ctrl-Z at the end", "Hello\r\n\x1a", "Hello\r\n", false},
      {"Ctrl-Z after LF", "Hello\n\x1a", "Hello\n", true},
      {"Ctrl-Z then junk", "x\r\nx\x1ajunk\n", "x\r\nx\r\n", false},
      {"Ctrl-Z outside the last 128 bytes", mark300, mark300, false},
      {"CR LF before the last 128 bytes", crLfFirstOfWindow, crLfFirstOfWindow + "\r\n", false},
      {"CR LF 4096 bytes back", crLf4096Back, crLf4096Back + "\r\n", false},
      {"CR LF 4097 bytes back", crLf4097Back, crLf4097Back + "\n", true},
  };
  for (const Case& c : cases) {
    Prepare("Carpe diem.", c.Before);
    RunResult run = dir.Run(GetParam(), {"/O", "msg.txt"});
    EXPECT_EQ(run.Status, 0) << c.What;
    std::string end = c.Lf ? "\n" : "\r\n";
    EXPECT_EQ(dir.Read("msg.txt"), c.After + "Carpe diem." + end + Credit() + end) << c.What;
  }
}

TEST_P(Output, AMessageIsTaggedOnce) {
  // A message that ends with a credit line of either program, or with one
  // and a line after it (the tagline after a /CL1 credit line), already
  // holds a tagline, also behind the lines readers and boards add after a
  // message: blank lines, tearlines, origin, SEEN-BY and kludge lines. A
  // hook run again on it draws nothing, shows nothing and appends nothing.
  const std::string dos = kQuip.Credit, os2 = kQuip2.Credit;
  const std::string warning = "WARNING: output file \"msg.txt\" already holds a tagline";
  // The offline reader's re-edited reply: a line of one blank and its
  // tearline after our credit line.
  const std::string reader =
      Cat("Hello\r\n... Old one.\r\n", dos, "\r\n \r\n--- MultiMail/Linux v0.52");
  struct Case {
    const char* What;
    std::string Message;
    bool Tagged;
  } cases[] = {
      {"credit line last", TextLines({"Hello", "Old one.", dos}), true},
      {"the other program's credit line", TextLines({"Hello", "Old one.", os2}), true},
      {"credit line, then the tagline", TextLines({"Hello", os2, "Old one."}), true},
      {"blank lines after it", TextLines({"Hello", "Old one.", dos, "", ""}), true},
      {"blanks after the credit line", TextLines({"Hello", dos + "  \t"}, "\n"), true},
      {"no final line end", "Hello\n" + dos, true},
      // Left as it is: not even the end-of-file mark is cut away.
      {"an end-of-file mark after it", TextLines({"Hello", dos}) + "\x1a junk", true},
      {"the offline reader's tail", reader, true},
      {"the offline reader's tail with its line end", reader + "\r\n", true},
      {"the offline reader's tail in LF",
       TextLines({"Hello", dos, " ", "--- MultiMail/Linux"}, "\n"), true},
      {"a bare tearline and tabs", TextLines({"Hello", "Old one.", dos, "\t ", "---"}), true},
      {"after a /CL1 credit line, a board's lines",
       TextLines({"Hello", dos, "Old one.", "---", " * Origin: The Board (1:105/42)",
                  "SEEN-BY: 105/42 105/43", "\x01PATH: 105/42"}),
       true},
      {"two lines after it", TextLines({"Hello", dos, "Old one.", "P.S."}), false},
      {"a credit line inside a line", TextLines({"Hello", "see " + dos}), false},
      {"no credit line", TextLines({"Hello", "Old one."}), false},
      {"a tearline only", TextLines({"Hello", "Old one.", "--- MultiMail/Linux v0.52"}), false},
      // Only lines of those forms are passed over: after a credit line and
      // a tagline, any other line is the message's own.
      {"a tearline after them", TextLines({"Hello", dos, "Old one.", "--- x"}), true},
      {"four dashes", TextLines({"Hello", dos, "Old one.", "----"}), false},
      {"a tearline without its blank", TextLines({"Hello", dos, "Old one.", "---x"}), false},
      {"an origin without its leading blank", TextLines({"Hello", dos, "Old one.", "* Origin: x"}),
       false},
      {"a line that only looks like a kludge", TextLines({"Hello", dos, "Old one.", "^APATH: 1"}),
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    Prepare("Carpe diem.", c.Message);
    RunResult run = dir.Run(GetParam(), {"/O", "msg.txt"});
    EXPECT_EQ(run.Status, 0);
    if (c.Tagged) {
      EXPECT_EQ(run.Out, Screen(GetParam(), {warning}));
      EXPECT_EQ(dir.Read("msg.txt"), c.Message);
    } else {
      EXPECT_EQ(run.Out, Screen(GetParam(), {"Carpe diem."}));
      std::string before = c.Message.ends_with("\n") ? c.Message : c.Message + "\r\n";
      EXPECT_EQ(dir.Read("msg.txt"), before + TextLines({"Carpe diem.", Credit()})) << c.What;
    }
  }

  // With /D too only the warning follows the configuration's line.
  Prepare("Carpe diem.", reader);
  RunResult debug = dir.Run(GetParam(), {"/D", "/O", "msg.txt"});
  EXPECT_EQ(debug.Status, 0);
  EXPECT_EQ(
      debug.Out,
      Screen(GetParam(), {"DEBUG: Using config file " + dir.ConfigFoundHere(GetParam()), warning}));
  EXPECT_EQ(dir.Read("msg.txt"), reader);

  // A second run in each credit mode: tagged once, except without a credit
  // line, which nothing marks.
  for (const char* mode : {"/CL0", "/CL1", "/CL2"}) {
    Prepare("Carpe diem.", "Hello\n");
    dir.Run(GetParam(), {mode, "/O", "msg.txt"});
    std::string once = dir.Read("msg.txt");
    RunResult again = dir.Run(GetParam(), {mode, "/O", "msg.txt"});
    EXPECT_EQ(again.Status, 0) << mode;
    if (std::string(mode) == "/CL2") {
      EXPECT_EQ(dir.Read("msg.txt"), once + "Carpe diem.\n") << mode;
    } else {
      EXPECT_EQ(dir.Read("msg.txt"), once) << mode;
      EXPECT_EQ(again.Out, Screen(GetParam(), {warning})) << mode;
    }
  }
}

TEST_P(Output, MissingMessageIsCreatedOnlyWithM) {
  Prepare("Carpe diem.", "");
  unlink(dir.File("msg.txt").c_str());
  std::string found = "DEBUG: Using config file " + dir.ConfigFoundHere(GetParam());
  const std::string warning = "WARNING: output file does not exist and creation not permited";
  struct Case {
    std::vector<std::string> Args;
    std::string Out;  // lines after the banner
  };
  const Case cases[] = {
      {{"/O", "new.txt"}, "Carpe diem.\n"},
      {{"/M", "/M-", "/O", "new.txt"}, "Carpe diem.\n"},
      {{"/D", "/O", "new.txt"},
       found + "\nDEBUG: tags.txt contains 1 taglines\nCarpe diem.\n" + warning + "\n"},
      {{"/D"}, found + "\nDEBUG: tags.txt contains 1 taglines\nCarpe diem.\n"},
      {{"/D", "/O"}, found + "\nDEBUG: tags.txt contains 1 taglines\nCarpe diem.\n"},
  };
  for (const Case& c : cases) {
    RunResult run = dir.Run(GetParam(), c.Args);
    EXPECT_EQ(run.Status, 0) << c.Args.size();
    EXPECT_EQ(run.Out, Screen(GetParam(), {}) + c.Out) << c.Args.size();
    EXPECT_EQ(run.Err, "");
    EXPECT_FALSE(dir.Exists("new.txt"));
  }

  RunResult created = dir.Run(GetParam(), {"/D", "/M-", "/M", "/O", "new.txt"});
  EXPECT_EQ(created.Status, 0);
  EXPECT_EQ(created.Out, Screen(GetParam(), {found, "DEBUG: tags.txt contains 1 taglines",
                                             "Carpe diem.", "DEBUG: Creating \"new.txt\"",
                                             "Adding tagline to \"new.txt\" ..."}));
  // A new file has no line end of its own: LF, the platform's.
  EXPECT_EQ(dir.Read("new.txt"), TextLines({"Carpe diem.", Credit()}, "\n"));

  // Once it exists it is appended to, /M or not (a line after the tagline
  // keeps it from counting as tagged).
  dir.Write("new.txt", "Hello\n");
  RunResult appended = dir.Run(GetParam(), {"/D", "/M", "/O", "new.txt", "/CL2"});
  EXPECT_EQ(appended.Out,
            Screen(GetParam(), {found, "DEBUG: tags.txt contains 1 taglines", "Carpe diem.",
                                "DEBUG: Appending tagline to \"new.txt\"",
                                "Adding tagline to \"new.txt\" ..."}));
  EXPECT_EQ(dir.Read("new.txt"), TextLines({"Hello", "Carpe diem."}, "\n"));
}

TEST_P(Output, MWithoutOutputFileWritesTheLinesToStandardOutput) {
  Prepare("Carpe diem.", "");
  RunResult run = dir.Run(GetParam(), {"/M", "/P"});
  EXPECT_EQ(run.Status, 0);
  // Standard output is a pipe: LF, the platform's line end.
  EXPECT_EQ(run.Out,
            Screen(GetParam(), {"Carpe diem."}) + TextLines({"... Carpe diem.", Credit()}, "\n"));
  RunResult debug = dir.Run(GetParam(), {"/CL1", "/M", "/D", "/O", ""});
  EXPECT_EQ(debug.Out,
            Screen(GetParam(), {"DEBUG: Using config file " + dir.ConfigFoundHere(GetParam()),
                                "DEBUG: tags.txt contains 1 taglines", "Carpe diem.",
                                "DEBUG: Creating \"\"", "Adding tagline to \"\" ..."}) +
                TextLines({Credit(), "Carpe diem."}, "\n"));
  EXPECT_EQ(dir.Read("msg.txt"), "");
}

TEST_P(Output, MessageThatCannotBeOpenedIsLeftAlone) {
  // A read-only message (for an ordinary user) and one whose directory is
  // missing both give the same error.
  Prepare("Carpe diem.", "Hello\r\n");
  dir.OpenToAll();
  chmod(dir.File("msg.txt").c_str(), 0444);
  RunOptions options;
  options.Unprivileged = true;
  std::string head = "DEBUG: Using config file " + dir.ConfigFoundHere(GetParam());
  RunResult readOnly = dir.Run(GetParam(), {"/D", "/M", "/O", "msg.txt"}, options);
  EXPECT_EQ(readOnly.Status, 255);
  EXPECT_EQ(readOnly.Out,
            Screen(GetParam(),
                   {head, "DEBUG: tags.txt contains 1 taglines", "Carpe diem.",
                    "DEBUG: Appending tagline to \"msg.txt\"", "Adding tagline to \"msg.txt\" ...",
                    ErrorLine("could not open output file")}));
  EXPECT_EQ(dir.Read("msg.txt"), "Hello\r\n");

  RunResult noDir = dir.Run(GetParam(), {"/D", "/M", "/O", "nodir/msg.txt"});
  EXPECT_EQ(noDir.Status, 255);
  EXPECT_EQ(noDir.Out, Screen(GetParam(), {head, "DEBUG: tags.txt contains 1 taglines",
                                           "Carpe diem.", "DEBUG: Creating \"nodir/msg.txt\"",
                                           "Adding tagline to \"nodir/msg.txt\" ...",
                                           ErrorLine("could not open output file")}));
  EXPECT_FALSE(dir.Exists("nodir"));
}

TEST_P(Output, FailedWriteLeavesTheMessageAsItWas) {
  // The file size limit lets the message be opened but not grow (or grow
  // by a fragment of the tagline only); the bytes cut at the end-of-file
  // mark are put back too.
  for (const std::string& message :
       {std::string("Hello\r\n"), std::string("Hello\r\n\x1a"), std::string("Hello\r\n\x1ajunk"),
        std::string(300, 'm') + "\r\n"}) {
    for (long room : {0L, 5L}) {
      Prepare("Carpe diem.", message);
      RunOptions options;
      options.FileSizeLimit = static_cast<long>(message.size()) + room;
      RunResult run = dir.Run(GetParam(), {"/P", "/O", "msg.txt"}, options);
      EXPECT_EQ(run.Status, 255) << message.size() << "+" << room;
      EXPECT_EQ(run.Out,
                Screen(GetParam(),
                       {"Carpe diem.", ErrorLine("could not write to output file \"msg.txt\"")}))
          << message.size() << "+" << room;
      EXPECT_EQ(dir.Read("msg.txt"), message) << message.size() << "+" << room;
    }
  }
}

TEST_P(Output, FullDeviceIsAWriteFailure) {
  // The lines fit in the buffer, so the failure shows only when it is
  // written out at closing; that must not pass as success.
  Prepare("Carpe diem.", "");
  RunResult run = dir.Run(GetParam(), {"/M", "/O", "/dev/full"});
  EXPECT_EQ(run.Status, 255);
  EXPECT_EQ(run.Out,
            Screen(GetParam(),
                   {"Carpe diem.", ErrorLine("could not write to output file \"/dev/full\"")}));
}

TEST_P(Output, DevicesAndFifosAreNoExistingMessage) {
  // Without /M nothing is opened: no write to /dev/full fails, and a FIFO
  // without a reader does not hold the run.
  Prepare("Carpe diem.", "");
  ASSERT_EQ(mkfifo(dir.File("fifo").c_str(), 0600), 0);
  const std::string warning = "WARNING: output file does not exist and creation not permited";
  RunOptions options;
  options.TimeoutSeconds = 5;
  for (const char* output : {"/dev/full", "fifo"}) {
    RunResult run = dir.Run(GetParam(), {"/D", "/O", output}, options);
    EXPECT_EQ(run.Status, 0) << output;
    EXPECT_EQ(run.Out,
              Screen(GetParam(), {"DEBUG: Using config file " + dir.ConfigFoundHere(GetParam()),
                                  "DEBUG: tags.txt contains 1 taglines", "Carpe diem.", warning}))
        << output;
  }
}

TEST_P(Output, DevNullTakesTheLines) {
  Prepare("Carpe diem.", "");
  RunResult run = dir.Run(GetParam(), {"/M", "/O", "/dev/null"});
  EXPECT_EQ(run.Status, 0);
  EXPECT_EQ(run.Out, Screen(GetParam(), {"Carpe diem."}));
  EXPECT_EQ(run.Err, "");
  struct stat st;
  ASSERT_EQ(stat("/dev/null", &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode));
}

TEST_P(Output, FifoReaderGetsTheLinesAndTheEnd) {
  Prepare("Carpe diem.", "");
  std::string fifo = dir.File("fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  FifoReader reader(fifo);
  ASSERT_TRUE(reader.Opened());
  RunOptions options;
  options.TimeoutSeconds = 5;
  RunResult run = dir.Run(GetParam(), {"/M", "/O", "fifo"}, options);
  EXPECT_EQ(run.Status, 0);
  EXPECT_EQ(run.Out, Screen(GetParam(), {"Carpe diem."}));
  EXPECT_EQ(reader.Finish(), TextLines({"Carpe diem.", Credit()}, "\n"));
}

TEST_P(Output, FifoWithoutAReaderIsNoFileThatCanBeOpened) {
  // Nobody reads it: the run does not wait for a reader that may never come.
  Prepare("Carpe diem.", "");
  ASSERT_EQ(mkfifo(dir.File("fifo").c_str(), 0600), 0);
  RunOptions options;
  options.TimeoutSeconds = 5;
  RunResult run = dir.Run(GetParam(), {"/M", "/O", "fifo"}, options);
  EXPECT_FALSE(run.TimedOut);
  EXPECT_EQ(run.Status, 255);
  EXPECT_EQ(run.Out, Screen(GetParam(), {"Carpe diem.", ErrorLine("could not open output file")}));
}

INSTANTIATE_TEST_SUITE_P(Both, Output, testing::Values(kQuip, kQuip2), IdentityName());

}  // namespace
