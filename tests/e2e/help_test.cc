// The three help screens run as real processes and compared whole, in both
// programs.
#include <string>
#include <vector>

#include "e2e/e2e_fixture.h"

namespace {

// Checks each help screen byte for byte, for both program identities. The constants hold the
// expected rows, the fixture's Screen() puts the banners and contact line around them, and one
// table pairs argument lists with the rows they must print. A second test covers arguments that
// resemble a help switch but lead on to the normal draw. Each test works in the fixture's
// directory, so files that a run creates, or must not create, can be checked there.
const char kContactLine[] =
    "Quipsmith BBS 1:105/42, quipsmith@example.org, https://quipsmith.example.org";

// The rows say QUIP under both identities, as the same constant is expected for each. The space
// before the line end in the first example is part of the output and must stay, since the
// comparison is exact.
const char kGeneralHelp[] =
    "Help\n"
    "\n"
    "Usage:    QUIP <switches> <command>\n"
    "Example:  QUIP /m+ /o \\ra\\node1\\msgtmp /ac \\ra\\node1\\my.cfg \n"
    "Example:  QUIP /u d:\\tags\\nin.cfg\n"
    "\n"
    "<commands>\n"
    "            /?    this help\n"
    "           /C?    compilation help\n"
    " /C [in] [out]    compile [in] text into [out] compiled\n"
    "        /O [f]    output taglines to file [f]\n"
    "        /U [f]    update file [f]'s tagline quantities\n"
    "\n"
    "<switches>\n"
    "       /AC [f]    use alternative config file [f]\n"
    "        /CL[n]    credit line\n"
    "            /D    debug mode and extra information\n"
    "       /M[+/-]    creates output file if does not exist\n"
    "       /P[+/-]    use periods\n";

// What --help shows after the general help.
const char kLongOptions[] =
    "\n"
    "<long options>\n"
    "        --help    this help, with the long options\n"
    "     --version    the banner line only\n"
    "   --quiet, -q    only data on standard output, messages to standard error\n"
    "     --set [n]    draw only from the set named [n] (again: more sets)\n"
    "        --fair    each tagline of those sets equally likely\n"
    "   --match [t]    only taglines that hold the text [t] (again: all texts)\n"
    "--max-length [n]\n"
    "                  only taglines of at most [n] characters\n"
    "   --fresh [n]    none of the last [n] taglines drawn with --fresh\n"
    "        --pick    show it on the terminal first: take it, another, or none\n"
    "        --list    list the taglines as name:line:tagline instead of drawing\n"
    " --collect [f]    add to tagline file [f] the new taglines of the messages\n"
    "                  named after it (none: standard input)\n"
    " --charset [c]    the message (or [f]) is cp437 or utf-8, whatever its text\n"
    "                  shows; keep: taglines go in as they are\n";

const char kCompilationHelp[] =
    "compilation help\n"
    "\n"
    "Usage:   QUIP /C <Input> <Output>\n"
    "Example: QUIP /D /C \\taglines\\quip.txt quip.cfg\n"
    "\n"
    "<Options>\n"
    "           /C  compile\n"
    "         /C??  help on input text files\n"
    "      <input>  input text filename\n"
    "     <output>  output filename\n";

const char kStructureHelp[] =
    "text configuration file structure\n"
    "\n"
    "Text file usage:\n"
    "  Line#1:   Name\n"
    "  Line#2:   Filename (path also if not in current directory)\n"
    "  Line#3:   Maximum taglines to use (set lower if not sure)\n"
    "\n"
    "Example:\n"
    "\"Bother,\" said Poo..\n"
    "C:\\TAGLINES\\POO.TAG\n"
    "1915\n"
    "X-Files\n"
    "C:\\TAGLINES\\XFILES.TAG\n"
    "72\n";

class Help : public CommandTest {
 protected:
  // Off a terminal the clear screen writes nothing, so the head's banner
  // follows the start-up banner directly.
  std::string Screen(const std::string& rows) const {
    // The first "\n" ends the contact line and the second leaves a blank row. The rows bring their
    // own line ends, so the last "\n" adds a blank row at the bottom. This member hides the global
    // Screen() inside the class's tests.
    return Cat(Banner(), Banner(), kContactLine, "\n\n", rows, "\n");
  }
};

TEST_P(Help, EachScreenWholeAndFromAnySwitchesBeforeIt) {
  // A text configuration with one complete entry (name, file, quantity), so that the /C after /?
  // in the table has an input to compile and a missing out.cfg means something.
  Dir.Write("in.txt", "A\r\na.tag\r\n1\r\n");
  struct Case {
    std::vector<std::string> Args;
    std::string Rows;
  };
  // The example rows are the one part that depends on the program's name, so this text is built
  // per identity. "\n" is passed because the screen uses bare LF.
  const std::string longHelp =
      Cat(kGeneralHelp, kLongOptions, TextLines(LinuxExampleRows(GetParam().Name), "\n"));
  // Where two help switches are given, the first decides: "/D /C? /?" shows the compilation help.
  // "/?x" still counts as /?, unlike "/C?x" in the next test.
  const Case cases[] = {
      {{"/?"}, kGeneralHelp},
      {{"-?"}, kGeneralHelp},
      {{"/?x"}, kGeneralHelp},
      {{"--help"}, longHelp},
      {{"/D", "--help", "/?"}, longHelp},
      {{"/D", "/P", "/?"}, kGeneralHelp},
      {{"/M", "/CL1", "/O", "msg.txt", "/?", "/C", "in.txt", "out.cfg"}, kGeneralHelp},
      {{"/C?"}, kCompilationHelp},
      {{"-c?"}, kCompilationHelp},
      {{"/D", "/C?", "/?"}, kCompilationHelp},
      {{"/C??"}, kStructureHelp},
      {{"/c??"}, kStructureHelp},
      {{"/C??", "/U", "QUIP.CFG"}, kStructureHelp},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.Args));
    RunResult run = Run(c.Args);
    EXPECT_EQ(run.Status, 0);
    EXPECT_EQ(run.Out, Screen(c.Rows));
    EXPECT_EQ(run.Err, "");
  }
  // Nothing after a help switch ran.
  EXPECT_FALSE(Dir.Exists("out.cfg"));
  // /M and /O stand before /? in their row, yet they leave no file either: the help takes the
  // place of the draw.
  EXPECT_FALSE(Dir.Exists("msg.txt"));
}

TEST_P(Help, CompilationHelpWithAnotherFourthCharacterIsNoHelp) {
  // No switch does anything here and there is no QUIP.CFG: the run goes on
  // to the draw, which finds no configuration.
  for (const char* arg : {"/C?x", "/C?!"}) {
    SCOPED_TRACE(arg);
    RunResult run = Run({arg});
    EXPECT_EQ(run.Status, 0);
    // The leading :: reaches the global Screen(), which frames an ordinary run; the fixture's own
    // would expect the help head.
    EXPECT_EQ(run.Out, ::Screen(GetParam(), {ConfigNotFoundLine("QUIP.CFG")}));
    EXPECT_EQ(run.Err, "");
  }
}

INSTANTIATE_TEST_SUITE_P(Both, Help, testing::Values(kQuip, kQuip2), IdentityName());

}  // namespace
