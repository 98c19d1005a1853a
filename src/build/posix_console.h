// The POSIX console layer: standard output as the console, and the break key.
#pragma once

#include <string>
#include <string_view>

/// Hands bytes to standard output before returning. A failed console write
/// is dropped: the console is never tested.
void ConsoleWriteBytes(std::string_view bytes);

/// Standard error, for the runtime error line of the OS/2 build.
void ErrorStreamWriteBytes(std::string_view bytes);

/// Discards keystrokes waiting on a terminal standard input.
void DiscardTerminalInput();

/// The break key is SIGINT. These set what a SIGINT does from now on.
void BreakIgnore();
void BreakRecordPending();  // a handler that only notes the press
void BreakRestoreInherited();
bool BreakWasPressed();

/// The value of the environment entry whose name is exactly `name` (names
/// are case-sensitive on POSIX); empty when there is none.
std::string EnvironmentValue(std::string_view name);

/// Called once at start-up: SIGPIPE and SIGXFSZ are ignored, so a write to a
/// closed pipe or past the file size limit fails (EPIPE, EFBIG) instead of
/// ending the process; the inherited SIGINT disposition is remembered.
void ProcessSetup();
