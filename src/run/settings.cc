/*
 * Holds the run's shared state; Argument(1) reads gArguments[0], Argument(0) is empty.
 */
#include "run/settings.h"

Settings gSettings;
std::vector<std::string> gArguments;

std::string_view Argument(std::size_t i) {
  if (i < 1 || i > gArguments.size()) return {};
  return gArguments[i - 1];
}
