#include "files/append_lines.h"

#include "files/file_exists.h"
#include "files/file_result.h"

void CreateMissingText(TextFile& file, std::string_view name) {
  // A FIFO or device is there already: there is nothing to create, and
  // opening and closing it would signal the end to a FIFO's reader.
  if (NameExists(name)) return;
  CreateText(file, name);
  CloseText(file);
}

void WriteLine(TextFile& file, std::string_view text) {
  WriteText(file, text);
  WriteLineEnd(file);
}

int FinishAppend(TextFile& file) {
  int written = TakeFileResult();
  // Closing writes out the buffer, and puts the file back when anything
  // failed, the writes before it included.
  CloseText(file);
  int closed = TakeFileResult();
  return written != 0 ? written : closed;
}
