#include "output/chosen_sets.h"

#include <string_view>

#include "config/config_entry.h"
#include "output/random.h"
#include "output/tagline_filter.h"
#include "run/run_control.h"
#include "run/settings.h"

namespace {

// Whether the run draws among the chosen sets rather than the plain draw's
// way: the one fact the plain draw asks for, and all that a run without
// the options has of this file at its start.
bool gSetsChosen = false;

struct Chosen {
  std::vector<int> Slots;
  std::uint64_t QuantitySum = 0;
};

Chosen& ChosenOnes() {
  static Chosen chosen;
  return chosen;
}

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  return true;
}

bool Named(const std::vector<std::string>& names, std::string_view name) {
  for (const std::string& wanted : names)
    if (SameName(wanted, name)) return true;
  return false;
}

std::string_view NameOf(int slot) { return EntryName(*EntryTable[slot]); }

// A quantity below 0 gives a set no chance, as 0 does.
std::uint64_t Weight(int slot) {
  std::int32_t quantity = EntryQuantity(*EntryTable[slot]);
  return quantity > 0 ? static_cast<std::uint64_t>(quantity) : 0;
}

}  // namespace

void ChooseSets() {
  const ChoiceSettings& choice = gSettings.Choice;
  Chosen& chosen = ChosenOnes();
  chosen = Chosen{};
  for (int slot = 1; slot <= EntryCount; ++slot) {
    if (!choice.Sets.empty() && !Named(choice.Sets, NameOf(slot))) continue;
    chosen.Slots.push_back(slot);
    chosen.QuantitySum += Weight(slot);
  }
  for (const std::string& name : choice.Sets) {
    bool found = false;
    for (int slot : chosen.Slots) found = found || SameName(name, NameOf(slot));
    if (!found) FailWith("no set named \"", name, "\" in the config");
  }
  gSetsChosen = !choice.Sets.empty() || choice.Fair;
}

const std::vector<int>& ChosenSlots() { return ChosenOnes().Slots; }

bool SetsToDraw() {
  if (!gSetsChosen) return EntryCount > 0;
  const Chosen& chosen = ChosenOnes();
  return gSettings.Choice.Fair ? chosen.QuantitySum > 0 : !chosen.Slots.empty();
}

int DrawSlot() {
  if (!gSetsChosen) return RandomBelow(static_cast<RandomWord>(EntryCount)) + 1;
  const Chosen& chosen = ChosenOnes();
  const std::vector<int>& slots = chosen.Slots;
  if (!gSettings.Choice.Fair) return slots[RandomBelow(static_cast<RandomWord>(slots.size()))];
  std::uint64_t number = RandomBelowWide(chosen.QuantitySum);
  for (int slot : slots) {
    std::uint64_t weight = Weight(slot);
    if (number < weight) return slot;
    number -= weight;
  }
  return slots.back();  // never reached: the number is below the sum
}
