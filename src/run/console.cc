#include "run/console.h"

#include <unistd.h>

#include "build/end_process.h"
#include "build/identity.h"
#include "build/posix_console.h"
#include "build/posix_files.h"
#include "build/terminal_text.h"
#include "run/pad_right.h"

namespace {

// One of the two streams the console writes to, and what it last drew there.
struct ConsoleStream {
  bool IsErrorStream = false;
  bool Known = false;  // whether Terminal has been asked yet
  bool Terminal = false;
  std::uint8_t DrawnAttr = kStartAttr;
  bool ColourDrawn = false;
};

// Where the lines of the run go.
enum class Routing : std::uint8_t {
  Standard,  // every line on standard output
  Quiet,     // message lines on standard error, the others nowhere
  QuietAll,  // every line on standard error
};

std::uint8_t gConsoleAttr = kStartAttr;
ConsoleStream gOut;
ConsoleStream gErr = {true};
Routing gRouting = Routing::Standard;
bool gMessageLine = false;  // the line being written is a message line

// PC colour order (blue, green, cyan, red, ...) in ANSI's order.
constexpr int kAnsiOrder[8] = {0, 4, 2, 6, 1, 5, 3, 7};

constexpr std::uint8_t kForegroundBits = 0x0F;
constexpr std::uint8_t kBackgroundBits = 0x70;

void WriteTo(const ConsoleStream& stream, std::string_view bytes) {
  if (stream.IsErrorStream)
    ErrorStreamWriteBytes(bytes);
  else
    ConsoleWriteBytes(bytes);
}

// Whether the stream is a terminal, asked on its first use: most runs never
// write to standard error.
ConsoleStream* Known(ConsoleStream* stream) {
  if (stream != nullptr && !stream->Known) {
    stream->Terminal = OsIsTerminal(stream->IsErrorStream ? STDERR_FILENO : STDOUT_FILENO);
    stream->Known = true;
  }
  return stream;
}

// The stream of the line being written; nullptr drops it.
ConsoleStream* Destination() {
  switch (gRouting) {
    case Routing::Standard: return Known(&gOut);
    case Routing::Quiet: return Known(gMessageLine ? &gErr : nullptr);
    case Routing::QuietAll: return Known(&gErr);
  }
  return Known(&gOut);
}

// The stream of the break's "^C": where message lines go.
ConsoleStream& MessageStream() { return gRouting == Routing::Standard ? gOut : gErr; }

void ResetColoursOf(ConsoleStream& stream) {
  if (!stream.ColourDrawn) return;
  WriteTo(stream, "\x1b[0m");
  stream.ColourDrawn = false;
  stream.DrawnAttr = kStartAttr;
}

}  // namespace

// A break pressed while it is checked ends the run at the next console
// write, also one that a quiet run drops.
void ActOnPendingBreak() {
  if (!BreakIsPending()) return;
  DiscardTerminalInput();
  ConsoleResetColours();
  WriteTo(MessageStream(), "^C\n");
  EndProcess(255);
}

namespace {

void EmitTo(ConsoleStream* stream, std::string_view bytes, bool drawsText) {
  ActOnPendingBreak();
  if (stream == nullptr) return;
  if (!drawsText || !stream->Terminal || gConsoleAttr == stream->DrawnAttr) {
    WriteTo(*stream, bytes);
    return;
  }
  std::string out = SgrFor(gConsoleAttr);
  out += bytes;
  stream->DrawnAttr = gConsoleAttr;
  stream->ColourDrawn = true;
  WriteTo(*stream, out);
}

void Emit(std::string_view bytes, bool drawsText) { EmitTo(Destination(), bytes, drawsText); }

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

void ConsoleSetup() { Known(&gOut); }

void ConsoleBeQuiet() { gRouting = Routing::Quiet; }

void ConsoleQuietShowsAll() { gRouting = Routing::QuietAll; }

void ConsoleEndQuiet() { gRouting = Routing::Standard; }

bool ConsoleIsQuiet() { return gRouting != Routing::Standard; }

void ConsoleStartMessageLine() { gMessageLine = true; }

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
  if (Destination() != nullptr) AppendShownText(shown, piece);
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
  gMessageLine = false;
}

void ConsoleDataLine(std::string_view first, std::string_view second, std::string_view third) {
  std::string shown;
  for (std::string_view piece : {first, second, third}) AppendShownText(shown, piece);
  shown += '\n';
  EmitTo(Known(&gOut), shown, true);
}

void ConsoleMessageLine(std::string_view head, std::string_view value, std::string_view tail) {
  ConsoleStartMessageLine();
  ConsoleLine(head, value, tail);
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

void ConsoleLineEnd() {
  Emit("\n", false);
  gMessageLine = false;
}

void ConsoleCarriageReturn() { Emit("\r", false); }

void ConsoleClear() {
  ActOnPendingBreak();
  ConsoleStream* stream = Destination();
  if (stream != nullptr && stream->Terminal) WriteTo(*stream, "\x1b[H\x1b[2J");
}

void ConsoleResetColours() {
  ResetColoursOf(gOut);
  ResetColoursOf(gErr);
}
