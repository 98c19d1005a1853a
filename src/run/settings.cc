/*
 * Holds the run's settings and arguments and answers lookups on them.
 */
#include "run/settings.h"

Settings gSettings;
std::vector<std::string> gArguments;

std::string_view Argument(std::size_t i) {
  // Numbering starts at 1; 0 is refused before i - 1 could wrap around.
  if (i < 1 || i > gArguments.size()) return {};
  return gArguments[i - 1];
}

Charset CharsetToWrite(Charset judged) {
  switch (gSettings.Charset) {
    case CharsetChoice::Cp437: return Charset::Cp437;
    case CharsetChoice::Utf8: return Charset::Utf8;
    case CharsetChoice::Keep: return Charset::Unknown;
    case CharsetChoice::Judged: break;
  }
  return judged;
}
