#pragma once

// The draw's engine. The core hands it a draw (its anchors, start, seed and
// dots) and asks it, slice by slice, for the next passes; it marks their dots
// in the surface's mask, on whatever cores the runtime gave it. It must give
// exactly the dots of the core's plain loop (core/point_cloud.cpp), which
// plots one dot at a time by the rules, on any number of cores and with every
// instruction set. The tests in tests/engine/ hold every kernel and every
// number of cores to that loop pixel for pixel, and the fuzzer holds the
// window's draws to it.

#include "engine/dot_walk.h"
#include "platform/interfaces.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace chaos {

class SegmentedDraw;

// What a draw's passes depend on.
struct DrawSetup {
    std::vector<std::int16_t> xs, ys;  // every stored anchor, in the store's order
    std::int16_t count = 0;            // the anchors chosen from (0 after a draw: the first alone)
    WholePoint start = {};             // the point before the first pass, within kWalkReach
    std::uint64_t dots = 0;            // the draw's passes, one dot each
    // Where the draw's values are FastRandom's sequence of a seed, that seed:
    // pass p takes value kStartValues + p, which any core can have.
    std::optional<std::uint64_t> seed;
    DotMask mask = {};  // the size, density and instructions of the masks it marks (no bytes)
    bool held = false;  // the caller holds its thread for the whole draw, so its event loop hears no answer

    AnchorView anchors() const { return {xs.data(), ys.data(), static_cast<std::int32_t>(xs.size()), count}; }
};

// What a draw waits for after a call: nothing, or answers from cores that
// reach this thread only through its event loop, while this thread still
// has passes of its own to make, or while it has none until an answer comes.
enum class Awaiting { Nothing, Answers, OnlyAnswers };

// One draw's passes, made by the engine.
class DotDraw {
    struct Made {};  // by the engine alone

public:
    DotDraw(Made, DrawSetup setup);
    DotDraw(Made, std::unique_ptr<SegmentedDraw> onCores);
    ~DotDraw();
    DotDraw(const DotDraw&) = delete;
    DotDraw& operator=(const DotDraw&) = delete;

    // Marks in `mask` the dots of up to `passes` more passes. On this thread
    // alone the values come from `values`, in order; on other cores they come
    // from the setup's seed. Returns the passes from the first whose dots the
    // mask holds; the dots of those run elsewhere arrive as they finish.
    std::uint64_t mark(std::uint64_t passes, const DotMask& mask, RandomSource& values);
    // Stops the draw: the mask keeps the dots of the passes from the first
    // that are done, which it returns, and nothing after them.
    std::uint64_t stop(const DotMask& mask);
    Awaiting awaiting() const;

private:
    friend class DotEngine;
    std::uint64_t walk(std::uint64_t passes, const DotMask& mask, RandomSource& values);

    // On this thread alone: the setup, whose anchors the kernel reads, and how far the walk is.
    std::optional<DrawSetup> setup;
    std::optional<DotKernel> kernel;
    WholePoint at{};
    std::uint64_t done = 0;
    std::unique_ptr<SegmentedDraw> segments;  // on other cores
};

class DotEngine {
public:
    // The cores a runtime offers besides the calling thread: threads that
    // share its memory, or messengers that share none and answer through its
    // event loop, where `answered` is told of each answer once the draw has it.
    struct Cores {
        Workers* threads = nullptr;
        Messengers* messengers = nullptr;
        std::function<void()> answered = {};
    };

    DotEngine();  // with none
    // `segmentPasses`: for tests, the passes of every segment of every draw on other
    // cores, however long; 0 lets each draw choose (segmentLength).
    explicit DotEngine(Cores cores, std::uint64_t segmentPasses = 0);
    ~DotEngine();
    DotEngine(const DotEngine&) = delete;
    DotEngine& operator=(const DotEngine&) = delete;

    // Whether a draw from (x, y) can be the engine's: a whole point within kWalkReach.
    static bool walksFrom(float x, float y);
    // The engine's draw of `setup`: on other cores where it has any that the
    // draw may use and the draw is long enough to share, else on this thread.
    std::unique_ptr<DotDraw> start(DrawSetup setup) const;

private:
    class Answering;

    Workers* threads;
    std::unique_ptr<Answering> messengers;
    std::uint64_t segment;
};

} // namespace chaos
