// Shared pieces of the end-to-end tests of the commands /C, /U and the help
// screens: a fresh directory per test, a run of the program under test in
// it, and the texts that the console lines are built from.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "support/identities.h"
#include "support/process.h"
#include "support/temp_dir.h"

/// The parts, one after the other. (Joining with std::string's operator+
/// draws false -Wrestrict warnings from g++ 12 at -O2.)
template <class... Parts>
std::string Cat(const Parts&... parts) {
  std::string text;
  (text.append(std::string_view(parts)), ...);
  return text;
}

/// " ──>" as the console shows it: byte 196 rendered as U+2500.
inline constexpr std::string_view kArrow = " \xE2\x94\x80\xE2\x94\x80>";

/// A double quote, the name and a double quote, padded with blanks to the
/// 33-byte column in which the compiler and the update show names.
inline std::string QuotedColumn(std::string_view name) {
  std::string quoted = Cat("\"", name, "\"");
  if (quoted.size() < 33) quoted.append(33 - quoted.size(), ' ');
  return quoted;
}

/// Each text followed by the console's line end.
inline std::string ConsoleLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

/// Lines of a text file, each followed by `lineEnd`.
inline std::string TextLines(const std::vector<std::string>& lines,
                             std::string_view lineEnd = "\r\n") {
  std::string text;
  for (const std::string& line : lines) {
    text += line;
    text += lineEnd;
  }
  return text;
}

/// A tagline file of `count` distinct CR LF lines.
inline std::string NumberedLines(int count, std::string_view lineEnd = "\r\n") {
  std::string text;
  for (int i = 1; i <= count; ++i) {
    text += Cat("tagline ", std::to_string(i));
    text += lineEnd;
  }
  return text;
}

/// The runtime error line of the build, with its place as a pattern.
inline std::regex RuntimeErrorPattern(const ProgramIdentity& id, int number) {
  if (id.IsDos) {
    char digits[8];
    std::snprintf(digits, sizeof digits, "%03d", number);
    return std::regex(Cat("Runtime error ", digits, " at [0-9A-Fa-f]{4}:[0-9A-Fa-f]{4}\\.\n"));
  }
  return std::regex(Cat("Runtime error ", std::to_string(number), " at [0-9A-Fa-f]{8}\\.\n"));
}

/// Checks a run that ended with a runtime error: `before` is what standard
/// output holds ahead of it (QUIP writes the line there, QUIP2 to standard
/// error), and the status is the error number.
inline void ExpectRuntimeErrorAfter(const ProgramIdentity& id, const RunResult& run,
                                    const std::string& before, int number) {
  EXPECT_EQ(run.Status, number);
  std::regex line = RuntimeErrorPattern(id, number);
  if (id.IsDos) {
    ASSERT_GE(run.Out.size(), before.size()) << run.Out;
    EXPECT_EQ(run.Out.substr(0, before.size()), before);
    EXPECT_TRUE(std::regex_match(run.Out.substr(before.size()), line))
        << run.Out.substr(before.size());
    EXPECT_EQ(run.Err, "");
  } else {
    EXPECT_EQ(run.Out, before);
    EXPECT_TRUE(std::regex_match(run.Err, line)) << run.Err;
  }
}

/// One of the two programs, run in a fresh directory of its own.
class CommandTest : public testing::TestWithParam<ProgramIdentity> {
 protected:
  RunResult Run(const std::vector<std::string>& args, RunOptions options = {}) const {
    options.Cwd = Dir.Path;
    return RunProcess(GetParam().Binary, args, options);
  }

  /// The start-up banner with its line end, which every run writes first.
  std::string Banner() const { return std::string(GetParam().Banner) + "\n"; }

  TempDir Dir;
};
