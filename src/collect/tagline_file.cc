#include "collect/tagline_file.h"

#include "files/append_lines.h"
#include "files/file_exists.h"
#include "files/file_result.h"
#include "files/line_views.h"
#include "files/text_file.h"
#include "run/run_control.h"

namespace {

void NoteLinesOfFile(TextFile& appended, Candidates& candidates) {
  // Made at their first use: their buffers are large.
  static TextFile file;
  static LineBatch batch;
  OpenTextReadAppended(file, appended);
  CheckFileResult();
  for (;;) {
    ReadLineBatch(file, batch, &candidates.Filter);
    if (batch.Count == 0) break;
    NoteFileLines(candidates, batch);
  }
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
  OpenTextAppend(file, path, true);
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
