// Reading the rest of a large text file in parts at once, on as many
// processors as help. A pass over a file costs mostly the kernel's copy of
// its bytes, which one processor does no faster than it does; each part is
// copied into a buffer of its own, in a process of its own, and looked at
// there while its bytes are in that processor's cache.
//
// Every part starts at the start of a line, so each is text of whole lines
// and the parts' findings, taken in file order, are those of one pass: up
// to the part whose data ends at the first Ctrl-Z, with the first failure in
// file order the one reported.
#pragma once

#include <cstddef>
#include <cstdint>

#include "files/text_file.h"

/// How many parts the rest of a file open for reading is worth on this
/// machine: 1 for anything but a large regular file.
int TextPartsWorth(TextFile& file);

/// Reads the rest of `whole` in at most `parts` parts at once and leaves it
/// at the end of its data: work(part, index, data, output) reads part
/// `index` as a file of its own, part 0 in the calling process and each
/// other in a process of its own, and leaves what it found in `output`
/// (`bytes` of memory zeroed before, all that the caller sees of a part).
/// Then join(index, output, data) takes the parts' outputs in file order,
/// through the part whose data ended at a Ctrl-Z; a part whose reading
/// failed is not joined, and its failure is left in FileResult. With 1
/// part, or a file that cannot be read in parts, `work` reads `whole`
/// itself as part 0. A break pressed meanwhile stops every part and is
/// acted on once all have ended.
void ReadTextInParts(TextFile& whole, int parts, std::size_t bytes,
                     void (*work)(TextFile& part, int index, void* data, void* output),
                     void (*join)(int index, const void* output, void* data), void* data);

/// Counts the lines left, as SkipLines(file, limit) would, in as many parts
/// as they are worth, and leaves the file at the end of its data.
std::uint64_t CountLinesLeft(TextFile& file, std::uint64_t limit);

/// The same in `parts` parts at most, whatever their size.
std::uint64_t CountLinesInParts(TextFile& file, int parts, std::uint64_t limit);
