#pragma once
// What every fuzz target shares: an invariant that does not hold ends the run
// with a report the fuzzer keeps as a finding.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace devudo::fuzz {

#define DEVUDO_FUZZ_CHECK(holds)                                                       \
    do {                                                                                \
        if (!(holds)) {                                                                 \
            std::fprintf(stderr, "%s:%d: does not hold: %s\n", __FILE__, __LINE__, #holds); \
            std::abort();                                                               \
        }                                                                               \
    } while (0)

inline std::string Bytes(const uint8_t* data, size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

}  // namespace devudo::fuzz
