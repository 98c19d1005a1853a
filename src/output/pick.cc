#include "output/pick.h"

#include <string>

#include "build/identity.h"
#include "build/posix_terminal.h"
#include "build/terminal_text.h"
#include "config/config_entry.h"
#include "output/choice.h"
#include "run/console.h"
#include "run/run_control.h"
#include "run/settings.h"

namespace {

constexpr std::string_view kKeyLine = "Enter: take it   Space: another   /: search   q: none";
// The key line is written without a line end and taken back before the
// next lines: the cursor to its start, the line erased.
constexpr std::string_view kEraseLine = "\r\x1b[K";
constexpr std::string_view kColoursBack = "\x1b[0m";

constexpr char kEnter = '\r';
constexpr char kLineFeed = '\n';
constexpr char kEscape = 0x1B;
constexpr char kBreak = 0x03;  // Ctrl-C
constexpr char kBackspace = 0x08;
constexpr char kDelete = 0x7F;

enum class Key : std::uint8_t { Take, Another, Search, None, Gone, Other };

// The keys read but not yet taken.
struct Keys {
  char Bytes[64];
  std::size_t Count = 0;
  std::size_t Next = 0;
};

Keys& PressedKeys() {
  static Keys keys;
  return keys;
}

void Write(std::string_view fixed) { OsTerminalWrite(fixed); }

// Text from outside the program (a name, a tagline, a search), shown as
// the console shows it, so that none can drive the terminal.
void WriteShown(std::string_view piece) {
  std::string shown;
  AppendShownText(shown, piece);
  OsTerminalWrite(shown);
}

void ShowKeyLine() { Write(kKeyLine); }

void ShowTagline(const TaglinePlace& place) {
  Write(kEraseLine);
  WriteShown(EntryName(*EntryTable[place.Slot]));
  Write(", line " + std::to_string(place.Line) + "\n");
  Write(SgrFor(kCyan));
  WriteShown(ChosenTagline);
  Write(kColoursBack);
  Write("\n");
  ShowKeyLine();
}

// The end of the pick, whichever way: the key line taken back and the
// terminal's modes put back.
void LeaveTerminal() {
  Write(kEraseLine);
  OsTerminalCooked();
}

// A break the run noted while the pick waited for a key (quip with /D).
void ActOnNotedBreak() {
  if (!BreakIsPending()) return;
  LeaveTerminal();
  ActOnPendingBreak();
}

// Ctrl-C: the break, as the run takes it where the break is checked, also
// in a run that ignores it otherwise (to keep an append whole): nothing has
// been written yet. A run started with the break ignored goes on.
void BreakFromKey() {
  LeaveTerminal();
  SetBreakCheck(true);
  OsRaiseBreak();
  ActOnPendingBreak();
  SetBreakCheck(gSettings.DebugMode);
  OsTerminalRaw();
  ShowKeyLine();
}

// The next byte pressed. An Escape is `*lone` when nothing follows it at
// once; one with more bytes right behind it begins the sequence of a key
// such as an arrow, which the rest of the read holds and which is passed
// over (0 is returned). `*gone` when the terminal has gone.
char NextByte(bool* lone, bool* gone) {
  *lone = false;
  *gone = false;
  Keys& keys = PressedKeys();
  while (keys.Next == keys.Count) {
    keys.Next = 0;
    keys.Count = OsTerminalReadKeys(keys.Bytes, sizeof keys.Bytes, gone);
    if (*gone) return 0;
    ActOnNotedBreak();
  }
  char c = keys.Bytes[keys.Next++];
  if (c != kEscape) return c;
  if (keys.Next == keys.Count && !OsTerminalHasMoreKeys()) {
    *lone = true;
    return c;
  }
  keys.Next = keys.Count;
  return 0;
}

Key NextKey() {
  for (;;) {
    bool lone = false, gone = false;
    char c = NextByte(&lone, &gone);
    if (gone) return Key::Gone;
    switch (c) {
      case kEnter:
      case kLineFeed: return Key::Take;
      case ' ':
      case 'n': return Key::Another;
      case '/': return Key::Search;
      case 'q': return Key::None;
      case kEscape: return lone ? Key::None : Key::Other;
      case kBreak: BreakFromKey(); break;
      default: break;
    }
  }
}

// The bytes of the text's last character: a UTF-8 one whole.
std::size_t LastCharacter(const std::string& text) {
  for (std::size_t back = 2; back <= 4 && back <= text.size(); ++back)
    if (Utf8SequenceAt(text, text.size() - back) == back) return back;
  return 1;
}

void ShowSearch(const std::string& text) {
  Write(kEraseLine);
  Write("/");
  WriteShown(text);
}

// Reads a search text on the key line. False when Escape left it (or the
// terminal went).
bool ReadSearch(std::string* text) {
  text->clear();
  ShowSearch(*text);
  for (;;) {
    bool lone = false, gone = false;
    char c = NextByte(&lone, &gone);
    auto byte = static_cast<unsigned char>(c);
    if (gone || (c == kEscape && lone)) return false;
    if (c == kEnter || c == kLineFeed) return true;
    if (c == kBreak) {
      BreakFromKey();
    } else if (c == kBackspace || c == kDelete) {
      if (!text->empty()) text->resize(text->size() - LastCharacter(*text));
    } else if (byte >= 0x20) {
      *text += c;
    } else {
      continue;
    }
    ShowSearch(*text);
  }
}

// A search asked for on the key line. The tagline shown stays when Escape
// leaves the search or no tagline holds it. The search line goes before the
// draw, as the key line does before another.
void Search(std::string* search, TaglinePlace* place) {
  std::string text;
  if (!ReadSearch(&text)) {
    Write(kEraseLine);
    return ShowKeyLine();
  }
  TaglinePlace found;
  Write(kEraseLine);
  if (!DrawWithOptions(text, &found)) {
    Write("no tagline matches \"");
    WriteShown(text);
    Write("\"\n");
    return ShowKeyLine();
  }
  *search = text;
  *place = found;
  ShowTagline(*place);
}

}  // namespace

void PickTagline() {
  if (!OsOpenTerminal()) FailWith("--pick needs a terminal");
  // The search that the draws take, after "/": none at first.
  std::string search;
  TaglinePlace place;
  DrawWithOptions(search, &place);
  if (!OsTerminalRaw()) FailWith("--pick needs a terminal");
  ShowTagline(place);
  for (;;) {
    switch (NextKey()) {
      case Key::Take: return LeaveTerminal();
      case Key::Another:
        // The key line goes first: a warning of the draw (a tagline file
        // gone) starts a line of its own where the console is the
        // terminal. Only a search can leave nothing to draw, and it left
        // some a moment ago; should the files have changed since, the
        // tagline shown stays.
        Write(kEraseLine);
        if (DrawWithOptions(search, &place)) {
          ShowTagline(place);
        } else {
          ShowKeyLine();
        }
        break;
      case Key::Search: Search(&search, &place); break;
      case Key::None:
      case Key::Gone:
        LeaveTerminal();
        ConsoleMessageLine("WARNING: no tagline chosen");
        ExitProgram(0);
      case Key::Other: break;
    }
  }
}
