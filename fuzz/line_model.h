// The line rules of the program's text files, written as plainly as they
// can be, byte by byte, for the targets to compare the real reader with:
// CR, CR LF and a lone LF each end a line; a Ctrl-Z or the end of the bytes
// ends the data; a last line without a line end is a line when it holds a
// byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fuzz_support.h"

namespace fuzz {

inline constexpr unsigned char kModelCr = 13;
inline constexpr unsigned char kModelLf = 10;
inline constexpr unsigned char kModelSub = 26;

/// Every line of the data, whole.
FUZZ_MODEL inline std::vector<std::string> SplitLines(std::string_view data) {
  std::vector<std::string> lines;
  std::size_t start = 0;  // where the line being looked at began
  std::size_t i = 0;
  for (; i < data.size(); ++i) {
    auto b = static_cast<unsigned char>(data[i]);
    if (b == kModelSub) break;
    if (b != kModelCr && b != kModelLf) continue;
    lines.emplace_back(data.substr(start, i - start));
    if (b == kModelCr && i + 1 < data.size() && static_cast<unsigned char>(data[i + 1]) == kModelLf)
      ++i;
    start = i + 1;
  }
  if (i > start) lines.emplace_back(data.substr(start, i - start));
  return lines;
}

/// A reader over those lines: what ReadLine, SkipLines and TextAtEnd must
/// give.
class LineModel {
 public:
  explicit LineModel(std::vector<std::string> lines) : lines_(std::move(lines)) {}

  FUZZ_MODEL std::string ReadLine(std::size_t capacity) {
    if (next_ == lines_.size()) return {};
    return lines_[next_++].substr(0, capacity);
  }

  FUZZ_MODEL std::uint64_t SkipLines(std::uint64_t count) {
    std::uint64_t left = lines_.size() - next_;
    std::uint64_t skipped = count < left ? count : left;
    next_ += static_cast<std::size_t>(skipped);
    return skipped;
  }

  bool AtEnd() const { return next_ == lines_.size(); }
  std::size_t LineCount() const { return lines_.size(); }

 private:
  std::vector<std::string> lines_;
  std::size_t next_ = 0;
};

}  // namespace fuzz
