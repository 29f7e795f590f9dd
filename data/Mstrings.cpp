#include "data/Mstrings.h"

#include <algorithm>
#include <chrono>
#include <random>
#include <string_view>

namespace {

std::uint64_t ClockSeed() {
  const auto wall = std::chrono::system_clock::now().time_since_epoch().count();
  const auto mono = std::chrono::steady_clock::now().time_since_epoch().count();
  return static_cast<std::uint64_t>(wall) ^ (static_cast<std::uint64_t>(mono) << 17);
}

// A function-local static, so that a caller in another file's start-up code finds it ready.
std::mt19937_64& Generator() {
  static std::mt19937_64 generator(ClockSeed());
  return generator;
}

// Seed during start-up, before any window exists, rather than at the first draw.
[[maybe_unused]] const bool seededAtStart = (Generator(), true);

// Uniform on [0, 1): 53 random bits scaled exactly, so 1.0 can never come out.
long double NextUnit() {
  return static_cast<long double>(Generator()() >> 11) * 0x1.0p-53L;
}

bool IsBlank(unsigned char c) { return c <= 32; }

int DigitValue(char c, int base) {
  int v = -1;
  if (c >= '0' && c <= '9') v = c - '0';
  else if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
  else if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
  return v < base ? v : -1;
}

}  // namespace

std::string DeleteAll(const std::string& what, const std::string& text) {
  std::string result = text;
  if (what.empty()) return result;
  std::size_t from = 0;
  while ((from = result.find(what, from)) != std::string::npos) {
    result.erase(from, what.size());
    // A new occurrence can only be one that spans the join.
    from = from >= what.size() - 1 ? from - (what.size() - 1) : 0;
  }
  return result;
}

std::uint8_t CountOf(const std::string& what, const std::string& text) {
  if (what.empty()) return 0;
  std::uint8_t count = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
    ++count;  // wraps at 256 on purpose: the count is 8 bits wide
  }
  return count;
}

std::string FieldAfter(const std::string& sep, const std::string& text, std::uint8_t n) {
  std::size_t start = 0;
  for (int i = 0; i < n; ++i) {
    const std::size_t at = sep.empty() ? std::string::npos : text.find(sep, start);
    if (at == std::string::npos) return {};
    start = at + sep.size();
  }
  const std::size_t end = sep.empty() ? std::string::npos : text.find(sep, start);
  return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

std::int32_t PosOfNth(const std::string& sep, const std::string& text, std::int32_t n) {
  if (n <= 0 || sep.empty()) return 0;
  std::int64_t sum = 0;
  std::size_t start = 0;
  for (std::int32_t i = 0; i < n; ++i) {
    const std::size_t at = text.find(sep, start);
    if (at == std::string::npos) return 0;
    sum += static_cast<std::int64_t>(at - start) + 1;
    start = at + sep.size();
  }
  return static_cast<std::int32_t>(sum);
}

std::string Int64ToText(std::int64_t value) { return std::to_string(value); }

std::int64_t TextToInt(const std::string& text) {
  std::string_view s = text;
  while (!s.empty() && IsBlank(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && IsBlank(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);

  bool negative = false;
  int base = 10;
  // Largest magnitude that still fits 32 bits; hex may use all 32 and wraps to a negative value.
  std::uint64_t limit = 0x7FFFFFFF;
  if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
    negative = s.front() == '-';
    if (negative) limit = 0x80000000;
    s.remove_prefix(1);
  } else if (s.starts_with("0x") || s.starts_with("0X")) {
    base = 16;
    s.remove_prefix(2);
  } else if (!s.empty() && (s.front() == '$' || s.front() == 'x' || s.front() == 'X')) {
    base = 16;
    s.remove_prefix(1);
  }
  if (base == 16) limit = 0xFFFFFFFF;

  std::uint64_t magnitude = 0;
  std::size_t used = 0;
  for (; used < s.size(); ++used) {
    const int digit = DigitValue(s[used], base);
    if (digit < 0 || magnitude * base + digit > limit) break;
    magnitude = magnitude * base + digit;
  }
  const bool whole = used == s.size() && used > 0;
  if (base == 16) return static_cast<std::int32_t>(static_cast<std::uint32_t>(magnitude));
  if (negative && whole) return -static_cast<std::int64_t>(magnitude);
  // A partial number is read without its sign and must still fit 32 bits.
  return static_cast<std::int64_t>(std::min<std::uint64_t>(magnitude, 0x7FFFFFFF));
}

std::int32_t RandomBetween(std::int32_t low, std::int32_t high) {
  const std::int64_t shift = low < 1 ? 1 - static_cast<std::int64_t>(low) : 0;
  const std::int64_t lo = low + shift;
  const std::int64_t hi = high + shift;
  const long double x = NextUnit() * static_cast<long double>(hi - lo + 1) + static_cast<long double>(lo);
  std::int64_t result = static_cast<std::int64_t>(x) - shift;
  // Rounding of a large low can carry x up to high + 1; keep the promise of the range.
  if (high >= low) result = std::clamp<std::int64_t>(result, low, high);
  return static_cast<std::int32_t>(result);
}

void SeedRandom(std::uint64_t seed) { Generator().seed(seed); }
