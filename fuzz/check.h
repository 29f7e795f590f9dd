#pragma once
// A broken invariant is a finding like a crash: abort, so that libFuzzer keeps the input.
#include <cstdio>
#include <cstdlib>

#define FUZZ_CHECK(condition) \
  ((condition) ? static_cast<void>(0) : fuzz::Broken(#condition, __FILE__, __LINE__))

namespace fuzz {

[[noreturn]] inline void Broken(const char* condition, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: invariant broken: %s\n", file, line, condition);
  std::abort();
}

}  // namespace fuzz
