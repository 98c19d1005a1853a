/*
 * Cuts before padding, so the fill count never drops below zero.
 */
#include "run/pad_right.h"

std::string PadRight(std::string_view source, std::uint8_t length, char fill) {
  std::string result(source.substr(0, length));
  result.append(length - result.size(), fill);
  return result;
}
