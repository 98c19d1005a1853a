// The OS/2 identity, QUIP2: 32-bit counters and random range.
#pragma once

#include <cstdint>
#include <string_view>

#include "build/credit_lines.h"

using EntryCountInt = std::int32_t;
using RandomWord = std::uint32_t;

// The program's name where the name it was run as is not known.
inline constexpr std::string_view kProgramName = "quip2";
inline constexpr std::string_view kBanner =
    "Quipsmith/2  v0.49 Copyright (c) 2026 the Quipsmith team, released 22 Dec 2026";
inline constexpr std::string_view kCreditLine = kOs2CreditLine;
