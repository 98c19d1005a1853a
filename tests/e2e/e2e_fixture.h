// The one fixture of the end-to-end tests: a fresh directory in which one of
// the programs runs with a PATH the test sets, compiled configurations
// written there as raw 111-byte records, and the texts that console lines
// and message files are built from.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "support/identities.h"
#include "support/process.h"
#include "support/records.h"
#include "support/temp_dir.h"

/// A PATH without any compiled configuration on it (RunOptions' default).
inline const std::string kPlainPath = "/usr/bin:/bin";

/// The parts, one after the other. (Joining with std::string's operator+
/// draws false -Wrestrict warnings from g++ 12 at -O2.)
template <class... Parts>
std::string Cat(const Parts&... parts) {
  std::string text;
  (text.append(std::string_view(parts)), ...);
  return text;
}

/// The full path with symbolic links and "." / ".." resolved; empty when
/// the path does not exist.
inline std::string CanonicalPath(const std::string& path) {
  char* resolved = realpath(path.c_str(), nullptr);
  if (resolved == nullptr) return {};
  std::string result(resolved);
  free(resolved);
  return result;
}

/// The names in a directory (not recursive).
inline std::set<std::string> NamesIn(const std::string& dir) {
  std::set<std::string> names;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
    names.insert(entry.path().filename().string());
  return names;
}

/// Lines each followed by `lineEnd`: CR LF as the programs write a message,
/// "\n" as the console ends its lines.
inline std::string TextLines(const std::vector<std::string>& lines,
                             std::string_view lineEnd = "\r\n") {
  std::string text;
  for (const std::string& line : lines) {
    text += line;
    text += lineEnd;
  }
  return text;
}

/// A tagline file of `count` distinct lines.
inline std::string NumberedLines(int count, std::string_view lineEnd = "\r\n") {
  std::string text;
  for (int i = 1; i <= count; ++i) {
    text += Cat("tagline ", std::to_string(i));
    text += lineEnd;
  }
  return text;
}

/// Standard output (not a terminal) of a run that wrote `lines` after the banner.
inline std::string Screen(const ProgramIdentity& id, const std::vector<std::string>& lines) {
  return Cat(id.Banner, "\n", TextLines(lines, "\n"));
}

inline std::string ErrorLine(std::string_view message) {
  return Cat("*** ", message, " (ERR) ***");
}

/// The warning of /C and /U about a tagline file that holds no byte.
inline std::string NoTaglinesLine(std::string_view fileName) {
  return Cat("WARNING: tagline file \"", fileName, "\" holds no taglines");
}

/// The examples that end --help, for the program called `program`.
inline std::vector<std::string> LinuxExampleRows(std::string_view program) {
  const std::string indent(18, ' ');
  return {"",
          "<examples on Linux>",
          Cat("  ", program, " /AC ~/taglines/QUIP.CFG /P /M /O ~/msg.txt"),
          Cat(indent, "draw a tagline into the message ~/msg.txt"),
          Cat("  ", program, " -q /AC ~/taglines/QUIP.CFG /P /M /O /dev/stdout"),
          Cat(indent, "only the lines a message would get: a signature"),
          Cat("  ", program, " --collect ~/taglines/kept.tag ~/mail/saved.txt"),
          Cat(indent, "keep the new taglines of saved messages")};
}

/// The warning of /C, and of a draw that meets the set, about a tagline
/// file that does not exist.
inline std::string MissingFileLine(std::string_view fileName) {
  return Cat("WARNING: tagline file \"", fileName, "\" does not exist");
}

/// The lines of console text, without their line ends, in sorted order:
/// for lines whose order depends on the draw.
inline std::vector<std::string> SortedLines(std::string_view text) {
  std::vector<std::string> lines;
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    lines.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  std::sort(lines.begin(), lines.end());
  return lines;
}

