// The text routines and the entry names on pieces of the input, checked against their definitions.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "data/MSubory.h"
#include "data/Mstrings.h"
#include "data/cp1250.h"
#include "data/game_file.h"
#include "fuzz/check.h"

namespace {

bool OccursAt(const std::string& what, const std::string& text, std::size_t at) {
  return at + what.size() <= text.size() && text.compare(at, what.size(), what) == 0;
}

// How often `what` occurs, overlaps included, found by trying every position.
std::size_t OverlappingCount(const std::string& what, const std::string& text) {
  std::size_t count = 0;
  for (std::size_t at = 0; at < text.size(); ++at) count += OccursAt(what, text, at);
  return count;
}

// Where the separators start, read from the left, each one ending where the next search begins.
std::vector<std::size_t> Separators(const std::string& sep, const std::string& text) {
  std::vector<std::size_t> found;
  for (std::size_t at = 0; !sep.empty() && at < text.size();) {
    if (OccursAt(sep, text, at)) {
      found.push_back(at);
      at += sep.size();
    } else {
      ++at;
    }
  }
  return found;
}

bool IsSubsequence(const std::string& part, const std::string& whole) {
  std::size_t at = 0;
  for (const char c : whole) at += at < part.size() && part[at] == c;
  return at == part.size();
}

bool IsDecimalText(const std::string& text) {
  const std::string digits = text.starts_with('-') ? text.substr(1) : text;
  return !digits.empty() &&
         std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }) &&
         (digits == "0" || digits[0] != '0') && text != "-0";
}

void CheckCountOf(const std::string& what, const std::string& text) {
  const std::size_t count = what.empty() ? 0 : OverlappingCount(what, text);
  FUZZ_CHECK(CountOf(what, text) == static_cast<std::uint8_t>(count));
}

void CheckFieldAfter(const std::string& sep, const std::string& text, std::uint8_t n) {
  if (sep.empty()) {
    FUZZ_CHECK(FieldAfter(sep, text, n) == (n == 0 ? text : std::string()));
    return;
  }
  const std::size_t separators = Separators(sep, text).size();
  if (n > separators) FUZZ_CHECK(FieldAfter(sep, text, n).empty());
  if (separators > 255) return;
  // The fields joined by the separator give the text again, and no field holds a separator.
  std::string joined;
  for (std::size_t i = 0; i <= separators; ++i) {
    const std::string field = FieldAfter(sep, text, static_cast<std::uint8_t>(i));
    FUZZ_CHECK(field.find(sep) == std::string::npos);
    joined += (i > 0 ? sep : std::string()) + field;
  }
  FUZZ_CHECK(joined == text);
}

void CheckPosOfNth(const std::string& sep, const std::string& text, std::int32_t n) {
  const std::int32_t pos = PosOfNth(sep, text, n);
  const std::vector<std::size_t> at = Separators(sep, text);
  if (n <= 0 || sep.empty() || std::size_t(n) > at.size()) {
    FUZZ_CHECK(pos == 0);
    return;
  }
  // The sum of the 1-based positions within the rests after each separator telescopes to this.
  const std::int64_t expected =
      std::int64_t(at[std::size_t(n) - 1]) + 1 - std::int64_t(n - 1) * std::int64_t(sep.size() - 1);
  FUZZ_CHECK(pos == expected);
  if (sep.size() == 1) FUZZ_CHECK(text[std::size_t(pos) - 1] == sep[0]);
}

void CheckDeleteAll(const std::string& what, const std::string& text) {
  const std::string rest = DeleteAll(what, text);
  if (what.empty() || text.find(what) == std::string::npos) {
    FUZZ_CHECK(rest == text);
    return;
  }
  FUZZ_CHECK(rest.find(what) == std::string::npos);
  FUZZ_CHECK(rest.size() < text.size() && (text.size() - rest.size()) % what.size() == 0);
  FUZZ_CHECK(IsSubsequence(rest, text));
}

std::string Hex(std::uint32_t value, bool upper) {
  const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  std::string text;
  do {
    text.insert(text.begin(), digits[value % 16]);
    value /= 16;
  } while (value != 0);
  return text;
}

void CheckNumbers(const std::string& text, std::int32_t value, std::int64_t wide, bool upper) {
  const std::int64_t read = TextToInt(text);
  FUZZ_CHECK(read >= std::numeric_limits<std::int32_t>::min() &&
             read <= std::numeric_limits<std::int32_t>::max());
  FUZZ_CHECK(IsDecimalText(Int64ToText(wide)));

  const std::string decimal = Int64ToText(value);
  FUZZ_CHECK(TextToInt(decimal) == value);
  FUZZ_CHECK(TextToInt(" \t" + decimal + "\r\n") == value);  // blanks around are trimmed
  if (value >= 0) FUZZ_CHECK(TextToInt("+" + decimal) == value);
  FUZZ_CHECK(TextToInt(value < 0 ? "-00" + decimal.substr(1) : "00" + decimal) == value);  // leading zeros
  const auto bits = static_cast<std::uint32_t>(value);
  for (const char* prefix : {"$", "x", "X", "0x", "0X"}) {
    FUZZ_CHECK(TextToInt(prefix + Hex(bits, upper)) == value);  // hex takes all 32 bits
  }

  // Not a number: the digits before the first misfit, without the sign, within 32 bits.
  const bool misfitFirst = !text.empty() && !(text[0] >= '0' && text[0] <= '9');
  const bool survivesTrim =
      std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) > 32; });
  const bool hexPrefix = value == 0 && (text.starts_with('x') || text.starts_with('X'));
  if (misfitFirst && survivesTrim && !hexPrefix) {
    const std::int64_t magnitude = value < 0 ? -std::int64_t(value) : value;
    FUZZ_CHECK(TextToInt(decimal + text) ==
               std::min<std::int64_t>(magnitude, std::numeric_limits<std::int32_t>::max()));
  }
}

void CheckEntry(const std::string& name, const std::string& ext) {
  // The picture of an entry that MakeEntry made is the name with the picked file's extension.
  const std::string extension = ExtensionOf("x." + ext);
  if (extension.find('(') == std::string::npos && std::count(name.begin(), name.end(), '(') < 255) {
    FUZZ_CHECK(EntryFileName(MakeEntry(name, "x." + ext)) == name + "." + extension);
  }
  // A file name is UTF-8 whenever the entry is: characters are dropped whole.
  for (const std::string& entry : {name, ext, name + ext}) {
    const std::string file = EntryFileName(entry);
    if (IsValidUtf8(entry)) FUZZ_CHECK(IsValidUtf8(file));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  const std::string what = in.ConsumeRandomLengthString(16);
  const std::string text = in.ConsumeRandomLengthString();
  const auto n = in.ConsumeIntegral<std::uint8_t>();
  const auto nth = in.ConsumeBool() ? in.ConsumeIntegral<std::int32_t>()
                                    : in.ConsumeIntegralInRange<std::int32_t>(-1, 300);
  const auto value = in.ConsumeIntegral<std::int32_t>();
  const auto wide = in.ConsumeIntegral<std::int64_t>();
  const bool upper = in.ConsumeBool();

  CheckCountOf(what, text);
  CheckFieldAfter(what, text, n);
  CheckPosOfNth(what, text, nth);
  CheckDeleteAll(what, text);
  CheckNumbers(text, value, wide, upper);
  CheckNumbers(what, value, wide, upper);
  CheckEntry(text, what);
  return 0;
}
