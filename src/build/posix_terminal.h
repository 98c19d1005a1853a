// The user's terminal (/dev/tty) for an interactive choice, which works
// whatever standard input and output are (an editor's hook has neither on
// the terminal).
//
// While the choice waits for keys the terminal is in raw mode: each key is
// read as it is pressed, nothing is echoed, and no key is turned into a
// signal (Ctrl-C, Ctrl-Z and Ctrl-\ arrive as bytes), so that the break of
// the choice is the program's own and no other process of the terminal is
// stopped or interrupted. Output keeps the terminal's own line ends. The
// modes are put back on every way out: the end of the choice, the end of
// the process (EndProcess), and any signal whose default action would end
// or stop the process meanwhile.
#pragma once

#include <cstddef>
#include <string_view>

/// Opens the process's controlling terminal; false when it has none.
bool OsOpenTerminal();

/// Raw mode, as above, until OsTerminalCooked. False when the terminal's
/// modes cannot be had.
bool OsTerminalRaw();

/// Puts the modes found by OsTerminalRaw back, and the signals' actions.
/// Nothing when the terminal is not in raw mode. Safe at any point of the
/// process's end.
void OsTerminalCooked();

/// Writes the bytes to the terminal; a failed write is dropped.
void OsTerminalWrite(std::string_view bytes);

/// Waits for keys and reads up to `room` bytes of them; 0 when a signal
/// that was handled interrupted the wait, or the terminal has gone (then
/// `*gone` is set).
std::size_t OsTerminalReadKeys(char* buffer, std::size_t room, bool* gone);

/// True when more bytes are waiting to be read at once.
bool OsTerminalHasMoreKeys();

/// Sends the break (SIGINT) to the process itself.
void OsRaiseBreak();
