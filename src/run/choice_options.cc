#include "run/choice_options.h"

#include <charconv>

#include "run/run_control.h"

namespace {

constexpr std::string_view kSet = "--set";
constexpr std::string_view kMatch = "--match";
constexpr std::string_view kMaxLength = "--max-length";
constexpr std::string_view kFresh = "--fresh";

// A count of characters or taglines: decimal digits only, no sign, no
// blanks, at most 2^32 - 1.
bool ReadCount(std::string_view text, std::uint32_t* value) {
  // An unsigned from_chars takes neither a sign nor a blank; it stores what
  // it read of a text that holds more, so the value is taken only whole.
  std::uint32_t read = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), read);
  if (error != std::errc() || end != text.data() + text.size()) return false;
  *value = read;
  return true;
}

}  // namespace

bool TakesChoiceValue(std::string_view arg) {
  return arg == kSet || arg == kMatch || arg == kMaxLength || arg == kFresh;
}

ChoiceDecoding DecodeChoiceOption(const std::vector<std::string>& args, std::size_t i,
                                  ChoiceSettings& choice) {
  std::string_view arg = args[i - 1];
  if (arg == "--fair") {
    choice.Fair = true;
  } else if (arg == "--pick") {
    choice.Pick = true;
  } else if (arg == "--list") {
    choice.List = true;
  } else if (!TakesChoiceValue(arg)) {
    return ChoiceDecoding::NotChoice;
  } else if (i >= args.size()) {
    return ChoiceDecoding::Refused;
  } else if (arg == kSet) {
    choice.Sets.push_back(args[i]);
  } else if (arg == kMatch) {
    choice.Matches.push_back(args[i]);
  } else if (arg == kMaxLength) {
    if (!ReadCount(args[i], &choice.MaxLength)) return ChoiceDecoding::Refused;
    choice.LengthLimited = true;
  } else {
    if (!ReadCount(args[i], &choice.FreshCount)) return ChoiceDecoding::Refused;
    choice.Fresh = true;
  }
  return ChoiceDecoding::Taken;
}

void RefuseChoiceValue(std::size_t i) {
  std::string option(Argument(i));
  if (i >= gArguments.size()) FailWith(option + " needs a value");
  FailWith(option + " needs a number, not \"", Argument(i + 1), "\"");
}
