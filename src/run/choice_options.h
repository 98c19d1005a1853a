// The long options of the draw: --set, --fair, --match, --max-length,
// --fresh, --pick and --list. Each is a whole argument; --set, --match,
// --max-length and --fresh take the next argument as their value, which is
// only ever a value.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "run/settings.h"

/// True for the whole arguments --set, --match, --max-length and --fresh.
bool TakesChoiceValue(std::string_view arg);

enum class ChoiceDecoding : std::uint8_t {
  NotChoice,  // no option of the draw: decoded as any other argument
  Taken,      // set in the settings, with its value if it takes one
  Refused     // a value that is missing or not a number
};

/// Decodes argument i (from 1) of `args` when it is an option of the draw.
ChoiceDecoding DecodeChoiceOption(const std::vector<std::string>& args, std::size_t i,
                                  ChoiceSettings& choice);

/// Ends the run through FailWith for the option at position i (from 1) of
/// the process arguments, whose value DecodeChoiceOption refused.
[[noreturn]] void RefuseChoiceValue(std::size_t i);
