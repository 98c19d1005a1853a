#include "collect/tagline_file.h"

#include "files/append_lines.h"
#include "files/file_exists.h"
#include "files/file_result.h"
#include "files/line_views.h"
#include "files/text_file.h"
#include "run/run_control.h"
#include "run/settings.h"

namespace {

// Notes the candidates the file holds, and judges its character set in the
// same pass.
Charset NoteLinesOfFile(TextFile& appended, Candidates& candidates) {
  // Made at their first use: their buffers are large.
  static TextFile file;
  static LineBatch batch;
  OpenTextReadAppended(file, appended);
  CheckFileResult();
  CharsetJudge judge;
  for (;;) {
    ReadLineBatch(file, batch, &candidates.Filter, &judge);
    if (batch.Count == 0) break;
    NoteFileLines(candidates, batch);
  }
  CheckFileResult();
  CloseText(file);
  CheckFileResult();
  return JudgedCharset(judge);
}

}  // namespace

Collected AppendNewTaglines(std::string_view path, Candidates& candidates) {
  // A FIFO would hold the run until a reader came, and a device has no
  // lines to compare with.
  if (NameExists(path) && !FileExists(path))
    FailWith("tagline file \"", path, "\" is not a regular file");
  static TextFile file;
  CreateMissingText(file, path);
  OpenTextAppend(file, path, true);
  if (TakeFileResult() != 0)
    FailWithFileFailure(path, "could not open tagline file \"", path, "\"");
  Charset judged = NoteLinesOfFile(file, candidates);
  Collected collected =
      CollectedFor(candidates, CharsetToWrite(judged == Charset::Unknown ? Charset::Utf8 : judged));
  // The lines go on lines of their own, never onto the file's last one.
  if (!collected.Added.empty() && AppendContinuesLine(file)) WriteLineEnd(file);
  for (const std::string& line : collected.Added) WriteLine(file, line);
  if (FinishAppend(file) != 0)
    FailWithFileFailure(path, "could not write to tagline file \"", path, "\"");
  return collected;
}
