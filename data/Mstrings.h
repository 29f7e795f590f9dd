#pragma once
// Text routines shared by the whole game. Texts are UTF-8 bytes; searches compare bytes exactly and
// positions count bytes from 1. None of them fails: odd input gives the documented result.
#include <cstdint>
#include <string>

// The text with every occurrence of `what` removed, repeated until none is left ("aabb" less "ab" is "").
// An empty `what` occurs nowhere.
std::string DeleteAll(const std::string& what, const std::string& text);

// How many times `what` occurs, overlaps included; the count wraps modulo 256. An empty `what` gives 0.
std::uint8_t CountOf(const std::string& what, const std::string& text);

// The piece after the n-th `sep` up to the next one or the end; n = 0 is the piece before the first.
// Empty when the text holds fewer than n separators.
std::string FieldAfter(const std::string& sep, const std::string& text, std::uint8_t n);

// For a one-byte `sep`, the 1-based position of its n-th occurrence; 0 when n <= 0 or there are fewer.
// For longer separators the sum of the positions within the remaining texts.
std::int32_t PosOfNth(const std::string& sep, const std::string& text, std::int32_t n);

// Decimal text: "-" for negatives, no "+", no leading zeros.
std::string Int64ToText(std::int64_t value);

// The trimmed text read as a 32-bit integer: [+|-]decimal, or hex after "$", "x", "X", "0x", "0X".
// Not a number: the value of the digits before the first misfit, without the sign; 0 with none.
std::int64_t TextToInt(const std::string& text);

// A number drawn uniformly from low to high, both included; high = low - 1 gives low.
std::int32_t RandomBetween(std::int32_t low, std::int32_t high);

// Restarts the generator from `seed`. The generator seeds itself from the clock at start-up.
void SeedRandom(std::uint64_t seed);
