// The console: standard output, drawn in a PC text attribute.
//
// The attribute is one byte: foreground in bits 0 to 3, background in bits
// 4 to 6. On a terminal, text is preceded by an SGR sequence whenever it is
// written in an attribute other than the last one drawn; elsewhere no escape
// sequence is ever written. Every operation reaches the descriptor before it
// returns, so console lines and other output to standard output keep their
// order. Console output is never tested for failure.
//
// A quiet run (--quiet) keeps standard output for the data a command writes
// (appended lines, records) and writes no console line there: message lines
// (warnings and error lines) go to standard error, every other line is
// dropped; with /D every line goes to standard error. Standard error is drawn
// in colour only when it is a terminal itself.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

inline constexpr std::uint8_t kCyan = 3;
inline constexpr std::uint8_t kLightGrey = 7;
inline constexpr std::uint8_t kLightBlue = 9;
inline constexpr std::uint8_t kLightCyan = 11;
inline constexpr std::uint8_t kLightRed = 12;

/// The attribute the console starts in: it stands for the terminal's own
/// colours, since a terminal cannot report the attribute under the cursor.
inline constexpr std::uint8_t kStartAttr = kLightGrey;

/// Notes whether standard output and standard error are terminals.
void ConsoleSetup();

/// --quiet: from now on message lines go to standard error and nothing else
/// is written.
void ConsoleBeQuiet();

/// --quiet with /D: the debug lines were asked for, so every line of the run
/// from now on goes to standard error.
void ConsoleQuietShowsAll();

/// A help screen or the --version banner: the user asked for it, so it is
/// written to standard output as without --quiet.
void ConsoleEndQuiet();

bool ConsoleIsQuiet();

/// The line now begun, up to its line end, is a message line: a warning or
/// an error line, which a quiet run writes to standard error.
void ConsoleStartMessageLine();

/// ConsoleLine for a message line.
void ConsoleMessageLine(std::string_view head, std::string_view value = {},
                        std::string_view tail = {});

std::uint8_t ConsoleAttr();
void SetConsoleAttr(std::uint8_t attr);

/// Whole attribute: that foreground on black.
void SetWholeAttr(std::uint8_t colour);

/// Foreground only: the background is kept, blink cleared.
void SetForeground(std::uint8_t colour);

/// Writes one piece of text at the cursor, shown as UTF-8 (terminal_text.h).
void ConsoleWrite(std::string_view piece);

/// One whole line: `head`, `value` and `tail` as three pieces (the value is
/// text from outside the program, shown on its own), then a line end.
void ConsoleLine(std::string_view head, std::string_view value = {}, std::string_view tail = {});

/// A line of data the run was asked for (--list) on a terminal: standard
/// output whatever the routing, its three pieces each shown as UTF-8 or
/// code page 437 on its own account, in the attribute in force.
void ConsoleDataLine(std::string_view first, std::string_view second, std::string_view third);

/// A double quote, the entry name and a double quote, padded with blanks to
/// the name column (kNameColumn bytes). The name is a piece of its own, shown
/// as UTF-8 or code page 437 on its own account; quotes and padding are
/// fixed text around it.
void ConsoleWriteNameColumn(std::string_view name);

/// A number in decimal, a minus sign first when negative.
void ConsoleWriteNumber(std::int64_t value);

void ConsoleLineEnd();

/// A bare carriage return: the cursor back to the start of its line.
void ConsoleCarriageReturn();

void ConsoleClear();

/// Ends the run as the break key does when a break is pending and checked:
/// at every console write, also one that a quiet run drops, and between the
/// reads of a long count or skip.
void ActOnPendingBreak();

/// Puts the terminal's own colours back on each stream where a colour was
/// drawn; used by the exit routine, the runtime error line and the break. No
/// break check.
void ConsoleResetColours();

/// The SGR sequence that draws an attribute.
std::string SgrFor(std::uint8_t attr);