/// The warning of a run with arguments whose compiled configuration is not
/// there; the status stays 0.
inline std::string ConfigNotFoundLine(std::string_view name) {
  return Cat("WARNING: compiled config \"", name, "\" not found");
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

/// The compiler's first and last console lines, without their line ends.
inline std::string CompilingLine(std::string_view input, std::string_view output) {
  return Cat("Compiling \"", input, "\"", kArrow, " \"", output, "\" ...");
}

inline std::string WritingLine(int count, std::string_view output) {
  return Cat("Writing ", std::to_string(count), " entries to \"", output, "\" ...");
}

/// What the update writes, each piece with the line end or carriage return
/// it is written with: its first line, the progress text of an entry (which
/// the next text written covers), an entry's change line, and the blank that
/// covers the last progress text.
inline std::string UpdatingLine(std::string_view path) { return Cat("Updating \"", path, "\"\n"); }

inline std::string Progress(std::string_view name) { return Cat(QuotedColumn(name), "\r"); }

inline std::string Change(std::string_view name, std::int32_t count) {
  return Cat(QuotedColumn(name), kArrow, std::to_string(count), "\n");
}

inline const std::string kClosingBlank = Cat(std::string(33, ' '), "\r");

/// The runtime error line of the build, with its place as a pattern.
/// `lineEnd` is "\r\n" where QUIP writes it to a terminal; QUIP2 writes it
/// to standard error, which is never one in the tests.
inline std::regex RuntimeErrorPattern(const ProgramIdentity& id, int number,
                                      std::string_view lineEnd = "\n") {
  char digits[8];
  if (id.IsDos) {
    std::snprintf(digits, sizeof digits, "%03d", number);
    return std::regex(
        Cat("Runtime error ", digits, " at [0-9A-Fa-f]{4}:[0-9A-Fa-f]{4}\\.", lineEnd));
  }
  return std::regex(Cat("Runtime error ", std::to_string(number), " at [0-9A-Fa-f]{8}\\.\n"));
}

/// The line after a failed file operation's line: "<program>: <file>:
/// <the system's text>" on standard error, `failure` being "<file>: <text>"
/// (or "<text>" where no file is known).
inline std::string FailureLine(std::string_view program, std::string_view failure) {
  return Cat(program, ": ", failure, "\n");
}

/// Checks that standard error holds the runtime error line for `number`,
/// then the failure line for `failure` (FailureLine).
inline void ExpectErrorStreamRuntimeError(const ProgramIdentity& id, const std::string& err,
                                          int number, std::string_view failure) {
  const std::string why = FailureLine(id.Name, failure);
  ASSERT_TRUE(err.ends_with(why)) << err;
  EXPECT_TRUE(
      std::regex_match(err.substr(0, err.size() - why.size()), RuntimeErrorPattern(id, number)))
      << err;
}

/// Checks a run that ended with the runtime error line for `number`: QUIP
/// writes the line to standard output, QUIP2 to standard error, and the
/// status is the error number; standard error then holds the failure line
/// for `failure` (FailureLine) of the program named `program` (the
/// identity's when empty). `before` is what standard output holds ahead of
/// the line; std::nullopt lets it hold anything.
inline void ExpectRuntimeError(const ProgramIdentity& id, const RunResult& run, int number,
                               const std::optional<std::string>& before, std::string_view failure,
                               std::string_view lineEnd = "\n", std::string_view program = {}) {
  EXPECT_EQ(run.Status, number);
  const std::string failureLine = FailureLine(program.empty() ? id.Name : program, failure);
  const std::string& stream = id.IsDos ? run.Out : run.Err;
  std::size_t start = 0;
  if (!before) {
    start = stream.rfind("Runtime error ");
    ASSERT_NE(start, std::string::npos) << stream;
  } else if (id.IsDos) {
    ASSERT_TRUE(run.Out.starts_with(*before)) << run.Out;
    start = before->size();
  } else {
    EXPECT_EQ(run.Out, *before);
  }
  std::string line = stream.substr(start);
  if (id.IsDos) {
    EXPECT_EQ(run.Err, failureLine);
  } else {
    // On standard error, after the runtime error line.
    ASSERT_TRUE(line.ends_with(failureLine)) << line;
    line.resize(line.size() - failureLine.size());
  }
  EXPECT_TRUE(std::regex_match(line, RuntimeErrorPattern(id, number, lineEnd))) << stream;
}

/// The reading end of a FIFO, opened before a program writes to it (the
/// programs open a FIFO without waiting for a reader, and give up on one
/// that has none). A thread of its own reads what comes up to the first end
/// that a writer leaves, as a real reader would: a writer that opened and
/// closed the FIFO before its lines would end it there.
class FifoReader {
 public:
  explicit FifoReader(const std::string& path)
      : path_(path), fd_(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)) {
    if (fd_ >= 0) thread_ = std::thread([this] { ReadToTheEnd(); });
  }
  FifoReader(const FifoReader&) = delete;
  FifoReader& operator=(const FifoReader&) = delete;
  ~FifoReader() {
    Finish();
    if (fd_ >= 0) close(fd_);
  }

  bool Opened() const { return fd_ >= 0; }

  /// What was read once the end came, after the run has ended. A writer
  /// that comes and goes now ends the read also where the run never opened
  /// the FIFO, which would otherwise wait 30 seconds for one.
  std::string Finish() {
    if (thread_.joinable()) {
      int writer = open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      if (writer >= 0) close(writer);
      thread_.join();
    }
    return got_;
  }

 private:
  void ReadToTheEnd() {
    // Until a writer has come, poll() waits: the FIFO is not at its end.
    for (;;) {
      struct pollfd ready = {fd_, POLLIN, 0};
      if (poll(&ready, 1, 30000) <= 0) return;
      char buffer[4096];
      ssize_t n = read(fd_, buffer, sizeof buffer);
      if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) return;
      if (n > 0) got_.append(buffer, static_cast<std::size_t>(n));
    }
  }

  std::string path_;
  int fd_;
  std::string got_;
  std::thread thread_;
};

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

/// One of the two programs, run in a fresh directory of its own.
class CommandTest : public testing::TestWithParam<ProgramIdentity> {
 protected:
  RunResult Run(const std::vector<std::string>& args, RunOptions options = {}) const {
    return Dir.Run(GetParam(), args, std::move(options));
  }

  /// The start-up banner with its line end, which every run writes first.
  std::string Banner() const { return std::string(GetParam().Banner) + "\n"; }

  RunDir Dir;
};
