// Run control: the entry point's work and the only regular ways out.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "build/posix_failure.h"

/// Starts the console, writes the banner, chooses what the run does and does
/// it. Never returns: every run ends in ExitProgram, a runtime error or a
/// break.
[[noreturn]] void RunProgram(int argc, char** argv);

/// Puts the saved console attribute back, releases the entry table and ends
/// the process with `status`.
[[noreturn]] void ExitProgram(std::uint8_t status);

/// Writes "*** <message> (ERR) ***" in light red and ends with status 255.
/// The message is `message`, `value` and `tail` one after the other; `value`
/// is text from outside the program (a path) and is shown on its own.
[[noreturn]] void FailWith(std::string_view message, std::string_view value = {},
                           std::string_view tail = {});

/// FailWith for a message of more pieces, each shown on its own.
[[noreturn]] void FailWithPieces(std::initializer_list<std::string_view> pieces);

/// FailWith for a failed operation on the file `file`: after the error line
/// comes "<program>: <file>: <the system's text>" on standard error, for the
/// failure behind the file result taken last (LastFileFailure).
[[noreturn]] void FailWithFileFailure(std::string_view file, std::string_view message,
                                      std::string_view value = {}, std::string_view tail = {});

/// Writes "Nothing to do. For help run "QUIP /?"" in cyan and ends with 0.
[[noreturn]] void ExitNothingToDo();

/// Ends the run at once with the runtime error line for an input or output
/// failure that the program does not test for, followed on standard error
/// by "<program>: <file>: <the system's text>" for `failure` ("<program>:
/// <text>" when its file is not known); the exit status is the error
/// number's lowest 8 bits. The colour is reset first on a terminal; the
/// entry table is not released.
[[noreturn]] void RuntimeErrorExit(int number, std::uint32_t place, const OsFailure& failure);

/// Writes the banner line in the colour in force.
void WriteBanner();
