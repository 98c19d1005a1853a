// The zone file reader against the C library's own localtime: where the
// reader answers, its offset is the one localtime gives.
#include "build/zone_offset.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace {

// Instants around which zones change: the epoch, summer time changes in
// Europe and North America, and times past the last transition that a
// zone file lists (2037).
const std::int64_t kInstants[] = {
    0,          946684800,  1700000000, 1711846799, 1711846800, 1729990799,
    1729990800, 1710054000, 2108000000, 2145916800, 2200000000, 4102444800,
};

std::int32_t LocaltimeOffset(const std::string& zoneFile, std::int64_t instant) {
  setenv("TZ", (":" + zoneFile).c_str(), 1);
  tzset();
  time_t t = static_cast<time_t>(instant);
  struct tm local;
  localtime_r(&t, &local);
  return static_cast<std::int32_t>(local.tm_gmtoff);
}

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

class ZoneOffsetTest : public testing::Test {
 protected:
  void TearDown() override {
    unsetenv("TZ");
    tzset();
  }

  // Compares with localtime wherever the reader answers; returns how often
  // it answered.
  int CompareWithLocaltime(const std::string& path) {
    std::string bytes = ReadBytes(path);
    int answered = 0;
    for (std::int64_t instant : kInstants) {
      std::int32_t offset = 0;
      if (!ZoneOffsetAt(bytes, instant, &offset)) continue;
      ++answered;
      EXPECT_EQ(offset, LocaltimeOffset(path, instant)) << path << " at " << instant;
    }
    return answered;
  }
};

TEST_F(ZoneOffsetTest, EveryInstalledZoneAsLocaltimeHasIt) {
  const std::filesystem::path root = "/usr/share/zoneinfo";
  if (!std::filesystem::exists(root / "Etc/UTC")) GTEST_SKIP() << "no zone files here";
  int files = 0, answers = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file() || ReadBytes(entry.path()).substr(0, 4) != "TZif") continue;
    ++files;
    answers += CompareWithLocaltime(entry.path());
  }
  // Most files answer for the instants before 2037; the rest are left to the
  // C library.
  EXPECT_GT(answers, files * 5);
  EXPECT_EQ(CompareWithLocaltime(root / "Etc/UTC"), static_cast<int>(std::size(kInstants)));
}

// A version 2 file of `types` (offset, summer time) and `transitions`
// (time, type), with the rule string `rule` at its end.
std::string ZoneFile(std::initializer_list<std::pair<std::int32_t, bool>> types,
                     std::initializer_list<std::pair<std::int64_t, int>> transitions,
                     const std::string& rule, std::uint32_t leaps = 0) {
  auto big = [](std::string& out, std::uint64_t value, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
  };
  std::string names = "AAA";
  names += '\0';
  auto header = [&](std::string& out) {
    out += "TZif2";
    out += std::string(15, '\0');
    for (std::uint64_t count : {std::uint64_t{0}, std::uint64_t{0}, std::uint64_t{leaps},
                                std::uint64_t{transitions.size()}, std::uint64_t{types.size()},
                                std::uint64_t{names.size()}})
      big(out, count, 4);
  };
  auto block = [&](std::string& out, int timeBytes) {
    for (const auto& [at, type] : transitions) big(out, static_cast<std::uint64_t>(at), timeBytes);
    for (const auto& [at, type] : transitions) out += static_cast<char>(type);
    for (const auto& [offset, dst] : types) {
      big(out, static_cast<std::uint32_t>(offset), 4);
      out += static_cast<char>(dst ? 1 : 0);
      out += '\0';
    }
    out += names;
    for (std::uint32_t i = 0; i < leaps; ++i) {
      big(out, 0, timeBytes);  // when
      big(out, 1, 4);          // the correction then
    }
  };
  std::string file;
  header(file);
  block(file, 4);
  header(file);
  block(file, 8);
  return file + "\n" + rule + "\n";
}

TEST_F(ZoneOffsetTest, MadeFilesAsLocaltimeReadsThem) {
  TempDir dir;
  struct Case {
    const char* What;
    std::string Bytes;
    bool Answers;  // past the last transition (then at every instant)
  } cases[] = {
      {"fixed rule", ZoneFile({{0, false}}, {{0, 0}}, "UTC0"), true},
      {"rule with minutes", ZoneFile({{12600, false}}, {{0, 0}}, "<+0330>-3:30"), true},
      {"rule with seconds", ZoneFile({{-3723, false}}, {{0, 0}}, "<-010203>1:02:03"), true},
      {"no rule: the last type",
       ZoneFile({{3600, false}, {7200, true}}, {{0, 0}, {1000000, 1}}, ""), true},
      {"no transitions: the first type without summer time",
       ZoneFile({{7200, true}, {-18000, false}}, {}, "EST5EDT,M3.2.0,M11.1.0"), true},
      {"summer time rule", ZoneFile({{3600, false}}, {{0, 0}}, "CET-1CEST,M3.5.0,M10.5.0/3"),
       false},
      {"leap seconds", ZoneFile({{0, false}}, {{0, 0}}, "UTC0", 1), false},
      {"offset beyond 24 hours", ZoneFile({{0, false}}, {{0, 0}}, "<+25>-25"), false},
      {"name too short", ZoneFile({{0, false}}, {{0, 0}}, "UT0"), false},
  };
  int number = 0;
  for (const Case& c : cases) {
    // A file of its own for each: the C library reads a zone file again only
    // when its name, inode or time of change differ.
    std::string path = dir.Write("zone" + std::to_string(++number), c.Bytes);
    std::int32_t offset = 0;
    EXPECT_EQ(ZoneOffsetAt(c.Bytes, 2000000000, &offset), c.Answers) << c.What;
    int answered = CompareWithLocaltime(path);
    if (c.Answers) {
      EXPECT_EQ(answered, static_cast<int>(std::size(kInstants))) << c.What;
    }
  }
}

TEST_F(ZoneOffsetTest, DamagedAndOldFilesAreLeftToTheCLibrary) {
  std::string good = ZoneFile({{3600, false}, {7200, true}}, {{0, 0}, {1000000, 1}}, "");
  std::string version1 = good;
  version1[4] = '\0';
  std::string badType = ZoneFile({{3600, false}}, {{0, 5}}, "");
  std::string unordered = ZoneFile({{3600, false}}, {{50, 0}, {10, 0}}, "");
  std::int32_t offset = 0;
  ASSERT_TRUE(ZoneOffsetAt(good, 5, &offset));
  for (const std::string& bytes : {version1, badType, unordered, good.substr(0, good.size() - 1),
                                   good + "x\n", good.substr(0, 60), std::string("TZif")}) {
    EXPECT_FALSE(ZoneOffsetAt(bytes, 5, &offset)) << bytes.size();
  }
}

}  // namespace
