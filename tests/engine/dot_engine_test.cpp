// What the engine does with the cores it is given, through its one entry,
// seen by fakes that record: which thread ran which turn, which segments went
// to which messenger and when, what the draw keeps and hands out after a
// stop. No clock: every step is the test's.
#include "engine/dot_engine.h"
#include "engine/fast_random.h"
#include "engine/segmented_draw.h"

#include "facts.h"

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <functional>
#include <utility>
#include <vector>

namespace chaos {
namespace {

// Threads that run nothing until the test says. A job queued by a running
// job stays on that job's thread; the others go to the threads in turn.
class RecordingThreads : public Workers {
public:
    explicit RecordingThreads(int threads) : threads(threads) {}
    int count() const override { return threads; }
    void run(std::function<void()> work) override {
        queue.push_back({running >= 0 ? running : static_cast<int>(queue.size()) % threads, std::move(work)});
    }
    // Runs the queued jobs in order, and those they queue, until none is left.
    void runAll() {
        while (!queue.empty()) {
            auto [thread, work] = std::move(queue.front());
            queue.pop_front();
            running = thread;
            work();
            running = -1;
            ++ran[static_cast<std::size_t>(thread)];
        }
    }
    int threads;
    int running = -1;
    std::deque<std::pair<int, std::function<void()>>> queue;
    std::vector<int> ran = std::vector<int>(static_cast<std::size_t>(threads));  // jobs each thread ran
};

// Messengers whose requests wait until the test answers them, each with the
// program's own answer or with none (a messenger that failed).
class RecordingMessengers : public Messengers {
public:
    explicit RecordingMessengers(int messengers) : messengers(messengers) {}
    int count() const override { return messengers; }
    void send(std::vector<std::uint8_t> request, std::function<void(const std::uint8_t*, std::size_t)> answered) override {
        std::uint64_t first;
        std::memcpy(&first, request.data() + sizeof(std::uint64_t), sizeof first);  // after the seed
        firsts.push_back(first);
        waiting.push_back({std::move(request), std::move(answered)});
    }
    // Answers the oldest request, as the program's copy does, or with nothing.
    void answerOldest(bool fails = false) {
        auto [request, answered] = std::move(waiting.front());
        waiting.pop_front();
        std::vector<std::uint8_t> mask;
        if (fails || !answerSegment(request.data(), request.size(), mask))
            return answered(nullptr, 0);
        answered(mask.data(), mask.size());
    }
    int messengers;
    std::vector<std::uint64_t> firsts;  // every request's first pass, in the order sent
    std::deque<std::pair<std::vector<std::uint8_t>, std::function<void(const std::uint8_t*, std::size_t)>>> waiting;
};

constexpr std::uint64_t kSeed = 7;

// A triangle's draw of `dots` over the window's drawing area.
DrawSetup triangle(std::uint64_t dots, bool held = false) {
    return {.xs = {1500, 7000, 300}, .ys = {300, 6500, 6000}, .count = 3, .start = {2000, 2000}, .dots = dots,
            .seed = kSeed, .mask = {nullptr, testing::kAreaWidth, testing::kAreaHeight}, .held = held};
}

// A mask of the setup's size, and the bytes it marks.
struct Marks {
    explicit Marks(const DrawSetup& setup) : bytes(setup.mask.pixels() + 1), mask(setup.mask) { mask.bytes = bytes.data(); }
    std::vector<std::uint8_t> bytes;
    DotMask mask;
};

// The draw's values on this thread alone: its sequence from the first pass's value.
FastRandom valuesOf(const DrawSetup& setup) {
    FastRandom values(*setup.seed);
    values.seek(kStartValues);
    return values;
}

// The marks of the setup's first `passes` passes on this thread alone.
std::vector<std::uint8_t> oneCoreMarks(DrawSetup setup, std::uint64_t passes) {
    setup.dots = passes;
    Marks marks(setup);
    FastRandom values = valuesOf(setup);
    DotEngine().start(setup)->mark(passes, marks.mask, values);
    return marks.bytes;
}

// Segments of 5000 passes at least (and up to kMeetWithin more, to where the
// bounding walks meet) for a draw of 100000: 19 of them, of a triangle.
constexpr std::uint64_t kSegment = 5000, kDots = 100000;

TEST(DotEngine, ADrawGivenThreadsRunsItsSegmentsOnThemAndMergesTheirDots) {
    const std::uint64_t longEnough = 4 * kSplitFrom;  // the draw's own segment length, for three cores
    for (const std::uint64_t segment : {kSegment, std::uint64_t{0}}) {
        const DrawSetup setup = triangle(segment ? kDots : longEnough);
        const std::uint64_t length = segment ? segment : segmentLength(setup.dots, 3, setup.mask.pixels());
        const std::size_t segments = planSegments(setup, length, segment ? 0 : 3).size();
        ASSERT_GT(segments, 3u) << segment;
        RecordingThreads threads(2);
        const DotEngine engine({.threads = &threads}, segment);
        const auto draw = engine.start(setup);
        EXPECT_EQ(threads.queue.size(), 2u) << "a turn for each thread, at once";
        threads.runAll();
        // Each turn took a segment and ran it whole, then the thread's next; the last found none.
        EXPECT_EQ(threads.ran[0] + threads.ran[1], static_cast<int>(2 + segments)) << segment;
        EXPECT_GE(std::min(threads.ran[0], threads.ran[1]), static_cast<int>(segments / 2)) << segment;
        // Nothing is left for this thread: a pass of its own finds the whole draw merged.
        Marks marks(setup);
        FastRandom unused(1);
        EXPECT_EQ(draw->mark(1, marks.mask, unused), setup.dots) << segment;
        EXPECT_EQ(draw->awaiting(), Awaiting::Nothing) << "threads' passes need no event loop";
        EXPECT_EQ(marks.bytes, oneCoreMarks(setup, setup.dots)) << segment;
    }
}

TEST(DotEngine, ADrawTooShortOrWithoutASeedOrWithoutCoresRunsOnThisThread) {
    RecordingThreads threads(2);
    RecordingMessengers messengers(2);
    const DotEngine onThreads({.threads = &threads}), onMessengers({.messengers = &messengers});
    DrawSetup unseeded = triangle(4 * kSplitFrom);
    unseeded.seed.reset();
    const std::pair<const DotEngine*, DrawSetup> table[] = {
        {&onThreads, triangle(kSplitFrom - 1)}, {&onMessengers, triangle(kSendFrom - 1)},
        {&onThreads, unseeded}, {&onMessengers, triangle(kSendFrom, true)},  // held: no answer would be heard
    };
    for (const auto& [engine, setup] : table) {
        const auto draw = engine->start(setup);
        Marks marks(setup);
        FastRandom values = valuesOf(triangle(1));
        EXPECT_EQ(draw->mark(1000, marks.mask, values), 1000u) << setup.dots;
        EXPECT_EQ(draw->awaiting(), Awaiting::Nothing);
        EXPECT_TRUE(threads.queue.empty() && messengers.waiting.empty()) << setup.dots;
        EXPECT_EQ(marks.bytes, oneCoreMarks(triangle(1000), 1000)) << setup.dots;
    }
}

// The first call sends two requests to each messenger, for the first segments
// in order; each answer sends the next. Meanwhile this thread only merges,
// and has nothing to run until an answer comes.
TEST(DotEngine, RequestsGoOutAtTheFirstSliceAndOneMoreAtEachAnswer) {
    for (const bool ownLength : {false, true}) {
        const DrawSetup setup = triangle(ownLength ? kSendFrom : kDots);
        const std::uint64_t length = ownLength ? segmentLength(setup.dots, 2, setup.mask.pixels(), true) : kSegment;
        const std::vector<Segment> plan = planSegments(setup, length, ownLength ? 2 : 0, ownLength ? 2 : 8);
        ASSERT_GT(plan.size(), 5u);
        RecordingMessengers messengers(2);
        int told = 0;
        const DotEngine engine({.messengers = &messengers, .answered = [&told] { ++told; }}, ownLength ? 0 : kSegment);
        const auto draw = engine.start(setup);
        Marks marks(setup);
        FastRandom unused(1);
        EXPECT_TRUE(messengers.firsts.empty()) << "none before the first slice";
        EXPECT_EQ(draw->awaiting(), Awaiting::Nothing);
        EXPECT_EQ(draw->mark(1000, marks.mask, unused), 0u);
        EXPECT_EQ(messengers.firsts, (std::vector<std::uint64_t>{plan[0].first, plan[1].first, plan[2].first, plan[3].first}));
        EXPECT_EQ(draw->awaiting(), Awaiting::OnlyAnswers);
        messengers.answerOldest();
        EXPECT_EQ(told, 1);
        EXPECT_EQ(messengers.firsts.size(), 5u);
        EXPECT_EQ(messengers.firsts.back(), plan[4].first);
        EXPECT_EQ(draw->awaiting(), Awaiting::Answers) << "an answer to merge";
        EXPECT_EQ(draw->mark(1000, marks.mask, unused), plan[1].first);
        EXPECT_EQ(draw->awaiting(), Awaiting::OnlyAnswers);
        while (!messengers.waiting.empty())
            messengers.answerOldest();
        EXPECT_EQ(draw->mark(1000, marks.mask, unused), setup.dots);
        EXPECT_EQ(messengers.firsts.size(), plan.size());
        EXPECT_EQ(told, static_cast<int>(plan.size()));
        EXPECT_EQ(marks.bytes, oneCoreMarks(setup, setup.dots));
    }
}

// A messenger that fails leaves its segment to this thread, which then has
// passes of its own; no more requests go out, and those left are run here.
TEST(DotEngine, AFailedAnswerLeavesItsSegmentAndTheUnsentOnesToThisThread) {
    const DrawSetup setup = triangle(kDots);
    const std::vector<Segment> plan = planSegments(setup, kSegment);
    RecordingMessengers messengers(2);
    const DotEngine engine({.messengers = &messengers}, kSegment);
    const auto draw = engine.start(setup);
    Marks marks(setup);
    FastRandom unused(1);
    draw->mark(1000, marks.mask, unused);
    messengers.answerOldest(true);  // the first segment's
    EXPECT_EQ(draw->awaiting(), Awaiting::Answers) << "a segment given back";
    EXPECT_EQ(draw->mark(1000, marks.mask, unused), 1000u) << "this thread runs it, into the picture's mask";
    EXPECT_EQ(draw->awaiting(), Awaiting::Answers) << "running it, with requests out";
    EXPECT_EQ(messengers.firsts.size(), 4u);
    while (draw->mark(plan[0].end, marks.mask, unused) < plan[1].first) {
    }
    EXPECT_EQ(draw->awaiting(), Awaiting::Answers) << "segments not sent, this thread's to run";
    while (!messengers.waiting.empty())
        messengers.answerOldest();
    while (draw->mark(100000, marks.mask, unused) < setup.dots) {
    }
    EXPECT_EQ(messengers.firsts.size(), 4u);
    EXPECT_EQ(marks.bytes, oneCoreMarks(setup, setup.dots));
}

// A stop keeps what is merged in order, with this thread's part-done segment
// where it is the next; it hands out nothing more: the threads' turns left
// end without another, answers after it change nothing and ask for nothing.
TEST(DotEngine, AStopKeepsTheDonePrefixAndHandsOutNothingMore) {
    const DrawSetup setup = triangle(kDots);
    const std::vector<Segment> plan = planSegments(setup, kSegment);
    FastRandom unused(1);
    {
        RecordingThreads threads(1);
        const DotEngine engine({.threads = &threads}, kSegment);
        const auto draw = engine.start(setup);
        threads.runAll();  // every segment, on the thread
        Marks marks(setup);
        EXPECT_EQ(draw->stop(marks.mask), setup.dots);
        EXPECT_EQ(marks.bytes, oneCoreMarks(setup, setup.dots));
    }
    {
        RecordingThreads threads(2);
        const DotEngine engine({.threads = &threads}, kSegment);
        const auto draw = engine.start(setup);
        Marks marks(setup);
        FastRandom values = valuesOf(setup);
        // The threads take segments 0 and 1 and have not run them; this thread runs part of segment 2.
        threads.queue[0].second();
        threads.queue[1].second();
        threads.queue.erase(threads.queue.begin(), threads.queue.begin() + 2);
        EXPECT_EQ(draw->mark(100, marks.mask, values), 0u);
        threads.queue.front().second();  // segment 0 done, and the thread's next turn queued
        threads.queue.pop_front();
        EXPECT_EQ(draw->stop(marks.mask), plan[1].first) << "segment 0 alone: segment 1 is not done";
        EXPECT_EQ(marks.bytes, oneCoreMarks(setup, plan[1].first));
        const std::size_t left = threads.queue.size();
        threads.runAll();
        EXPECT_EQ(threads.ran[0] + threads.ran[1], static_cast<int>(left)) << "no turn after the stop queues another";
        EXPECT_EQ(marks.bytes, oneCoreMarks(setup, plan[1].first));
    }
    {
        RecordingThreads threads(1);
        const DotEngine engine({.threads = &threads}, kSegment);
        const auto draw = engine.start(setup);
        Marks marks(setup);
        FastRandom values = valuesOf(setup);
        // This thread takes segment 0, the next to merge, into the picture's mask; the thread never runs.
        EXPECT_EQ(draw->mark(100, marks.mask, values), 100u);
        threads.queue.clear();
        EXPECT_EQ(draw->mark(100, marks.mask, values), 200u);
        EXPECT_EQ(draw->stop(marks.mask), 200u);
        EXPECT_EQ(marks.bytes, oneCoreMarks(setup, 200));
    }
    {
        RecordingMessengers messengers(2);
        int told = 0;
        const DotEngine engine({.messengers = &messengers, .answered = [&told] { ++told; }}, kSegment);
        const auto draw = engine.start(setup);
        Marks marks(setup);
        draw->mark(1000, marks.mask, unused);
        messengers.answerOldest();
        EXPECT_EQ(draw->stop(marks.mask), plan[1].first);
        const std::vector<std::uint8_t> kept = marks.bytes;
        while (!messengers.waiting.empty())
            messengers.answerOldest();
        EXPECT_EQ(messengers.firsts.size(), 5u) << "no request after the stop";
        EXPECT_EQ(told, 5) << "each answer is told all the same";
        EXPECT_EQ(marks.bytes, kept);
        EXPECT_EQ(draw->awaiting(), Awaiting::Nothing);
    }
}

} // namespace
} // namespace chaos
