#include "files/line_views.h"

void ReadLineBatch(TextFile& file, LineBatch& batch, const LineFilter* filter,
                   CharsetJudge* judge) {
  batch.Count = 0;
  // At the end of the buffer TextAtEnd reads the next bytes: no line handed
  // out before is needed by then.
  while (batch.Count == 0 && !TextAtEnd(file)) {
    const unsigned char* here = file.Buffer + file.Io.Pos;
    LineList list = ListLines(here, file.Io.Len - file.Io.Pos, batch.Lines, kLineBatch, filter);
    file.Io.Pos += list.Consumed;
    batch.Base = reinterpret_cast<const char*>(here);
    batch.Count = list.Count;
    // The scan saw whether the bytes hold any that is not ASCII: only
    // those that do need the judge, so a large file of ASCII costs it
    // nothing.
    if (judge != nullptr && list.HighBytes) JudgeBytes(*judge, {batch.Base, list.Consumed});
    if (list.Count > 0 || list.Consumed > 0 || list.DataEnded) continue;
    // No line end among the bytes buffered: the line runs on past them.
    batch.Spill = ReadLine(file, kLongLineBytes);
    if (judge != nullptr) JudgeBytes(*judge, batch.Spill, batch.Spill.size() == kLongLineBytes);
    batch.Base = batch.Spill.data();
    batch.Lines[0] = {0, static_cast<std::uint32_t>(batch.Spill.size())};
    batch.Count = batch.Spill.empty() ? 0 : 1;
  }
}
