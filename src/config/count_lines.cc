#include "config/count_lines.h"

#include <limits>

#include "build/error_numbers.h"
#include "files/file_result.h"
#include "files/text_file.h"

namespace {

// Made at its first use, so that a run that counts nothing (a draw) never
// touches its memory: every page touched costs a page fault.
TextFile& CountedFile() {
  static TextFile file;
  return file;
}

}  // namespace

std::int32_t CountLines(std::string_view fileName) {
  if (fileName.empty()) SetFileResult(kFileNotFound);
  CheckFileResult();
  TextFile& file = CountedFile();
  OpenTextRead(file, fileName);
  CheckFileResult();
  std::uint64_t count = SkipLines(file, std::numeric_limits<std::int32_t>::max());
  CheckFileResult();
  CloseText(file);
  CheckFileResult();
  return static_cast<std::int32_t>(count);
}
