/*
 * Keeps the help texts as constant tables of rows and writes the chosen ones through the console,
 * after which the run ends. ShowHelp lifts quiet mode, clears the screen, writes a common head and
 * then picks the tables by screen number. ShowVersion needs only the banner, which RunProgram
 * writes before it parses the arguments. Both leave through ExitProgram, so neither returns to its
 * caller.
 */
#include "run/help.h"

#include <string_view>

#include "build/identity.h"
#include "run/console.h"
#include "run/run_control.h"

namespace {

constexpr std::string_view kContactLine =
    "Quipsmith BBS 1:105/42, quipsmith@example.org, https://quipsmith.example.org";

// Each escaped backslash is one character on the screen, so columns are counted after the escapes
// are resolved.
constexpr std::string_view kGeneralHelp[] = {
    "Help",
    "",
    "Usage:    QUIP <switches> <command>",
    "Example:  QUIP /m+ /o \\ra\\node1\\msgtmp /ac \\ra\\node1\\my.cfg ",
    "Example:  QUIP /u d:\\tags\\nin.cfg",
    "",
    "<commands>",
    "            /?    this help",
    "           /C?    compilation help",
    " /C [in] [out]    compile [in] text into [out] compiled",
    "        /O [f]    output taglines to file [f]",
    "        /U [f]    update file [f]'s tagline quantities",
    "",
    "<switches>",
    "       /AC [f]    use alternative config file [f]",
    "        /CL[n]    credit line",
    "            /D    debug mode and extra information",
    "       /M[+/-]    creates output file if does not exist",
    "       /P[+/-]    use periods",
};

// Shown by --help after the general help, in its columns: a Linux user
// looks for the long options there.
constexpr std::string_view kLongOptions[] = {
    "",
    "<long options>",
    "        --help    this help, with the long options",
    "     --version    the banner line only",
    "   --quiet, -q    only data on standard output, messages to standard error",
    "     --set [n]    draw only from the set named [n] (again: more sets)",
    "        --fair    each tagline of those sets equally likely",
    "   --match [t]    only taglines that hold the text [t] (again: all texts)",
    "--max-length [n]",
    "                  only taglines of at most [n] characters",
    "   --fresh [n]    none of the last [n] taglines drawn with --fresh",
    "        --pick    show it on the terminal first: take it, another, or none",
    "        --list    list the taglines as name:line:tagline instead of drawing",
    " --collect [f]    add to tagline file [f] the new taglines of the messages",
    "                  named after it (none: standard input)",
    " --charset [c]    the message (or [f]) is cp437 or utf-8, whatever its text",
    "                  shows; keep: taglines go in as they are",
};

// After the long options, since the screens above show DOS paths only: the
// program's own name, then its arguments; below each, what it does.
struct HelpExample {
  // Begins with a blank, because it is written straight after kProgramName with nothing between
  // them.
  std::string_view Arguments;
  std::string_view Does;
};
constexpr HelpExample kLinuxExamples[] = {
    {" /AC ~/taglines/QUIP.CFG /P /M /O ~/msg.txt", "draw a tagline into the message ~/msg.txt"},
    {" -q /AC ~/taglines/QUIP.CFG /P /M /O /dev/stdout",
     "only the lines a message would get: a signature"},
    {" --collect ~/taglines/kept.tag ~/mail/saved.txt", "keep the new taglines of saved messages"},
};

constexpr std::string_view kCompilationHelp[] = {
    "compilation help",
    "",
    "Usage:   QUIP /C <Input> <Output>",
    "Example: QUIP /D /C \\taglines\\quip.txt quip.cfg",
    "",
    "<Options>",
    "           /C  compile",
    "         /C??  help on input text files",
    "      <input>  input text filename",
    "     <output>  output filename",
};

constexpr std::string_view kStructureHelp[] = {
    "text configuration file structure",
    "",
    "Text file usage:",
    "  Line#1:   Name",
    "  Line#2:   Filename (path also if not in current directory)",
    "  Line#3:   Maximum taglines to use (set lower if not sure)",
    "",
    "Example:",
    "\"Bother,\" said Poo..",
    "C:\\TAGLINES\\POO.TAG",
    "1915",
    "X-Files",
    "C:\\TAGLINES\\XFILES.TAG",
    "72",
};

// Taking the array by reference lets the compiler deduce N, so a row can be added to a table
// without a count to update. An empty row comes out as a blank line.
template <std::size_t N>
void WriteRows(const std::string_view (&rows)[N]) {
  for (std::string_view row : rows) {
    ConsoleWrite(row);
    ConsoleLineEnd();
  }
}

// Not a plain table of rows, because the program's name comes from kProgramName when the screen is
// written.
void WriteLinuxExamples() {
  ConsoleLineEnd();
  ConsoleWrite("<examples on Linux>");
  ConsoleLineEnd();
  for (const HelpExample& example : kLinuxExamples) {
    ConsoleWrite("  ");
    ConsoleWrite(kProgramName);
    ConsoleWrite(example.Arguments);
    ConsoleLineEnd();
    // Eighteen blanks put the description in the column of the option descriptions: the row for
    // --help also has 8 blanks, 6 characters and 4 blanks before its text.
    ConsoleWrite("                  ");
    ConsoleWrite(example.Does);
    ConsoleLineEnd();
  }
}

}  // namespace

void ShowHelp(std::uint8_t screen) {
  // Has to come before the first write, since a quiet run would drop these lines.
  ConsoleEndQuiet();
  // Drawn in the colour in force, which is the start-up colour.
  ConsoleClear();
  // RunProgram's own banner came before the clear, so the head writes it again.
  WriteBanner();
  ConsoleWrite(kContactLine);
  ConsoleLineEnd();
  ConsoleLineEnd();
  // Screen 3 passes this test and the next, giving general help, long options and examples; 0
  // stops after the general help. A number without a table, such as 4, shows the head alone.
  if (screen == 0 || screen == kGeneralHelpWithLongOptions) WriteRows(kGeneralHelp);
  if (screen == kGeneralHelpWithLongOptions) {
    WriteRows(kLongOptions);
    WriteLinuxExamples();
  }
  if (screen == 1) WriteRows(kCompilationHelp);
  if (screen == 2) WriteRows(kStructureHelp);
  ConsoleLineEnd();
  ExitProgram(0);
}

void ShowVersion() {
  // Without --quiet the banner is already out and a second one would double it. A quiet run
  // dropped it, so it is written now, once quiet mode has ended.
  if (ConsoleIsQuiet()) {
    ConsoleEndQuiet();
    WriteBanner();
  }
  ExitProgram(0);
}
