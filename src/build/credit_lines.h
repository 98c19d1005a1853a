// The credit lines of the two programs. Each appends its own; both know
// both, since a message tagged by one is tagged for the other too.
#pragma once

#include <string_view>

inline constexpr std::string_view kDosCreditLine = "-=- Quipsmith v0.49";
inline constexpr std::string_view kOs2CreditLine = "-=- Quipsmith/2  v0.49";

/// The line without the blanks and tabs at its end, which editors add and
/// take away unseen: lines that differ only in them are the same line.
constexpr std::string_view WithoutTrailingBlanks(std::string_view line) {
  while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
  return line;
}

/// True when the line is either program's credit line (blanks and tabs at
/// its end aside).
constexpr bool IsCreditLine(std::string_view line) {
  line = WithoutTrailingBlanks(line);
  return line == kDosCreditLine || line == kOs2CreditLine;
}
