// The quantity line of a text configuration: a signed 32-bit decimal.
#include "config/quantity.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ConvertQuantity, ConvertsSignedDecimals) {
  struct Case {
    std::string Line;
    std::int32_t Value;
  } cases[] = {
      {"72", 72},
      {"+5", 5},
      {"-5", -5},
      {"0", 0},
      {"-0", 0},
      {"007", 7},
      {"2147483647", 2147483647},
      {"-2147483648", -2147483647 - 1},
      {"+2147483647", 2147483647},
      {"00000000002147483647", 2147483647},  // leading zeros do not overflow
  };
  for (const Case& c : cases) {
    QuantityConversion got = ConvertQuantity(c.Line);
    EXPECT_TRUE(got.Converted) << c.Line;
    EXPECT_EQ(got.Value, c.Value) << c.Line;
  }
}

TEST(ConvertQuantity, FailsAtTheFirstByteThatDoesNotFit) {
  struct Case {
    // Held as std::string so that the NUL inside the last case is part of the input, which must
    // fail there at position 2 instead of converting as 4.
    std::string Line;
    // Counted from 1. Input that ends too soon fails one past its last byte, so "" gives 1 and "+"
    // gives 2. Overflow fails at the digit that leaves the range: 99999999999 gives 10, as
    // 999999999 still fits.
    std::size_t Position;
  } cases[] = {
      {"abc", 1},
      {"12x", 3},
      {"", 1},
      {"+", 2},
      {"-", 2},
      {" 7", 1},
      {"7 ", 2},
      {"2147483648", 10},
      {"-2147483649", 11},
      {"+2147483648", 11},
      {"99999999999", 10},
      {"+-1", 2},
      {"--1", 2},
      {"1.5", 2},
      {"7\r", 2},
      {std::string{'4', '\0', '2'}, 2},
  };
  for (const Case& c : cases) {
    QuantityConversion got = ConvertQuantity(c.Line);
    EXPECT_FALSE(got.Converted) << c.Line;
    EXPECT_EQ(got.FailPosition, c.Position) << c.Line;
  }
}

}  // namespace
