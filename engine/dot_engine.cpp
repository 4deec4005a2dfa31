/*
 * Decides how a draw's passes get made and then makes them through DotDraw. DotEngine::start
 * splits a seeded draw into segments, run either on a thread pool beside the calling thread or
 * through the runtime's messengers. A draw that cannot be split is walked on the calling thread by
 * a kernel, fed from the caller's random source. DotDraw::mark, stop and awaiting each hand off to
 * the segments when there are any, and otherwise to the single walk. Answering wraps the
 * messengers so that the owner's callback runs after each answer has been taken.
 */
#include "engine/dot_engine.h"

#include "engine/segmented_draw.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace chaos {

namespace {

// Random values are drawn this many passes at a time on this thread alone.
constexpr std::size_t kChunk = 8192;

} // namespace

// The runtime's messengers, with each answer told to the engine's owner
// once the draw has taken it.
class DotEngine::Answering final : public Messengers {
public:
    Answering(Messengers& runtimes, std::function<void()> told)
        : messengers(runtimes), answered(std::move(told)) {}
    int count() const override { return messengers.count(); }
    void send(std::vector<std::uint8_t> request,
              std::function<void(const std::uint8_t*, std::size_t)> take) override {
        // The callback captures this, so the Answering must outlive every answer still pending.
        // The owner is told only after take has returned, so by then the draw already holds the
        // answer.
        messengers.send(std::move(request), [this, take = std::move(take)](const std::uint8_t* answer, std::size_t bytes) {
            take(answer, bytes);
            if (answered)
                answered();
        });
    }

private:
    Messengers& messengers;
    std::function<void()> answered;
};

DotEngine::DotEngine(Cores cores, std::uint64_t segmentPasses)
    : threads(cores.threads),
      messengers(cores.messengers ? std::make_unique<Answering>(*cores.messengers, std::move(cores.answered)) : nullptr),
      segment(segmentPasses) {}

DotEngine::DotEngine() : DotEngine(Cores{}) {}

DotEngine::~DotEngine() = default;

bool DotEngine::walksFrom(float x, float y) {
    // Whole numbers within kWalkReach only: (900, 6900) passes, while (900.5, 0) does not.
    return x == std::trunc(x) && y == std::trunc(y) && std::fabs(x) <= kWalkReach && std::fabs(y) <= kWalkReach;
}

std::unique_ptr<DotDraw> DotEngine::start(DrawSetup setup) const {
    // A held draw would hear no messenger's answer: it leaves them out.
    Messengers* answering = setup.held ? nullptr : messengers.get();
    if (setup.seed && (threads || answering)) {
        // The calling thread walks beside threads; beside messengers it only merges.
        const auto cores = static_cast<std::uint64_t>(threads ? threads->count() + 1 : answering->count());
        // A segment length fixed at construction overrides the computed one. A length of 0 falls
        // back to the single walk below.
        const std::uint64_t length = segment ? segment : segmentLength(setup.dots, cores, setup.mask.pixels(), !threads);
        if (length > 0) {
            const std::uint64_t endsTogether = segment ? 0 : cores;
            auto segments = threads ? std::make_unique<SegmentedDraw>(std::move(setup), length, endsTogether, threads)
                                    : std::make_unique<SegmentedDraw>(std::move(setup), length, endsTogether, answering);
            return std::make_unique<DotDraw>(DotDraw::Made{}, std::move(segments));
        }
    }
    return std::make_unique<DotDraw>(DotDraw::Made{}, std::move(setup));
}

DotDraw::DotDraw(Made, DrawSetup drawSetup)
    : setup(std::move(drawSetup)), kernel(std::in_place, setup->anchors()), at(setup->start) {}

DotDraw::DotDraw(Made, std::unique_ptr<SegmentedDraw> onCores) : segments(std::move(onCores)) {}

DotDraw::~DotDraw() = default;

std::uint64_t DotDraw::mark(std::uint64_t passes, const DotMask& mask, RandomSource& values) {
    return segments ? segments->advance(passes, mask) : walk(passes, mask, values);
}

// On this thread alone, with the values of `values`.
std::uint64_t DotDraw::walk(std::uint64_t passes, const DotMask& mask, RandomSource& values) {
    alignas(64) float r[kChunk];
    // The count is clamped to the dots left, so a call after the last pass returns done unchanged.
    for (std::uint64_t left = std::min(passes, setup->dots - done); left > 0;) {
        const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(kChunk, left));
        values.fill(r, n);
        kernel->walk(at, r, n, mask);
        done += n;
        left -= n;
    }
    return done;
}

std::uint64_t DotDraw::stop(const DotMask& mask) {
    return segments ? segments->stop(mask) : done;
}

Awaiting DotDraw::awaiting() const {
    if (!segments)
        return Awaiting::Nothing;
    // This is checked first, so OnlyAnswers wins over Answers.
    if (segments->waitsForAnswers())
        return Awaiting::OnlyAnswers;
    return segments->awaitsAnswers() ? Awaiting::Answers : Awaiting::Nothing;
}

} // namespace chaos
