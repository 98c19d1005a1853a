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

// What the parts of the file, read at once, each found.
struct PartNotes {
  const Candidates* Notes = nullptr;
  std::vector<std::vector<bool>> Present;  // by part
};

void NotePart(TextFile& part, int index, void* data) {
  auto* notes = static_cast<PartNotes*>(data);
  std::vector<bool>& present = notes->Present[static_cast<std::size_t>(index)];
  std::unique_ptr<LineBatch> batch(new LineBatch);  // its spans as they come
  for (;;) {
    ReadLineBatch(part, *batch, &notes->Notes->Filter);
    if (batch->Count == 0) break;
    NoteFileLines(*notes->Notes, *batch, present);
  }
}

void NoteLinesOfFile(TextFile& appended, Candidates& candidates) {
  // Made at its first use: its buffer is large.
  static TextFile file;
  OpenTextReadAppended(file, appended);
  CheckFileResult();
  int parts = TextPartsWorth(file);
  PartNotes notes;
  notes.Notes = &candidates;
  notes.Present.assign(static_cast<std::size_t>(parts),
                       std::vector<bool>(candidates.Found.size(), false));
  int read = ReadTextInParts(file, parts, NotePart, &notes);
  CheckFileResult();
  for (int i = 0; i < read; ++i) {
    const std::vector<bool>& present = notes.Present[static_cast<std::size_t>(i)];
    for (std::size_t k = 0; k < present.size(); ++k)
      if (present[k]) candidates.Present[k] = true;
  }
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
  if (TakeFileResult() != 0) FailWith("could not open tagline file \"", path, "\"");
  NoteLinesOfFile(file, candidates);
  // The lines go on lines of their own, never onto the file's last one.
  bool any = false;
  for (std::size_t i = 0; i < candidates.Found.size(); ++i) {
    if (candidates.Present[i]) continue;
    if (!any && AppendContinuesLine(file)) WriteLineEnd(file);
    any = true;
    WriteLine(file, candidates.Found[i]);
  }
  if (FinishAppend(file) != 0) FailWith("could not write to tagline file \"", path, "\"");
}
