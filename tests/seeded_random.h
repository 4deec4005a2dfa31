#pragma once

// The window's random sequence for the tests above the engine.

#include "engine/fast_random.h"
#include "platform/interfaces.h"

#include <cstdint>
#include <optional>

namespace chaos::testing {

// The window's random sequence, from a fixed seed at every reseed.
class SeededRandom : public RandomSource {
public:
    explicit SeededRandom(std::uint64_t seed) : seed(seed) {}
    void reseed() override { values.seed(seed); }
    float next() override { return values.next(); }
    void fill(float* out, std::size_t n) override { values.fill(out, n); }
    std::optional<std::uint64_t> sequenceSeed() const override { return values.sequenceSeed(); }

private:
    std::uint64_t seed;
    FastRandom values;
};

} // namespace chaos::testing
