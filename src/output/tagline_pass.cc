#include "output/tagline_pass.h"

#include <string>
#include <vector>

#include "config/config_entry.h"
#include "files/file_exists.h"
#include "files/file_result.h"
#include "files/home_name.h"
#include "files/line_scan.h"
#include "files/line_views.h"
#include "files/text_file.h"
#include "output/chosen_sets.h"
#include "output/selection.h"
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

TextFile gFile;  // its buffer is large, so it is not on the stack
Pass gPass;

// Counts the line ends among bytes that hold nothing else: a CR LF, a lone
// CR and a lone LF are one each, also when a CR LF is split between buffers.
void CountLineEnds(const char* from, const char* to) {
  for (; from < to; ++from) {
    bool lf = *from == static_cast<char>(kLineFeed);
    gPass.LineEnds += !(lf && gPass.CrBefore);
    gPass.CrBefore = !lf;
  }
}

void UseBatch(const char* base, std::size_t count, std::size_t consumed) {
  gPass.Base = base;
  gPass.Count = count;
  gPass.Next = 0;
  gPass.Counted = base;
  gPass.BatchEnd = base + consumed;
}

// The next batch of lines of the open file; false at the end of its data.
bool NextBatch() {
  CountLineEnds(gPass.Counted, gPass.BatchEnd);
  gPass.LineEnds += gPass.EndsAfterSpill;
  gPass.EndsAfterSpill = 0;
  while (!TextAtEnd(gFile)) {
    const char* here = reinterpret_cast<const char*>(gFile.Buffer + gFile.Pos);
    LineList list =
        ListLines(gFile.Buffer + gFile.Pos, gFile.Len - gFile.Pos, gPass.Lines, kLineBatch);
    gFile.Pos += list.Consumed;
    if (list.Count > 0) {
      UseBatch(here, list.Count, list.Consumed);
      return true;
    }
    if (list.Consumed > 0 || list.DataEnded) {
      // Empty lines only, or a Ctrl-Z.
      CountLineEnds(here, here + list.Consumed);
      continue;
    }
    // No line end among the bytes buffered: the line runs on past them, and
    // ReadLine takes it with its line end (a CR LF whole).
    gPass.Spill = ReadLine(gFile, kLongLineBytes);
    CheckFileResult();
    gPass.Lines[0] = {0, static_cast<std::uint32_t>(gPass.Spill.size())};
    UseBatch(gPass.Spill.data(), 1, gPass.Spill.size());
    gPass.EndsAfterSpill = 1;
    gPass.CrBefore = false;
    return true;
  }
  // The end, or a read that failed.
  CheckFileResult();
  return false;
}

// Opens the file of the next chosen set that has one; false after the last.
bool OpenNextFile() {
  const std::vector<int>& slots = ChosenSlots();
  while (gPass.NextChosen < slots.size()) {
    int slot = slots[gPass.NextChosen++];
    std::string name = ResolveHomeName(EntryFileName(*EntryTable[slot]));
    if (!FileExists(name)) continue;
    OpenTextRead(gFile, name);
    CheckFileResult();
    gPass.Slot = slot;
    ++gPass.Files;
    gPass.LineEnds = 0;
    gPass.EndsAfterSpill = 0;
    gPass.CrBefore = false;
    UseBatch(nullptr, 0, 0);
    return true;
  }
  return false;
}

void CloseFile() {
  CloseText(gFile);
  CheckFileResult();
  gPass.Slot = 0;
}

// A line as the tagline a draw takes of it: its first 160 bytes, cut before
// a character that would not fit whole (tagline_cut.h).
std::string_view TaglineOf(std::string_view line) {
  if (line.size() <= kTaglineCapacity) return line;
  gPass.Cut = TaglineOfLine(line.substr(0, kTaglineReadCapacity));
  return gPass.Cut;
}

}  // namespace

void StartTaglinePass() {
  if (gPass.Slot != 0) CloseFile();
  gPass.NextChosen = 0;
  gPass.Files = 0;
}

bool NextPassingTagline(const TaglineFilter& filter, PassedTagline* passed) {
  for (;;) {
    if (gPass.Slot == 0 && !OpenNextFile()) return false;
    if (gPass.Next == gPass.Count && !NextBatch()) {
      CloseFile();
      continue;
    }
    const LineSpan& span = gPass.Lines[gPass.Next++];
    const char* start = gPass.Base + span.Start;
    CountLineEnds(gPass.Counted, start);
    // The line's own bytes: no CR before the line end after it.
    gPass.CrBefore = false;
    gPass.Counted = start + span.Length;
    std::string_view tagline = TaglineOf({start, span.Length});
    if (!TaglinePasses(filter, tagline)) continue;
    *passed = {gPass.Slot, gPass.LineEnds + 1, tagline};
    return true;
  }
}

int FilesOfPass() { return gPass.Files; }
