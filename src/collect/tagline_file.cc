#include "collect/tagline_file.h"

#include <memory>
#include <vector>

#include "files/append_lines.h"
#include "files/file_exists.h"
#include "files/file_result.h"
#include "files/line_views.h"
#include "files/text_file.h"
#include "files/text_parts.h"
#include "run/run_control.h"

namespace {

// A part notes the candidates it holds in its output, a byte for each.
void NotePart(TextFile& part, int, void* data, void* output) {
  const auto& candidates = *static_cast<const Candidates*>(data);
  std::vector<bool> present(candidates.Found.size(), false);
  std::unique_ptr<LineBatch> batch(new LineBatch);  // its spans as they come
  for (;;) {
    ReadLineBatch(part, *batch, &candidates.Filter);
    if (batch->Count == 0) break;
    NoteFileLines(candidates, *batch, present);
  }
  auto* found = static_cast<unsigned char*>(output);
  for (std::size_t k = 0; k < present.size(); ++k) found[k] = present[k] ? 1 : 0;
}

void JoinNotes(int, const void* output, void* data) {
  auto& candidates = *static_cast<Candidates*>(data);
  const auto* found = static_cast<const unsigned char*>(output);
  for (std::size_t k = 0; k < candidates.Present.size(); ++k)
    if (found[k] != 0) candidates.Present[k] = true;
}

void NoteLinesOfFile(TextFile& appended, Candidates& candidates) {
  // Made at its first use: its buffer is large.
  static TextFile file;
  OpenTextReadAppended(file, appended);
  CheckFileResult();
  ReadTextInParts(file, TextPartsWorth(file), candidates.Found.size(), NotePart, JoinNotes,
                  &candidates);
  CheckFileResult();
  CloseText(file);
  CheckFileResult();
}

}  // namespace

void AppendNewTaglines(std::string_view path, Candidates& candidates) {
  // A FIFO would hold the run until a reader came, and a device has no
  // lines to compare with.
  if (NameExists(path) && !FileExists(path))
    FailWith("tagline file \"", path, "\" is not a regular file");
  static TextFile file;
  CreateMissingText(file, path);
  OpenTextAppend(file, path);
  if (TakeFileResult() != 0)
    FailWithFileFailure(path, "could not open tagline file \"", path, "\"");
  NoteLinesOfFile(file, candidates);
  // The lines go on lines of their own, never onto the file's last one.
  bool any = false;
  for (std::size_t i = 0; i < candidates.Found.size(); ++i) {
    if (candidates.Present[i]) continue;
    if (!any && AppendContinuesLine(file)) WriteLineEnd(file);
    any = true;
    WriteLine(file, candidates.Found[i]);
  }
  if (FinishAppend(file) != 0)
    FailWithFileFailure(path, "could not write to tagline file \"", path, "\"");
}
