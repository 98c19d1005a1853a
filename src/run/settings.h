// The settings of the run: given their defaults at start-up, changed only by
// the command line, read by everyone.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "files/text_charset.h"

/// The compiled configuration looked for when none is named.
inline constexpr std::string_view kDefaultConfig = "QUIP.CFG";

/// What the long options of the draw ask for (--set, --fair, --match,
/// --max-length, --fresh, --pick, --list). All off: the plain draw.
struct ChoiceSettings {
  std::vector<std::string> Sets;     // --set: only the sets of these names
  bool Fair = false;                 // --fair: each tagline equally likely
  std::vector<std::string> Matches;  // --match: texts every tagline holds
  bool LengthLimited = false;        // --max-length given
  std::uint32_t MaxLength = 0;       //   its characters
  bool Fresh = false;                // --fresh given
  std::uint32_t FreshCount = 0;      //   how many recent taglines are not drawn
  bool Pick = false;                 // --pick: the user takes it on the terminal
  bool List = false;                 // --list: list, do not draw
};

/// What --charset says: nothing (the message's character set is judged from
/// its bytes), the message's character set, or that the tagline goes in as
/// it is.
enum class CharsetChoice : std::uint8_t { Judged, Cp437, Utf8, Keep };

struct Settings {
  std::string ConfigPath;        // the compiled configuration to use
  bool ConfigPathGiven = false;  // /A set ConfigPath: QUIP.CFG is not looked for
  std::string OutputPath;        // the output file; empty names no file
  std::uint8_t CreditMode = 0;   // 0 credit line after the tagline, 1 before, 2 none
  bool UsePeriods = false;       // "... " in front of the tagline in the file
  bool CreateOutput = false;     // create the output file when it is missing
  bool DebugMode = false;        // write the debug lines
  ChoiceSettings Choice;         // the long options of the draw
  CharsetChoice Charset = CharsetChoice::Judged;  // --charset
};

extern Settings gSettings;

/// The process arguments, numbered from 1 as the shell passed them.
extern std::vector<std::string> gArguments;

/// The character set a tagline is written in, into a text whose own was
/// judged `judged`: the one --charset names, else `judged`; not known (the
/// bytes as they are) with --charset keep.
Charset CharsetToWrite(Charset judged);

/// Argument i, or the empty string past the last one.
std::string_view Argument(std::size_t i);
