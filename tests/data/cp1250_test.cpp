#include "data/cp1250.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <string>

namespace {

// Checks the hand-written table against the C library's own converter, byte by byte.
TEST(Cp1250, TableAgreesWithIconv) {
  const iconv_t cd = iconv_open("UTF-32LE", "CP1250");
  if (cd == reinterpret_cast<iconv_t>(-1)) GTEST_SKIP() << "the C library has no CP1250 converter";
  int compared = 0;
  for (int byte = 0; byte < 256; ++byte) {
    char in = static_cast<char>(byte);
    char32_t out = 0;
    char* inp = &in;
    char* outp = reinterpret_cast<char*>(&out);
    std::size_t inLeft = 1, outLeft = sizeof out;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &inp, &inLeft, &outp, &outLeft) == static_cast<std::size_t>(-1)) continue;  // unassigned
    EXPECT_EQ(static_cast<std::uint32_t>(Cp1250ToUnicode(static_cast<unsigned char>(byte))),
              static_cast<std::uint32_t>(out))
        << "byte " << byte;
    ++compared;
  }
  iconv_close(cd);
  EXPECT_GE(compared, 251);
}

// Any byte string must survive the trip to UTF-8 and back, or an old game file could change on saving.
TEST(Cp1250, EveryByteRoundTrips) {
  std::string all;
  for (int byte = 0; byte < 256; ++byte) all += static_cast<char>(byte);
  const std::string utf8 = Cp1250ToUtf8(all);
  EXPECT_TRUE(IsValidUtf8(utf8));
  EXPECT_EQ(Utf8ToCp1250(utf8), all);
  EXPECT_EQ(Cp1250ToUtf8("\x81"), "\u0081");
}

TEST(Cp1250, TextWithoutABytePerCharacterDoesNotConvert) {
  for (const char* text : {"ñ", "Ďurčo ñ", "中", "😀", "\xE1", "\xC3"}) {
    EXPECT_FALSE(Utf8ToCp1250(text).has_value()) << text;
  }
  EXPECT_EQ(Utf8ToCp1250("Ďurčo ő €"), "\xCF" "ur\xE8o \xF5 \x80");
}

struct Utf8Case {
  std::string bytes;
  bool valid;
};

TEST(Utf8, RejectsMalformedSequences) {
  const Utf8Case cases[] = {
      {"", true}, {"abc", true}, {"Mária", true}, {"€", true}, {"😀", true}, {"\xF4\x8F\xBF\xBF", true},
      {"\xC3", false},              // cut short
      {"\xA9", false},              // continuation without a lead
      {"\xC0\xAF", false},          // overlong "/"
      {"\xE0\x80\xAF", false},      // overlong in three bytes
      {"\xED\xA0\x80", false},      // a surrogate
      {"\xF4\x90\x80\x80", false},  // past U+10FFFF
      {"\xFF", false},
      {"Nov\xE1k", false},          // Windows-1250 text
  };
  for (const auto& c : cases) EXPECT_EQ(IsValidUtf8(c.bytes), c.valid) << testing::PrintToString(c.bytes);
}

}  // namespace
