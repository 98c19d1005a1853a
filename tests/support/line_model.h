// The line rules of the program's text files, written as plainly as they
// can be, one byte at a time, for the unit tests and the fuzz targets to
// hold the real reader and scanners against: CR, CR LF and a lone LF each
// end a line; a Ctrl-Z or the end of the bytes ends the data; a last line
// without a line end is a line when it holds a byte; a line read with a
// capacity keeps its first capacity-many bytes; a UTF-8 byte-order mark as
// the file's first three bytes is no part of its first line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "files/line_scan.h"

// The fuzz targets keep the model out of the coverage that guides them: it
// is not what is explored, and walking large inputs byte by byte is slow.
#if defined(QUIP_FUZZING)
#define LINE_MODEL_FN __attribute__((noinline, no_sanitize("coverage")))
#else
#define LINE_MODEL_FN
#endif

namespace model {

/// Every line of the data, each cut to `capacity` bytes.
LINE_MODEL_FN inline std::vector<std::string> SplitLines(std::string_view data,
                                                         std::size_t capacity = std::string::npos) {
  std::vector<std::string> lines;
  if (data.starts_with("\xEF\xBB\xBF")) data.remove_prefix(3);
  std::size_t start = 0;  // where the line being looked at began
  std::size_t i = 0;
  for (; i < data.size(); ++i) {
    auto b = static_cast<unsigned char>(data[i]);
    if (b == kEndOfFileMark) break;
    if (b != kCarriageReturn && b != kLineFeed) continue;
    lines.emplace_back(data.substr(start, std::min(i - start, capacity)));
    if (b == kCarriageReturn && i + 1 < data.size() && data[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (i > start) lines.emplace_back(data.substr(start, std::min(i - start, capacity)));
  return lines;
}

/// What FindLineByte must give: the first CR, LF or Ctrl-Z, or n.
LINE_MODEL_FN inline std::size_t FindLineByte(const unsigned char* p, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i)
    if (p[i] == kCarriageReturn || p[i] == kLineFeed || p[i] == kEndOfFileMark) return i;
  return n;
}

/// What ScanLineEnds must give for the same bytes and count.
LINE_MODEL_FN inline LineEndScan ScanLineEnds(const unsigned char* p, std::size_t n,
                                              std::uint64_t want) {
  LineEndScan scan;
  std::size_t i = 0;
  while (i < n) {
    unsigned char b = p[i];
    if (b == kEndOfFileMark) {
      scan.Offset = i;
      scan.DataEnded = true;
      return scan;
    }
    ++i;
    if (b != kCarriageReturn && b != kLineFeed) continue;
    if (b == kCarriageReturn && i < n && p[i] == kLineFeed) ++i;
    if (++scan.Found == want) {
      scan.Offset = i;
      scan.CrAtEnd = i == n && p[n - 1] == kCarriageReturn;
      return scan;
    }
  }
  scan.Offset = n;
  scan.CrAtEnd = n > 0 && p[n - 1] == kCarriageReturn;
  return scan;
}

/// What ListLines must give for the whole of the data: the lines that hold
/// a byte and end with a CR, an LF or the first Ctrl-Z, where it stopped,
/// and whether a Ctrl-Z stopped it.
struct ListedLines {
  std::vector<std::string> Lines;
  std::size_t Consumed = 0;
  bool DataEnded = false;
};

LINE_MODEL_FN inline ListedLines ListLines(std::string_view data) {
  ListedLines listed;
  std::size_t start = 0;
  for (std::size_t i = 0; i < data.size(); ++i) {
    auto b = static_cast<unsigned char>(data[i]);
    if (b == kEndOfFileMark) {
      if (i > start) listed.Lines.emplace_back(data.substr(start, i - start));
      listed.Consumed = i;
      listed.DataEnded = true;
      return listed;
    }
    if (b != kCarriageReturn && b != kLineFeed) continue;
    if (i > start) listed.Lines.emplace_back(data.substr(start, i - start));
    if (b == kCarriageReturn && i + 1 < data.size() && data[i + 1] == '\n') ++i;
    start = i + 1;
  }
  listed.Consumed = start;
  return listed;
}

/// A reader over whole lines: what ReadLine, SkipLines and TextAtEnd must
/// give, in any order of calls.
class LineReader {
 public:
  explicit LineReader(std::vector<std::string> lines) : lines_(std::move(lines)) {}

  LINE_MODEL_FN std::string ReadLine(std::size_t capacity) {
    if (next_ == lines_.size()) return {};
    return lines_[next_++].substr(0, capacity);
  }

  LINE_MODEL_FN std::uint64_t SkipLines(std::uint64_t count) {
    std::uint64_t left = lines_.size() - next_;
    std::uint64_t skipped = count < left ? count : left;
    next_ += static_cast<std::size_t>(skipped);
    return skipped;
  }

  bool AtEnd() const { return next_ == lines_.size(); }

 private:
  std::vector<std::string> lines_;
  std::size_t next_ = 0;
};

}  // namespace model
