#include "data/Mstrings.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <map>
#include <string>

namespace {

struct DeleteCase {
  std::string what, text, expected;
};

TEST(DeleteAll, RemovesEveryOccurrenceIncludingThoseFormedByRemoval) {
  const DeleteCase cases[] = {
      {"?", "Trieda 4.A?", "Trieda 4.A"},
      {"?", "?a??b?", "ab"},
      {"ab", "aabb", ""},        // the removal joins "a" and "b" into a new "ab"
      {"abc", "ababcc", ""},     // a new occurrence that starts two bytes before the join
      {"", "abc", "abc"},        // an empty pattern occurs nowhere
      {"x", "", ""},
      {"á", "Mária Kováčová", "Mria Kovčov"},
      {"A", "aAa", "aa"},        // case counts
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DeleteAll(c.what, c.text), c.expected) << c.what << " from " << c.text;
  }
}

struct CountCase {
  std::string what, text;
  int expected;
};

TEST(CountOf, CountsOverlapsAndWrapsAt256) {
  const CountCase cases[] = {
      {"(", "Jozef (ml.) Novák (jpg)", 2},
      {"aa", "aaa", 2},  // overlapping occurrences all count
      {"(", "", 0},
      {"", "abc", 0},
      {"a", "AaA", 1},
      {"(", std::string(255, '('), 255},
      {"(", std::string(256, '('), 0},  // the count is 8 bits wide
      {"(", std::string(257, '('), 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CountOf(c.what, c.text), c.expected) << c.what << " in " << c.text.substr(0, 30);
  }
}

struct FieldCase {
  std::string sep, text;
  std::uint8_t n;
  std::string expected;
};

TEST(FieldAfter, CutsThePieceAfterTheNthSeparator) {
  const FieldCase cases[] = {
      {"(", "a(b(c", 0, "a"}, {"(", "a(b(c", 1, "b"}, {"(", "a(b(c", 2, "c"},
      {"(", "a(b(c", 3, ""},   // fewer separators than asked for
      {"(", "a(", 1, ""},      // a separator at the end has an empty piece after it
      {"(", "abc", 0, "abc"},
      {"(", "", 0, ""},
      {"::", "a::b::c", 2, "c"},
      {"", "abc", 0, "abc"}, {"", "abc", 1, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FieldAfter(c.sep, c.text, c.n), c.expected) << c.text << " n=" << int{c.n};
  }
}

struct PosCase {
  std::string sep, text;
  std::int32_t n, expected;
};

TEST(PosOfNth, FindsTheNthOccurrence) {
  const PosCase cases[] = {
      {"(", "a(b(c", 0, 0}, {"(", "a(b(c", 1, 2}, {"(", "a(b(c", 2, 4}, {"(", "a(b(c", 3, 0},
      {"(", "a(b(c", -1, 0},
      {"(", "((", 2, 2},
      {"", "abc", 1, 0},
      // Longer separators add the positions within the remaining text, not the real position (5).
      {"ab", "xabxab", 2, 4},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PosOfNth(c.sep, c.text, c.n), c.expected) << c.sep << " in " << c.text << " n=" << c.n;
  }
}

TEST(Int64ToText, WritesPlainDecimal) {
  EXPECT_EQ(Int64ToText(-7), "-7");
  EXPECT_EQ(Int64ToText(0), "0");
  EXPECT_EQ(Int64ToText(10), "10");
  EXPECT_EQ(Int64ToText(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808");
}

struct IntCase {
  std::string text;
  std::int64_t expected;
};

TEST(TextToInt, ReadsNumbersAndThePrefixOfNonNumbers) {
  const IntCase cases[] = {
      {" -7 ", -7}, {"12", 12}, {"+5", 5}, {"-0", 0}, {"007", 7},
      {"$1F", 31}, {"0x1F", 31}, {"0X1f", 31}, {"x1F", 31}, {"X1F", 31}, {"$ff", 255},
      {"\t\r\n12\x01", 12},   // all codes up to 32 are blank
      {"\xC2\xA0" "5", 0},   // a non-breaking space is not
      {"12a", 12}, {"1 2", 1}, {"$1G", 1},
      {"-12a", 12},          // the sign counts only for a whole number
      {"abc", 0}, {"-", 0}, {"+", 0}, {"$", 0}, {"0x", 0}, {"", 0}, {"   ", 0},
      {"2147483647", 2147483647}, {"-2147483648", -2147483648LL},
      {"$FFFFFFFF", -1},     // hex fills all 32 bits
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TextToInt(c.text), c.expected) << "'" << c.text << "'";
  }
}

// A score or tile number written by Int64ToText must read back the same.
TEST(TextToInt, ReadsWhatInt64ToTextWrote) {
  for (const std::int64_t value : {-2147483648LL, -700LL, -1LL, 0LL, 1LL, 1010LL, 2147483647LL}) {
    EXPECT_EQ(TextToInt(Int64ToText(value)), value);
  }
}

TEST(RandomBetween, StaysInRangeAndIsUniform) {
  SeedRandom(20240517);
  std::map<std::int32_t, int> counts;
  constexpr int kDraws = 50000;
  for (int i = 0; i < kDraws; ++i) ++counts[RandomBetween(-2, 2)];
  ASSERT_EQ(counts.size(), 5u);
  EXPECT_EQ(counts.begin()->first, -2);
  EXPECT_EQ(counts.rbegin()->first, 2);
  // Expected 10000 each, standard deviation about 89.
  for (const auto& [value, count] : counts) {
    EXPECT_NEAR(count, kDraws / 5, 500) << value;
  }
}

TEST(RandomBetween, HandlesDegenerateAndExtremeRanges) {
  constexpr auto kMin = std::numeric_limits<std::int32_t>::min();
  constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
  SeedRandom(7);
  for (int i = 0; i < 1000; ++i) {
    ASSERT_EQ(RandomBetween(1, 1), 1);
    ASSERT_EQ(RandomBetween(1, 0), 1);  // high = low - 1 gives low
    ASSERT_EQ(RandomBetween(-5, -6), -5);
    // Near the ends of the 32-bit range the shift and the floating point must not overflow.
    ASSERT_EQ(RandomBetween(kMax, kMax), kMax);
    ASSERT_EQ(RandomBetween(kMin, kMin), kMin);
    const std::int32_t any = RandomBetween(kMin, kMax);
    ASSERT_GE(any, kMin);
    ASSERT_LE(any, kMax);
  }
}

// Reseeding must restart the sequence, or tests that rely on a seed would be flaky.
TEST(RandomBetween, SameSeedGivesSameSequence) {
  SeedRandom(42);
  std::int32_t first[20];
  for (auto& value : first) value = RandomBetween(1, 1000000);
  SeedRandom(42);
  for (const auto value : first) EXPECT_EQ(RandomBetween(1, 1000000), value);
}

}  // namespace
