// The lines of a text file that hold at least one byte, read in batches as
// spans of its buffer: for reading a large file whose lines are only looked
// at. No line is copied, and one scan lists many lines at once, where
// ReadLine starts a scan at every line. The line rules are ReadLine's
// (text_file.h); a line that runs on past the bytes buffered is read by
// ReadLine itself.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "files/line_scan.h"
#include "files/text_charset.h"
#include "files/text_file.h"

/// Lines handed out at once, at most.
inline constexpr std::size_t kLineBatch = 1024;

/// A line that runs on past the bytes buffered is read with this capacity:
/// a line of this many bytes may be longer. Every other line is whole.
inline constexpr std::size_t kLongLineBytes = kTextBufferSize;

struct LineBatch {
  const char* Base = nullptr;  // what the spans count from
  LineSpan Lines[kLineBatch];
  std::size_t Count = 0;  // 0 when the data is used up
  std::string Spill;      // a line that ReadLine read
};

/// The next lines of a file open for reading that hold at least one byte,
/// in order; empty lines are passed over. With a filter, only those that may
/// be in its set, and the few that ReadLine reads. They stay valid until the
/// file is read again. With a judge, every byte of data passed is judged for
/// the file's character set (text_charset.h) in the same pass, a line of
/// kLongLineBytes or more by what is read of it.
void ReadLineBatch(TextFile& file, LineBatch& batch, const LineFilter* filter = nullptr,
                   CharsetJudge* judge = nullptr);

/// Line `i` of the batch.
inline std::string_view BatchLine(const LineBatch& batch, std::size_t i) {
  return {batch.Base + batch.Lines[i].Start, batch.Lines[i].Length};
}
