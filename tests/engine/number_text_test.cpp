/*
 * Checks the decimal text produced for floats: a table compares exact strings, including exponent
 * forms and non-finite values, and a second loop parses the text back with strtof and demands the
 * identical float.
 */
#include "engine/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

TEST(NumberText, ShortestDecimalReadsBackAndKeepsWholeNumbersPlain) {
  struct Case {
    float value;
    const char* text;
  };
  // Whole numbers stay plain at least up to 1e10, while 1e30 and 1e-5 take an exponent.
  const Case cases[] = {
      {0, "0"},          {120, "120"},        {-3, "-3"},          {1e6f, "1000000"},
      {1e10f, "10000000000"}, {0.5f, "0.5"},  {0.1f, "0.1"},       {-2.25f, "-2.25"},
      {123.456f, "123.456"},  {1e-5f, "1e-05"}, {1e30f, "1e+30"},  {0.3333333f, "0.3333333"},
      {std::numeric_limits<float>::infinity(), "inf"}, {-std::numeric_limits<float>::infinity(), "-inf"},
      {std::nanf(""), "nan"},
  };
  for (const Case& c : cases) EXPECT_EQ(engine::shortest_decimal(c.value), c.text) << c.text;
  // Every fraction reads back exactly.
  for (float v : {0.7f, 1.0f / 3, 3.14159274f, 1e-30f, 8388607.5f})
    EXPECT_EQ(std::strtof(engine::shortest_decimal(v).c_str(), nullptr), v) << engine::shortest_decimal(v);
}

}  // namespace
