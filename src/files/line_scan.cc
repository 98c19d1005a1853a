/*
 * Sends each scan to the loop built for the chosen instruction set. The choice is made once at
 * program start, kept in one variable and read again at every call, so a change through
 * UseScanPath takes effect from the next scan on.
 */
#include "files/line_scan.h"

#include "files/line_scan_paths.h"

#if defined(QUIP_X86_SCAN_PATHS)
#include "build/processor_features.h"
#endif

namespace {

ScanPath DetectScanPath() {
#if defined(QUIP_X86_SCAN_PATHS)
  // SSE2 is taken without a test of its own wherever the x86 paths are built.
  return ProcessorHasAvx2() ? ScanPath::Avx2 : ScanPath::Sse2;
#else
  return ScanPath::Portable;
#endif
}

ScanPath gScanPath = DetectScanPath();

}  // namespace

ScanPath BestScanPath() { return DetectScanPath(); }

ScanPath CurrentScanPath() { return gScanPath; }

// The caller must choose a path the processor can run, as nothing here tests it.
void UseScanPath(ScanPath path) { gScanPath = path; }

std::size_t FindLineByte(const unsigned char* p, std::size_t n) {
  switch (gScanPath) {
#if defined(QUIP_X86_SCAN_PATHS)
    case ScanPath::Avx2: return FindLineByteAvx2(p, n);
    case ScanPath::Sse2: return FindLineByteSse2(p, n);
#endif
    // A path that is not built in lands here too, so the scan still gets done.
    default: return FindLineBytePortable(p, n);
  }
}

LineEndScan ScanLineEnds(const unsigned char* p, std::size_t n, std::uint64_t want) {
  switch (gScanPath) {
#if defined(QUIP_X86_SCAN_PATHS)
    case ScanPath::Avx2: return ScanLineEndsAvx2(p, n, want);
    case ScanPath::Sse2: return ScanLineEndsSse2(p, n, want);
#endif
    default: return ScanLineEndsPortable(p, n, want);
  }
}

LineList ListLines(const unsigned char* p, std::size_t n, LineSpan* lines, std::size_t room,
                   const LineFilter* filter) {
  switch (gScanPath) {
#if defined(QUIP_X86_SCAN_PATHS)
    case ScanPath::Avx2: return ListLinesAvx2(p, n, lines, room, filter);
    case ScanPath::Sse2: return ListLinesSse2(p, n, lines, room, filter);
#endif
    default: return ListLinesPortable(p, n, lines, room, filter);
  }
}
