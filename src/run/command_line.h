// The command line: switches set the settings, commands end the run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "run/settings.h"

enum class CommandKind : std::uint8_t {
  None,
  Help,
  Compile,
  Update,
  RefuseAt,
  Version,
  Collect,
  RefuseValue,  // an option of the draw whose value is missing or no number
  RefuseCharset
};

/// The command that ended the decoding, if any.
struct DecodedCommand {
  CommandKind Kind = CommandKind::None;
  std::uint8_t HelpScreen = 0;  // Help: 0 general, 1 compilation, 2 structure
  std::size_t Position = 0;     // Compile, Update, Collect and the refusals: the argument
};

/// Decodes the arguments in order into `settings` and stops at the first
/// command. Only an argument's first four bytes are looked at; the value
/// that /A, /AC and /O take is only a value and is not decoded again. The
/// whole arguments "--help" and "--version" are the long options every Linux
/// user tries first; the whole argument "--collect" is a command, and every
/// argument after it is its tagline file and messages. The options of the
/// draw (choice_options.h) are whole arguments too; a missing or invalid
/// value ends the decoding as a refusal. The whole argument "--charset"
/// takes the next as its value: "cp437", "utf-8" or "keep"; any other value
/// ends the decoding as a refusal (RefuseCharset).
DecodedCommand DecodeArguments(const std::vector<std::string>& args, Settings& settings);

/// True when the whole argument "--quiet" or "-q" stands anywhere on the
/// command line, also after a command, other than as the value of /A, /AC,
/// /O, /C, /U, --charset or an option of the draw, or among the names after
/// --collect. It must be known before the banner is written, so it is
/// looked for on its own, ahead of the decoding.
bool QuietRequested(const std::vector<std::string>& args);

/// Decodes the process arguments and runs the command that ends the run, if
/// any; then, unless /A named the configuration, sets ConfigPath from the
/// search for QUIP.CFG along "." and PATH (QUIP.CFG itself when it is found
/// nowhere). Returns with the break check set to DebugMode.
void ParseCommandLine();
