// What the tests of the draw's long options share: runs whose draw is known
// beforehand (the fault-test builds take their seed from QUIP_SEED), a model
// of the generator to know it by, and a cache of recent taglines kept in
// the test's own directory.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "e2e/e2e_fixture.h"

namespace choice {

/// The run's generator as the programs have it: a step, then a number
/// below a range (of up to 32 bits here) as ⌊seed × range ÷ 2^32⌋.
struct Generator {
  std::uint32_t Seed = 0;
  std::uint32_t Below(std::uint32_t range) {
    Seed = Seed * 134775813u + 1u;
    return static_cast<std::uint32_t>((static_cast<std::uint64_t>(Seed) * range) >> 32);
  }
};

/// The tagline drawn among `passing`, each equally likely in one pass: the
/// k-th takes the place of the one before when a number below k is 0.
inline std::string ReservoirDraw(std::uint32_t seed, const std::vector<std::string>& passing) {
  Generator generator{seed};
  std::string kept;
  for (std::uint32_t k = 1; k <= passing.size(); ++k)
    if (generator.Below(k) == 0) kept = passing[k - 1];
  return kept;
}

/// The line of the cache of recent taglines for a tagline: the 64-bit
/// FNV-1a hash of its bytes in 16 lowercase hexadecimal digits.
inline std::string CacheLine(std::string_view tagline) {
  std::uint64_t hash = 0xcbf29ce484222325u;
  for (unsigned char c : tagline) hash = (hash ^ c) * 0x100000001b3u;
  char digits[17];
  std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(hash));
  return Cat(digits, "\n");
}

/// The tagline of a successful run: the line after the banner.
inline std::string Shown(const ProgramIdentity& id, const RunResult& run) {
  std::string banner = std::string(id.Banner) + "\n";
  if (run.Status != 0 || !run.Out.starts_with(banner) || !run.Out.ends_with("\n"))
    return "<failed " + std::to_string(run.Status) + ": " + run.Out + run.Err + ">";
  return run.Out.substr(banner.size(), run.Out.size() - banner.size() - 1);
}

/// One of the two programs in a directory of its own, the cache of recent
/// taglines under its "state" directory (XDG_STATE_HOME), never the user's.
class ChoiceTest : public CommandTest {
 protected:
  std::string StateDir() const { return Dir.File("state"); }
  std::string CachePath() const { return StateDir() + "/quipsmith/recent"; }

  RunOptions WithState(RunOptions options) const {
    options.ExtraEnv.push_back(Cat("XDG_STATE_HOME=", StateDir()));
    return options;
  }

  /// The shipped program.
  RunResult Run(const std::vector<std::string>& args, RunOptions options = {}) const {
    return CommandTest::Run(args, WithState(std::move(options)));
  }

  /// The fault-test build, with the generator's seed fixed.
  RunResult RunSeeded(std::uint32_t seed, const std::vector<std::string>& args,
                      RunOptions options = {}) const {
    options = WithState(std::move(options));
    options.ExtraEnv.push_back(Cat("QUIP_SEED=", std::to_string(seed)));
    options.Cwd = Dir.Path;
    return RunProcess(GetParam().Faults, args, options);
  }

  std::string Shown(const RunResult& run) const { return choice::Shown(GetParam(), run); }
};

}  // namespace choice
