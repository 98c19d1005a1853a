#include "run/console.h"

#include <unistd.h>

#include "build/end_process.h"
#include "build/identity.h"
#include "build/posix_console.h"
#include "build/posix_files.h"
#include "build/terminal_text.h"
#include "run/pad_right.h"

namespace {

std::uint8_t gConsoleAttr = kStartAttr;
std::uint8_t gDrawnAttr = kStartAttr;
bool gColourDrawn = false;
bool gTerminal = false;

// PC colour order (blue, green, cyan, red, ...) in ANSI's order.
constexpr int kAnsiOrder[8] = {0, 4, 2, 6, 1, 5, 3, 7};

constexpr std::uint8_t kForegroundBits = 0x0F;
constexpr std::uint8_t kBackgroundBits = 0x70;

}  // namespace

// A break pressed while it is checked ends the run at the next console write.
void ActOnPendingBreak() {
  if (!BreakIsPending()) return;
  DiscardTerminalInput();
  ConsoleResetColours();
  ConsoleWriteBytes("^C\n");
  EndProcess(255);
}

namespace {

void Emit(std::string_view bytes, bool drawsText) {
  ActOnPendingBreak();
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
  ConsoleWrite(head);
  ConsoleWrite(value);
  ConsoleWrite(tail);
  ConsoleLineEnd();
}

void ConsoleWriteNameColumn(std::string_view name) {
  // A name holds at most 30 bytes, so the quoted name always fits the
  // column; the padding counts bytes, as every length here does.
  std::string_view shown = name.substr(0, kNameColumn - 2);
  ConsoleWrite("\"");
  ConsoleWrite(shown);
  ConsoleWrite(PadRight("\"", static_cast<std::uint8_t>(kNameColumn - 1 - shown.size()), ' '));
}

void ConsoleWriteNumber(std::int64_t value) { ConsoleWrite(std::to_string(value)); }

void ConsoleLineEnd() { Emit("\n", false); }

void ConsoleCarriageReturn() { Emit("\r", false); }

void ConsoleClear() {
  ActOnPendingBreak();
  if (gTerminal) ConsoleWriteBytes("\x1b[H\x1b[2J");
}

void ConsoleResetColours() {
  if (!gColourDrawn) return;
  ConsoleWriteBytes("\x1b[0m");
  gColourDrawn = false;
  gDrawnAttr = kStartAttr;
}
