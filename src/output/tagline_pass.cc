#include "output/tagline_pass.h"

#include <string>
#include <vector>

#include "config/config_entry.h"
#include "config/missing_tagline_file.h"
#include "files/file_exists.h"
#include "files/file_result.h"
#include "files/home_name.h"
#include "files/line_scan.h"
#include "files/line_views.h"
#include "files/text_file.h"
#include "output/chosen_sets.h"
#include "output/tagline_cut.h"

namespace {

// Where the pass is. The lines of a batch lie in the file's buffer (or in
// Spill); every byte between them is a line end, counted as it is passed,
// so that a line's number is one more than the line ends before it.
struct Pass {
  std::size_t NextChosen = 0;  // the next of ChosenSlots() to open
  int Slot = 0;                // the set whose file is open; 0: none
  int Files = 0;
  LineSpan Lines[kLineBatch];
  const char* Base = nullptr;  // what the spans count from
  std::size_t Count = 0;
  std::size_t Next = 0;            // the next line of the batch
  const char* Counted = nullptr;   // bytes of the batch before it are counted
  const char* BatchEnd = nullptr;  // the batch's bytes end here
  std::uint64_t LineEnds = 0;
  std::uint64_t EndsAfterSpill = 0;  // the line end ReadLine took after Spill
  bool CrBefore = false;             // the last byte counted is a CR
  std::string Spill;                 // a line that runs on past the buffer
  std::string Cut;                   // the tagline of a line longer than one
};

// Made at their first use, so that a run without a pass never touches
// their pages; the file's buffer is large, so it is not on the stack.
TextFile& PassFile() {
  static TextFile file;
  return file;
}

Pass& ThePass() {
  static Pass pass;
  return pass;
}

// Counts the line ends among bytes that hold nothing else: a CR LF, a lone
// CR and a lone LF are one each, also when a CR LF is split between buffers.
void CountLineEnds(Pass& pass, const char* from, const char* to) {
  for (; from < to; ++from) {
    bool lf = *from == static_cast<char>(kLineFeed);
    pass.LineEnds += !(lf && pass.CrBefore);
    pass.CrBefore = !lf;
  }
}

void UseBatch(Pass& pass, const char* base, std::size_t count, std::size_t consumed) {
  pass.Base = base;
  pass.Count = count;
  pass.Next = 0;
  pass.Counted = base;
  pass.BatchEnd = base + consumed;
}

// The next batch of lines of the open file; false at the end of its data.
bool NextBatch(Pass& pass, TextFile& file) {
  CountLineEnds(pass, pass.Counted, pass.BatchEnd);
  pass.LineEnds += pass.EndsAfterSpill;
  pass.EndsAfterSpill = 0;
  while (!TextAtEnd(file)) {
    const char* here = reinterpret_cast<const char*>(file.Buffer + file.Io.Pos);
    LineList list =
        ListLines(file.Buffer + file.Io.Pos, file.Io.Len - file.Io.Pos, pass.Lines, kLineBatch);
    file.Io.Pos += list.Consumed;
    if (list.Count > 0) {
      UseBatch(pass, here, list.Count, list.Consumed);
      return true;
    }
    if (list.Consumed > 0 || list.DataEnded) {
      // Empty lines only, or a Ctrl-Z.
      CountLineEnds(pass, here, here + list.Consumed);
      continue;
    }
    // No line end among the bytes buffered: the line runs on past them, and
    // ReadLine takes it with its line end (a CR LF whole).
    pass.Spill = ReadLine(file, kLongLineBytes);
    CheckFileResult();
    pass.Lines[0] = {0, static_cast<std::uint32_t>(pass.Spill.size())};
    UseBatch(pass, pass.Spill.data(), 1, pass.Spill.size());
    pass.EndsAfterSpill = 1;
    pass.CrBefore = false;
    return true;
  }
  // The end, or a read that failed.
  CheckFileResult();
  return false;
}

// Opens the file of the next chosen set that has one; false after the last.
bool OpenNextFile(Pass& pass, TextFile& file) {
  const std::vector<int>& slots = ChosenSlots();
  while (pass.NextChosen < slots.size()) {
    int slot = slots[pass.NextChosen++];
    std::string name = ResolveHomeName(EntryFileName(*EntryTable[slot]));
    // A set that was moved is named, so that the user can find it.
    if (!FileExists(name)) {
      WarnTaglineFileMissingOnce(EntryFileName(*EntryTable[slot]));
      continue;
    }
    OpenTextRead(file, name);
    CheckFileResult();
    pass.Slot = slot;
    ++pass.Files;
    pass.LineEnds = 0;
    pass.EndsAfterSpill = 0;
    pass.CrBefore = false;
    UseBatch(pass, nullptr, 0, 0);
    return true;
  }
  return false;
}

void CloseFile(Pass& pass, TextFile& file) {
  CloseText(file);
  CheckFileResult();
  pass.Slot = 0;
}

// A line as the tagline a draw takes of it: its first 160 bytes, cut before
// a character that would not fit whole (tagline_cut.h).
std::string_view TaglineOf(Pass& pass, std::string_view line) {
  if (line.size() <= kTaglineCapacity) return line;
  pass.Cut = TaglineOfLine(line.substr(0, kTaglineReadCapacity));
  return pass.Cut;
}

}  // namespace

void StartTaglinePass() {
  Pass& pass = ThePass();
  if (pass.Slot != 0) CloseFile(pass, PassFile());
  pass.NextChosen = 0;
  pass.Files = 0;
}

bool NextPassingTagline(const TaglineFilter& filter, PassedTagline* passed) {
  Pass& pass = ThePass();
  TextFile& file = PassFile();
  for (;;) {
    if (pass.Slot == 0 && !OpenNextFile(pass, file)) return false;
    if (pass.Next == pass.Count && !NextBatch(pass, file)) {
      CloseFile(pass, file);
      continue;
    }
    const LineSpan& span = pass.Lines[pass.Next++];
    const char* start = pass.Base + span.Start;
    CountLineEnds(pass, pass.Counted, start);
    // The line's own bytes: no CR before the line end after it.
    pass.CrBefore = false;
    pass.Counted = start + span.Length;
    std::string_view tagline = TaglineOf(pass, {start, span.Length});
    if (!TaglinePasses(filter, tagline)) continue;
    *passed = {pass.Slot, pass.LineEnds + 1, tagline};
    return true;
  }
}

int FilesOfPass() { return ThePass().Files; }
