#pragma once

// The kernels: many passes of a draw at once into a surface's mask of dots,
// with the rules of a pass written again for speed (the rules themselves are
// the core's, core/point_cloud.h; tests/engine/fast_path_test.cpp holds
// these to them).

#include "platform/interfaces.h"
#include "platform/simd.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace chaos {

// A point of a draw, in whole twips.
struct WholePoint {
    std::int32_t x, y;
};

// The anchors a draw moves towards, as they are stored: anchor k (from 0)
// is (xs[k], ys[k]) for k < stored, chosen among the first `count`.
struct AnchorView {
    const std::int16_t* xs;
    const std::int16_t* ys;
    std::int32_t stored;
    std::int16_t count;
};

// The engine's copy of the core's anchor choice (chosenAnchor), from 0: the
// anchor floor(r * count), kept within 0..last (the last stored anchor)
// whatever r is; a value that is not a number gives 0. Clamped without
// branches: the choice is random, so a branch would be mispredicted often.
inline std::size_t chooseAnchor(float r, float count, float last) {
    return static_cast<std::size_t>(std::min(std::max(0.0f, r * count), last));
}

// The engine's copy of the core's move halfway (movedHalfway), for whole
// points, which move in 32-bit integers and never leave them within
// kWalkReach. For them, c + (a - c) / 2 with the quotient cut toward zero is
// the midpoint rounded toward c, (c + a + (a < c)) >> 1: the sum and the
// comparison run side by side, where the quotient takes five dependent
// operations, and each pass waits for the last.
inline std::int32_t halfway(std::int32_t c, std::int32_t a) {
    return (c + a + (a < c)) >> 1;
}

// The farthest a fast walk's point may lie from the origin, in twips per axis.
inline constexpr std::int32_t kWalkReach = 1 << 30;

// The passes of one draw over a fixed set of anchors, marking each dot in a
// surface's mask: pass i moves halfway, in whole twips, towards the anchor
// that r[i] chooses and marks the byte of the pixel it lands on.
class DotKernel {
public:
    explicit DotKernel(const AnchorView& view);

    // Makes n passes from `at` (within kWalkReach), in the mask's instructions;
    // leaves `at` at the last dot.
    void walk(WholePoint& at, const float* r, std::size_t n, const DotMask& mask) const;

    // An anchor, offset by kOffset, with b = 2a + 1 kept beside it (why: dot_walk.cpp).
    struct Entry {
        std::uint32_t ax, bx, ay, by;
    };

private:
    AnchorView anchors;
    std::vector<Entry> table;
    WholePoint lowest, highest;  // the corners of the box around the anchors a choice may give
    float count;  // anchors chosen from
    float last;   // the highest index a choice may give
};

} // namespace chaos
