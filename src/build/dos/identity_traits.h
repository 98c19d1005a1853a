// The DOS identity, QUIP: 16-bit counters and random range.
#pragma once

#include <cstdint>
#include <string_view>

#include "build/credit_lines.h"

using EntryCountInt = std::int16_t;
using RandomWord = std::uint16_t;

// The program's name where the name it was run as is not known.
inline constexpr std::string_view kProgramName = "quip";
inline constexpr std::string_view kBanner =
    "Quipsmith v0.49 Copyright (c) 2026 the Quipsmith team, released 22 Dec 2026";
inline constexpr std::string_view kCreditLine = kDosCreditLine;
