// The sets a draw takes its entry from: every set of the configuration, or
// those that --set names; each with the same chance, or with --fair in
// proportion to its quantity.
#pragma once

#include <vector>

/// Notes the sets the run draws from and lists: those whose Name equals a
/// name that --set gave (ASCII letters in either case), or every set. A
/// name that no set has ends the run through FailWith.
void ChooseSets();

/// The slots of the chosen sets, in table order (after ChooseSets).
const std::vector<int>& ChosenSlots();

/// True when DrawSlot has a set to give: one is chosen and, with --fair,
/// the chosen sets' quantities add up to more than 0.
bool SetsToDraw();

/// Draws the slot of one of the chosen sets: each with the same chance, or
/// with --fair in proportion to its stored quantity, from one number below
/// the sum of the quantities (a set whose quantity is 0 or below is never
/// drawn). Before ChooseSets, and without --set and --fair, every set of
/// the table, each with the same chance.
int DrawSlot();
