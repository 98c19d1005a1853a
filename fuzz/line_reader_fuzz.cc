// The line reader (ReadLine, SkipLines, TextAtEnd, ReadLineBatch) and the
// scans under it (FindLineByte, ScanLineEnds, ListLines, also through a
// filter), on every scan path this processor runs, against the byte-by-byte
// model of support/line_model.h.
//
// The input is a header and the data:
//   byte 0     bit 0: the file is the data after a filler of lines that
//              nearly fills the reader's first read, so that the data's
//              first bytes end one read and the rest begin the next;
//              bit 1: the filler runs up to the first whole-buffer read's
//              end instead of the first small read's
//   byte 1, 2  the capacities of two kinds of ReadLine
//   byte 3     the count of SkipLines (255: as many as there can be)
//   byte 4, 5  the order of the operations, two bits each, used in turn
//   byte 6     how many bytes of the data the first buffer holds (filler)
// Inputs shorter than the header are data alone, read with defaults.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "files/line_filter.h"
#include "files/line_scan.h"
#include "files/line_views.h"
#include "files/text_file.h"
#include "fuzz_support.h"
#include "support/line_model.h"

namespace {

constexpr std::size_t kHeaderSize = 7;

struct Header {
  bool Filler = false;
  bool FillerToWholeBuffer = false;
  std::size_t CapacityA = 79;
  std::size_t CapacityB = 255;
  std::uint64_t SkipCount = 2;
  std::uint16_t Order = 0x1B6C;  // ReadLine A, TextAtEnd, SkipLines, ReadLine B, ...
  std::size_t FirstBufferBytes = 0;
};

TextFile gFile;

std::vector<ScanPath> PathsToTest() {
  std::vector<ScanPath> paths = {ScanPath::Portable};
  ScanPath best = BestScanPath();
  if (best == ScanPath::Sse2 || best == ScanPath::Avx2) paths.push_back(ScanPath::Sse2);
  if (best == ScanPath::Avx2) paths.push_back(ScanPath::Avx2);
  return paths;
}

// Lines of 1 to 2000 bytes, ending in LF and CR LF by turns, no Ctrl-Z;
// made once, cut to the size asked for. A cut at a CR puts a CR LF across
// two reads.
FUZZ_MODEL std::string Filler(std::size_t size) {
  static const std::string whole = [] {
    std::string filler;
    for (std::size_t line = 0; filler.size() < kFirstReadsSpan + kTextBufferSize; ++line) {
      std::size_t length = 1 + (line * 397) % 2000;
      for (std::size_t i = 0; i < length; ++i) filler += static_cast<char>('a' + (i % 26));
      filler += (line % 2 == 0) ? "\n" : "\r\n";
    }
    return filler;
  }();
  return whole.substr(0, size);
}

// Reads the file with the operations the header gives, step for step with
// the model.
void CheckReader(const std::string& path, const std::vector<std::string>& lines, const Header& h) {
  model::LineReader reader(lines);
  OpenTextRead(gFile, path);
  FUZZ_CHECK(PendingFileResult() == 0);
  std::size_t steps = 2 * lines.size() + 16;
  for (std::size_t step = 0; step < steps; ++step) {
    switch ((h.Order >> (2 * (step % 8))) & 3) {
      case 0: {
        std::string want = reader.ReadLine(h.CapacityA);
        FUZZ_CHECK(ReadLine(gFile, h.CapacityA) == want);
        break;
      }
      case 1: {
        std::string want = reader.ReadLine(h.CapacityB);
        FUZZ_CHECK(ReadLine(gFile, h.CapacityB) == want);
        break;
      }
      case 2: {
        std::uint64_t want = reader.SkipLines(h.SkipCount);
        FUZZ_CHECK(SkipLines(gFile, h.SkipCount) == want);
        break;
      }
      default: FUZZ_CHECK(TextAtEnd(gFile) == reader.AtEnd()); break;
    }
    FUZZ_CHECK(PendingFileResult() == 0);
  }
  // Whatever the order, what is left reads as the model's rest.
  while (!reader.AtEnd()) {
    FUZZ_CHECK(!TextAtEnd(gFile));
    std::string want = reader.ReadLine(kTextBufferSize * 2);
    FUZZ_CHECK(ReadLine(gFile, kTextBufferSize * 2) == want);
  }
  FUZZ_CHECK(TextAtEnd(gFile));
  FUZZ_CHECK(ReadLine(gFile, 10).empty());
  FUZZ_CHECK(SkipLines(gFile, 5) == 0);
  CloseText(gFile);
  FUZZ_CHECK(PendingFileResult() == 0);
}

// The batches hold the model's lines that hold a byte, in order.
void CheckBatches(const std::string& path, const std::vector<std::string>& lines) {
  static LineBatch batch;
  OpenTextRead(gFile, path);
  std::size_t next = 0;
  for (ReadLineBatch(gFile, batch); batch.Count > 0; ReadLineBatch(gFile, batch)) {
    for (std::size_t i = 0; i < batch.Count; ++i) {
      while (next < lines.size() && lines[next].empty()) ++next;
      FUZZ_CHECK(next < lines.size());
      FUZZ_CHECK(BatchLine(batch, i) == std::string_view(lines[next]).substr(0, kLongLineBytes));
      ++next;
    }
  }
  while (next < lines.size() && lines[next].empty()) ++next;
  FUZZ_CHECK(next == lines.size());
  FUZZ_CHECK(TextAtEnd(gFile));
  CloseText(gFile);
  FUZZ_CHECK(PendingFileResult() == 0);
}

// The listing through a filter of every other line (without the blanks and
// tabs at its end), with room for three lines at a time, taken up again
// where each listing stopped: the lines listed are lines of the range, in
// order, among them every line of the filter's set, and the listing ends
// where the one without a filter does.
void CheckFilteredListing(const unsigned char* p, std::size_t n, const model::ListedLines& expected,
                          const std::vector<ScanPath>& paths) {
  auto bare = [](std::string_view line) {
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
    return line;
  };
  LineFilter filter;
  SizeLineFilter(filter, expected.Lines.size(), 4096);
  std::vector<bool> inSet(expected.Lines.size(), false);
  for (std::size_t i = 0; i < expected.Lines.size(); i += 2) {
    std::string_view line = bare(expected.Lines[i]);
    if (line.empty() || line.size() > 4096) continue;
    AddToLineFilter(filter, LineSignature(line));
    inSet[i] = true;
  }
  LineSpan spans[3];
  for (ScanPath path : paths) {
    UseScanPath(path);
    std::size_t at = 0;
    std::size_t next = 0;  // the line of `expected` the next one listed may be
    LineList got;
    do {
      got = ListLines(p + at, n - at, spans, 3, &filter);
      FUZZ_CHECK(got.Count <= 3);
      for (std::size_t i = 0; i < got.Count; ++i) {
        std::string_view line(reinterpret_cast<const char*>(p + at) + spans[i].Start,
                              spans[i].Length);
        while (next < expected.Lines.size() && expected.Lines[next] != line) {
          FUZZ_CHECK(!inSet[next]);
          ++next;
        }
        FUZZ_CHECK(next < expected.Lines.size());
        ++next;
      }
      at += got.Consumed;
    } while (got.Count == 3 && !got.DataEnded);
    for (; next < expected.Lines.size(); ++next) FUZZ_CHECK(!inSet[next]);
    FUZZ_CHECK(at == expected.Consumed);
    FUZZ_CHECK(got.DataEnded == expected.DataEnded);
  }
}

// The listing of lines, from the first few bytes on.
void CheckListing(const unsigned char* p, std::size_t n, std::size_t start,
                  const std::vector<ScanPath>& paths) {
  model::ListedLines expected =
      model::ListLines(std::string_view(reinterpret_cast<const char*>(p + start), n - start));
  std::vector<LineSpan> spans(n - start + 320);
  for (ScanPath path : paths) {
    UseScanPath(path);
    LineList got = ListLines(p + start, n - start, spans.data(), spans.size());
    FUZZ_CHECK(got.Count == expected.Lines.size());
    for (std::size_t i = 0; i < got.Count; ++i)
      FUZZ_CHECK(std::string_view(reinterpret_cast<const char*>(p + start) + spans[i].Start,
                                  spans[i].Length) == expected.Lines[i]);
    FUZZ_CHECK(got.Consumed == expected.Consumed);
    FUZZ_CHECK(got.DataEnded == expected.DataEnded);
    FUZZ_CHECK(got.HighBytes || std::all_of(p + start, p + start + got.Consumed,
                                            [](unsigned char b) { return b < 0x80; }));
  }
  CheckFilteredListing(p + start, n - start, expected, paths);
}

// The scans, on every path, on a block of exactly the data's size, so that
// a read past its end is a sanitizer report; from each of the first
// `starts` bytes on, for the scanner's alignments.
void CheckScans(const std::string& bytes, const Header& h, std::size_t starts,
                const std::vector<ScanPath>& paths) {
  std::size_t n = bytes.size();
  std::unique_ptr<unsigned char[]> block(new unsigned char[n == 0 ? 1 : n]);
  std::memcpy(block.get(), bytes.data(), n);
  const unsigned char* p = block.get();

  LineEndScan all = model::ScanLineEnds(p, n, std::numeric_limits<std::uint64_t>::max());
  std::vector<std::uint64_t> wants = {1,
                                      2,
                                      3,
                                      h.SkipCount == 0 ? 1 : h.SkipCount,
                                      all.Found,
                                      all.Found + 1,
                                      std::numeric_limits<std::uint64_t>::max()};
  if (all.Found > 1) wants.push_back(all.Found - 1);
  if (all.Found > 2) wants.push_back(all.Found / 2);

  for (std::size_t start = 0; start <= n && start < starts; ++start) {
    std::size_t found = model::FindLineByte(p + start, n - start);
    for (ScanPath path : paths) {
      UseScanPath(path);
      FUZZ_CHECK(FindLineByte(p + start, n - start) == found);
    }
    if (start > 3) continue;
    CheckListing(p, n, start, paths);
    for (std::uint64_t want : wants) {
      if (want == 0) continue;
      LineEndScan expected = model::ScanLineEnds(p + start, n - start, want);
      for (ScanPath path : paths) {
        UseScanPath(path);
        LineEndScan got = ScanLineEnds(p + start, n - start, want);
        FUZZ_CHECK(got.Found == expected.Found);
        FUZZ_CHECK(got.Offset == expected.Offset);
        FUZZ_CHECK(got.DataEnded == expected.DataEnded);
        FUZZ_CHECK(got.CrAtEnd == expected.CrAtEnd);
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::QuietConsole();
  static const std::string path = fuzz::TempPath("", "lines.txt");
  static const std::vector<ScanPath> paths = PathsToTest();
  TakeFileResult();

  Header h;
  std::string bytes;
  if (size >= kHeaderSize) {
    h.Filler = (data[0] & 1) != 0;
    h.FillerToWholeBuffer = (data[0] & 2) != 0;
    h.CapacityA = data[1];
    h.CapacityB = data[2];
    h.SkipCount = data[3] == 255 ? std::numeric_limits<std::uint64_t>::max() : data[3];
    h.Order = static_cast<std::uint16_t>(data[4] | data[5] << 8);
    h.FirstBufferBytes = data[6];
    bytes.assign(reinterpret_cast<const char*>(data + kHeaderSize), size - kHeaderSize);
  } else {
    bytes.assign(reinterpret_cast<const char*>(data), size);
  }

  std::size_t edge = h.FillerToWholeBuffer ? kFirstReadsSpan + kTextBufferSize : kFirstReadSize;
  std::string file = h.Filler ? Filler(edge - h.FirstBufferBytes) + bytes : bytes;
  fuzz::WriteFile(path, file.data(), file.size());
  const std::vector<std::string> lines = model::SplitLines(file);

  // The data repeated across several of the scanner's 2048-byte chunks.
  std::string repeated;
  if (!bytes.empty())
    while (repeated.size() < 3 * 2048 + 100) repeated += bytes;

  for (ScanPath scanPath : paths) {
    UseScanPath(scanPath);
    CheckReader(path, lines, h);
    CheckBatches(path, lines);
  }
  CheckScans(bytes, h, 70, paths);
  if (!h.Filler && !repeated.empty()) CheckScans(repeated, h, 4, paths);
  UseScanPath(BestScanPath());
  return 0;
}
