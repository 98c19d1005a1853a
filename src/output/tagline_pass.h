// One pass over the tagline files of the chosen sets (chosen_sets.h), in set
// order and file order, for a draw or a listing that must look at every
// tagline: each non-empty line as the tagline a draw would take of it (cut
// to 160 bytes), with its line number as the draw counts lines. A file that
// does not exist gives none. Memory does not grow with the files: lines are
// looked at in the file's buffer, a batch at a time, and only a line that
// runs on past the buffer is copied.
#pragma once

#include <cstdint>
#include <string_view>

#include "output/tagline_filter.h"

struct PassedTagline {
  int Slot = 0;              // the set's slot
  std::uint64_t Line = 0;    // from 1
  std::string_view Tagline;  // valid until the pass goes on
};

/// Starts a pass from the first chosen set.
void StartTaglinePass();

/// The next tagline of the pass that passes the filter; false after the
/// last one of the last file. A file that cannot be read ends the run with
/// the runtime error line.
bool NextPassingTagline(const TaglineFilter& filter, PassedTagline* passed);

/// How many files the pass has read.
int FilesOfPass();
