/*
 * Checks the conversions between integers and text at the limits of 32 bits and on malformed
 * input, and the bounds of the random draw.
 */
#include "runtime/conversions.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

TEST(Conversions, IntToStrWritesPlainDecimal) {
  EXPECT_EQ(rt::IntToStr(0), u"0");
  EXPECT_EQ(rt::IntToStr(-42), u"-42");
  EXPECT_EQ(rt::IntToStr(std::numeric_limits<std::int32_t>::min()), u"-2147483648");
  EXPECT_EQ(rt::IntToStr(std::numeric_limits<std::int32_t>::max()), u"2147483647");
}

TEST(Conversions, StrToIntReadsWhatIntToStrWrites) {
  for (std::int32_t value : {0, 1, 999, -7, std::numeric_limits<std::int32_t>::min(),
                             std::numeric_limits<std::int32_t>::max()}) {
    EXPECT_EQ(rt::StrToInt(rt::IntToStr(value)), value);
  }
}

TEST(Conversions, StrToIntRejectsWhatIsNotADecimal32BitInteger) {
  // The two long numbers lie one beyond each limit. The full-width １２ looks like a number but has
  // no ASCII digits.
  for (const char16_t* text : {u"", u"abc", u"12a", u" 12", u"12 ", u"+", u"-", u"2147483648",
                               u"-2147483649", u"１２", u"1.5"}) {
    EXPECT_THROW(rt::StrToInt(text), rt::EConvertError) << rt::ToUtf8(text);
  }
}

TEST(Conversions, ConversionErrorNamesTheText) {
  try {
    // A character outside ASCII shows that the message carries the text as UTF-8.
    rt::StrToInt(u"x序9");
    FAIL() << "no conversion error";
  } catch (const rt::EConvertError& error) {
    EXPECT_STREQ(error.what(), "'x序9' is not a valid integer value");
  }
}

TEST(Conversions, RandomRangeStaysInsideItsBoundsAndReachesBoth) {
  bool saw_low = false, saw_high = false;
  // If the ten values are equally likely, 10000 draws miss a given one with a chance of 0.9 to the
  // power 10000, practically zero.
  for (int i = 0; i < 10000; ++i) {
    const auto n = rt::RandomRange(100, 110);
    ASSERT_GE(n, 100);
    ASSERT_LT(n, 110);
    saw_low |= n == 100;
    saw_high |= n == 109;
  }
  EXPECT_TRUE(saw_low && saw_high);
}

}  // namespace
