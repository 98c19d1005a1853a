// Microbenchmark of the line scanner's paths on one buffer of lines, as the
// reader sees it: counting every line end, and skipping to a line.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "files/line_filter.h"
#include "files/line_scan.h"
#include "files/text_file.h"

namespace {

// Returns exactly kTextBufferSize bytes of equal lines: 51 bytes of text plus the line end, so 53
// bytes a line with CRLF and 52 with LF.
std::string BufferOfLines(const char* lineEnd) {
  std::string buffer;
  while (buffer.size() < kTextBufferSize) {
    buffer += "The quick brown fox reads his messages on the board";
    buffer += lineEnd;
  }
  // The loop stops at or past the size, by less than one line; the cut may leave the last line
  // without its end, or with only the CR of a CRLF.
  buffer.resize(kTextBufferSize);
  return buffer;
}

void CountAll(benchmark::State& state, ScanPath path, const char* lineEnd) {
  // Only the AVX2 path depends on this test. The return must come before the timed loop, since a
  // benchmark skipped with an error must not go on to run it.
  if (path == ScanPath::Avx2 && BestScanPath() != ScanPath::Avx2) {
    state.SkipWithError("no AVX2");
    return;
  }
  // The scan calls take no path argument, so the path has to be chosen before the first of them.
  UseScanPath(path);
  std::string buffer = BufferOfLines(lineEnd);
  const auto* p = reinterpret_cast<const unsigned char*>(buffer.data());
  // The limit of 2^64 - 1 line ends can't be reached, so each pass covers the whole buffer.
  for (auto _ : state) benchmark::DoNotOptimize(ScanLineEnds(p, buffer.size(), ~std::uint64_t{0}));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * buffer.size()));
}

void SkipHalf(benchmark::State& state, ScanPath path) {
  if (path == ScanPath::Avx2 && BestScanPath() != ScanPath::Avx2) {
    state.SkipWithError("no AVX2");
    return;
  }
  UseScanPath(path);
  std::string buffer = BufferOfLines("\r\n");
  const auto* p = reinterpret_cast<const unsigned char*>(buffer.data());
  // Counted once outside the timed loop, so that half the count can serve as the limit below.
  std::uint64_t lines = ScanLineEnds(p, buffer.size(), ~std::uint64_t{0}).Found;
  for (auto _ : state) benchmark::DoNotOptimize(ScanLineEnds(p, buffer.size(), lines / 2));
  // The lines are equally long, so half the line ends lie in about half the bytes.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * buffer.size() / 2));
}

void FindFirst(benchmark::State& state, ScanPath path) {
  if (path == ScanPath::Avx2 && BestScanPath() != ScanPath::Avx2) {
    state.SkipWithError("no AVX2");
    return;
  }
  UseScanPath(path);
  // The argument is the offset of the CR: 60 gives 60 letters and a 62-byte buffer.
  std::string line(state.range(0), 'x');
  line += "\r\n";
  const auto* p = reinterpret_cast<const unsigned char*>(line.data());
  for (auto _ : state) benchmark::DoNotOptimize(FindLineByte(p, line.size()));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * line.size()));
}

// Lines of 20 to 76 bytes, as in a tagline file, listed through a filter of
// 1500 other lines (as --collect reads its tagline file): every line is
// passed over after a test of its own.
void ListFiltered(benchmark::State& state, ScanPath path) {
  if (path == ScanPath::Avx2 && BestScanPath() != ScanPath::Avx2) {
    state.SkipWithError("no AVX2");
    return;
  }
  UseScanPath(path);
  // The fixed seed gives both paths the same lines to list.
  std::mt19937 random(1);
  std::string buffer;
  std::vector<std::string> lines;
  while (buffer.size() < kTextBufferSize) {
    std::string line(20 + random() % 57, 'a');
    for (char& c : line) c = static_cast<char>('a' + random() % 26);
    buffer += line + "\n";
    lines.push_back(line);
  }
  buffer.resize(kTextBufferSize);
  LineFilter filter;
  SizeLineFilter(filter, 4096, 160);
  // The added "x" makes each filter entry one byte longer than the buffer line it is taken from.
  for (std::size_t i = 0; i < 1500; ++i)
    AddToLineFilter(filter, LineSignature(lines[i * 7 % lines.size()] + "x"));
  // Allocated once, outside the timed loop, and overwritten by each pass.
  std::vector<LineSpan> spans(1024);
  const auto* p = reinterpret_cast<const unsigned char*>(buffer.data());
  for (auto _ : state)
    benchmark::DoNotOptimize(ListLines(p, buffer.size(), spans.data(), spans.size(), &filter));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * buffer.size()));
}

}  // namespace

BENCHMARK_CAPTURE(CountAll, Portable_CRLF, ScanPath::Portable, "\r\n");
BENCHMARK_CAPTURE(CountAll, Sse2_CRLF, ScanPath::Sse2, "\r\n");
BENCHMARK_CAPTURE(CountAll, Avx2_CRLF, ScanPath::Avx2, "\r\n");
BENCHMARK_CAPTURE(CountAll, Avx2_LF, ScanPath::Avx2, "\n");
BENCHMARK_CAPTURE(SkipHalf, Sse2, ScanPath::Sse2);
BENCHMARK_CAPTURE(SkipHalf, Avx2, ScanPath::Avx2);
// Each Arg registers a separate run, read through state.range(0).
BENCHMARK_CAPTURE(FindFirst, Sse2, ScanPath::Sse2)->Arg(60)->Arg(160);
BENCHMARK_CAPTURE(FindFirst, Avx2, ScanPath::Avx2)->Arg(60)->Arg(160);
BENCHMARK_CAPTURE(ListFiltered, Sse2, ScanPath::Sse2);
BENCHMARK_CAPTURE(ListFiltered, Avx2, ScanPath::Avx2);

BENCHMARK_MAIN();
