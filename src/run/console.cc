#include "run/console.h"

#include <unistd.h>

#include "build/end_process.h"
#include "build/identity.h"
#include "build/posix_console.h"
#include "build/posix_files.h"
#include "build/terminal_text.h"

namespace {

std::uint8_t gConsoleAttr = kStartAttr;
std::uint8_t gDrawnAttr = kStartAttr;
bool gColourDrawn = false;
bool gTerminal = false;

// PC colour order (blue, green, cyan, red, ...) in ANSI's order.
constexpr int kAnsiOrder[8] = {0, 4, 2, 6, 1, 5, 3, 7};

constexpr std::uint8_t kForegroundBits = 0x0F;
constexpr std::uint8_t kBackgroundBits = 0x70;

// A break pressed while it is checked ends the run at the next console write.
void ActOnBreak() {
  if (!BreakIsPending()) return;
  DiscardTerminalInput();
  ConsoleResetColours();
  ConsoleWriteBytes("^C\n");
  EndProcess(255);
}

void Emit(std::string_view bytes, bool drawsText) {
  ActOnBreak();
  if (!drawsText || !gTerminal || gConsoleAttr == gDrawnAttr) {
    ConsoleWriteBytes(bytes);
    return;
  }
  std::string out = SgrFor(gConsoleAttr);
  out += bytes;
  gDrawnAttr = gConsoleAttr;
  gColourDrawn = true;
  ConsoleWriteBytes(out);
}

}  // namespace

std::string SgrFor(std::uint8_t attr) {
  int fg = attr & kForegroundBits;
  int bg = (attr & kBackgroundBits) >> 4;
  std::string sgr = "\x1b[0;";
  sgr += std::to_string((fg < 8 ? 30 : 90) + kAnsiOrder[fg & 7]);
  // Background black is the terminal's own background.
  if (bg != 0) {
    sgr += ';';
    sgr += std::to_string(40 + kAnsiOrder[bg]);
  }
  sgr += 'm';
  return sgr;
}

void ConsoleSetup() { gTerminal = OsIsTerminal(STDOUT_FILENO); }

std::uint8_t ConsoleAttr() { return gConsoleAttr; }

void SetConsoleAttr(std::uint8_t attr) { gConsoleAttr = attr & 0x7F; }

void SetWholeAttr(std::uint8_t colour) { gConsoleAttr = colour & kForegroundBits; }

void SetForeground(std::uint8_t colour) {
  gConsoleAttr =
      static_cast<std::uint8_t>((gConsoleAttr & kBackgroundBits) | (colour & kForegroundBits));
}

void ConsoleWrite(std::string_view piece) {
  if (piece.empty()) return;
  std::string shown;
  AppendShownText(shown, piece);
  Emit(shown, true);
}

void ConsoleLine(std::string_view head, std::string_view value, std::string_view tail) {
  // The line reaches the descriptor in one write, as its pieces one by one
  // would have put it there: each write is a system call.
  std::string shown;
  for (std::string_view piece : {head, value, tail}) AppendShownText(shown, piece);
  if (shown.empty()) return ConsoleLineEnd();
  shown += '\n';
  Emit(shown, true);
}

void ConsoleWriteNumber(std::int64_t value) { ConsoleWrite(std::to_string(value)); }

void ConsoleLineEnd() { Emit("\n", false); }

void ConsoleCarriageReturn() { Emit("\r", false); }

void ConsoleClear() {
  ActOnBreak();
  if (gTerminal) ConsoleWriteBytes("\x1b[H\x1b[2J");
}

void ConsoleResetColours() {
  if (!gColourDrawn) return;
  ConsoleWriteBytes("\x1b[0m");
  gColourDrawn = false;
  gDrawnAttr = kStartAttr;
}
