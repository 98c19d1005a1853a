// The build lists the functions a draw runs by tracing the program with a
// breakpoint on every function (tools/first_calls.cc). The traced program
// must do exactly what it does untraced, or the list would describe some
// other run; and a program it cannot trace leaves the list as it was, so
// that the link goes on in the plain order.
#include <elf.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <set>
#include <sstream>

#include "e2e_fixture.h"

#ifdef QUIP_FIRST_CALLS_BIN

namespace {

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

}  // namespace

class CodeOrder : public CommandTest {};

TEST_P(CodeOrder, ATracedDrawWritesWhatAnUntracedOneWrites) {
  // Every line alike: both draws append the same tagline, whichever they take.
  std::string taglines;
  for (int i = 0; i < 300; ++i) taglines += "Measure twice, cut once, then buy more wood.\r\n";
  Dir.OneSet(taglines, 300);
  Dir.Write("plain.msg", "Hello,\r\n\r\nsee you.\r\n");
  Dir.Write("traced.msg", "Hello,\r\n\r\nsee you.\r\n");

  RunResult plain = Run({"/AC", "QUIP.CFG", "/P", "/O", "plain.msg"});
  RunOptions options;
  options.Cwd = Dir.Path;
  RunResult traced = RunProcess(
      QUIP_FIRST_CALLS_BIN,
      {"calls.txt", GetParam().Binary, "/AC", "QUIP.CFG", "/P", "/O", "traced.msg"}, options);

  ASSERT_EQ(plain.Status, 0) << plain.Out;
  // Where the system refuses ptrace the build links in the plain order.
  if (traced.Err.find("could not be traced") != std::string::npos)
    GTEST_SKIP() << "this system refuses to trace: " << traced.Err;
  EXPECT_EQ(traced.Status, 0);
  EXPECT_EQ(traced.Err, "");
  EXPECT_EQ(ReadFileBytes(Dir.Path + "/traced.msg"), ReadFileBytes(Dir.Path + "/plain.msg"));
  EXPECT_NE(ReadFileBytes(Dir.Path + "/plain.msg"), "Hello,\r\n\r\nsee you.\r\n");

  std::vector<std::string> calls = Lines(ReadFileBytes(Dir.Path + "/calls.txt"));
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.front(), "_start");
  EXPECT_NE(std::find(calls.begin(), calls.end(), "main"), calls.end());
  EXPECT_EQ(std::set<std::string>(calls.begin(), calls.end()).size(), calls.size())
      << "a function is listed twice";
}

TEST_P(CodeOrder, TheShippedProgramsDrawRunsInAFewPiecesOfCode) {
  // The functions a draw enters in the shipped program, where its symbol
  // table puts them: linked in the order of the build's trace they lie in
  // three or four 64 KiB pieces of its code (the C library's start-up code
  // among them), linked plainly in eleven.
  std::string taglines;
  for (int i = 0; i < 300; ++i) taglines += "Measure twice, cut once, then buy more wood.\r\n";
  Dir.OneSet(taglines, 300);
  RunOptions options;
  options.Cwd = Dir.Path;
  RunResult traced = RunProcess(QUIP_FIRST_CALLS_BIN,
                                {"calls.txt", GetParam().Binary, "/AC", "QUIP.CFG"}, options);
  if (traced.Err.find("could not be traced") != std::string::npos)
    GTEST_SKIP() << "this system refuses to trace: " << traced.Err;
  ASSERT_EQ(traced.Status, 0) << traced.Err;
  RunResult symbols = RunProcess(QUIP_NM, {GetParam().Binary});
  ASSERT_EQ(symbols.Status, 0) << symbols.Err;

  std::map<std::string, std::uint64_t> addresses;
  for (const std::string& line : Lines(symbols.Out)) {
    std::istringstream fields(line);
    std::string address, type, name;
    if (fields >> address >> type >> name && type.find_first_of("tTwWiI") == 0)
      addresses.emplace(name, std::stoull(address, nullptr, 16));
  }
  std::set<std::uint64_t> pieces;
  std::size_t found = 0;
  for (const std::string& call : Lines(ReadFileBytes(Dir.Path + "/calls.txt"))) {
    auto at = addresses.find(call);
    if (at == addresses.end()) continue;
    ++found;
    pieces.insert(at->second >> 16);
  }
  EXPECT_GT(found, 100u) << "the draw's functions were not found among the program's symbols";
  EXPECT_LE(pieces.size(), 5u) << "the draw's functions lie in " << pieces.size()
                               << " pieces of 64 KiB: the link did not take the build's order";
}

INSTANTIATE_TEST_SUITE_P(Both, CodeOrder, testing::Values(kQuip, kQuip2), IdentityName());

TEST(FirstCalls, LeavesTheListAsItWasForAProgramItCannotTrace) {
  // The header of a position-independent program: its symbols' addresses
  // are not the ones it runs at, so it is not run at all.
  TempDir dir;
  std::string header(sizeof(Elf64_Ehdr), '\0');
  auto* elf = reinterpret_cast<Elf64_Ehdr*>(header.data());
  std::memcpy(elf->e_ident, ELFMAG, SELFMAG);
  elf->e_ident[EI_CLASS] = ELFCLASS64;
  elf->e_type = ET_DYN;
  WriteFileBytes(dir.Path + "/program", header);
  chmod((dir.Path + "/program").c_str(), 0755);
  WriteFileBytes(dir.Path + "/calls.txt", "kept\n");
  RunResult run =
      RunProcess(QUIP_FIRST_CALLS_BIN, {dir.Path + "/calls.txt", dir.Path + "/program"});
  EXPECT_EQ(run.Status, 0);
  EXPECT_NE(run.Err.find("not a static, fixed-address program"), std::string::npos) << run.Err;
  EXPECT_EQ(ReadFileBytes(dir.Path + "/calls.txt"), "kept\n");
}

#endif
