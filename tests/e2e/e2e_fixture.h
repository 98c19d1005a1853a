// A temporary directory in which one of the programs runs: the compiled
// configuration is written there as raw 111-byte records, and the program
// runs with the directory as its current directory and a PATH the test sets.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "support/identities.h"
#include "support/process.h"
#include "support/records.h"
#include "support/temp_dir.h"

/// A PATH without any compiled configuration on it (RunOptions' default).
inline const std::string kPlainPath = "/usr/bin:/bin";

/// The full path with symbolic links and "." / ".." resolved; empty when
/// the path does not exist.
inline std::string CanonicalPath(const std::string& path) {
  char* resolved = realpath(path.c_str(), nullptr);
  if (resolved == nullptr) return {};
  std::string result(resolved);
  free(resolved);
  return result;
}

struct RunDir : TempDir {
  /// Writes the records, joined in order, as `name`; returns its full path.
  std::string WriteConfig(std::initializer_list<std::string> records,
                          std::string_view name = "QUIP.CFG") const {
    std::string bytes;
    for (const std::string& record : records) bytes += record;
    return Write(name, bytes);
  }

  /// The usual set-up: QUIP.CFG with one entry naming `tagFile` with
  /// `quantity`, and that tagline file holding `taglines`.
  void OneSet(std::string_view taglines, std::int32_t quantity,
              std::string_view tagFile = "tags.txt") const {
    Write(tagFile, taglines);
    WriteConfig({EntryRecord("Tags", tagFile, quantity)});
  }

  /// Runs the program with this directory as its current directory.
  RunResult Run(const ProgramIdentity& id, const std::vector<std::string>& args,
                RunOptions options = {}) const {
    options.Cwd = Path;
    return RunProcess(id.Binary, args, options);
  }

  /// Lets uid 65534 enter the directory and create files in it.
  void OpenToAll() const { chmod(Path.c_str(), 0777); }

  /// How the search reports the QUIP.CFG of this directory when it is the
  /// current directory: the bare name in QUIP, the full path in QUIP2.
  std::string ConfigFoundHere(const ProgramIdentity& id) const {
    return id.IsDos ? std::string("QUIP.CFG") : CanonicalPath(Path) + "/QUIP.CFG";
  }
};

/// Standard output (not a terminal) of a run that wrote `lines` after the banner.
inline std::string Screen(const ProgramIdentity& id,
                          std::initializer_list<std::string_view> lines) {
  std::string out = std::string(id.Banner) + "\n";
  for (std::string_view line : lines) {
    out += line;
    out += '\n';
  }
  return out;
}

inline std::string ErrorLine(std::string_view message) {
  return "*** " + std::string(message) + " (ERR) ***";
}

/// Lines ended with CR LF, as the programs write them to a message.
inline std::string CrLf(std::initializer_list<std::string_view> lines) {
  std::string out;
  for (std::string_view line : lines) {
    out += line;
    out += "\r\n";
  }
  return out;
}

/// Checks the end of a run by the runtime error line with `number`: QUIP
/// writes it to standard output after `before`, QUIP2 to standard error.
/// `lineEnd` is "\r\n" where standard output is a terminal.
inline void ExpectRuntimeError(const ProgramIdentity& id, const RunResult& run, int number,
                               const std::string& before, const std::string& lineEnd = "\n") {
  EXPECT_EQ(run.Status, number);
  char digits[8];
  if (id.IsDos) {
    std::snprintf(digits, sizeof digits, "%03d", number);
    ASSERT_TRUE(run.Out.starts_with(before)) << run.Out;
    std::string line = run.Out.substr(before.size());
    EXPECT_TRUE(
        std::regex_match(line, std::regex(std::string("Runtime error ") + digits +
                                          " at [0-9A-Fa-f]{4}:[0-9A-Fa-f]{4}\\." + lineEnd)))
        << line;
    EXPECT_EQ(run.Err, "");
  } else {
    std::snprintf(digits, sizeof digits, "%d", number);
    EXPECT_EQ(run.Out, before);
    EXPECT_TRUE(std::regex_match(
        run.Err, std::regex(std::string("Runtime error ") + digits + " at [0-9A-Fa-f]{8}\\.\n")))
        << run.Err;
  }
}
