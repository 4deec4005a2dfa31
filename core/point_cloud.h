#pragma once

// The core calls out only through the interfaces in platform/ and never
// includes a toolkit; it has the engine (engine/) make long draws fast.

#include "core/anchor_store.h"
#include "engine/dot_engine.h"
#include "platform/input.h"
#include "platform/interfaces.h"

#include <cstdint>
#include <memory>
#include <optional>

namespace chaos {

// The rules of a draw's pass, as the plain loop applies them; the engine's
// kernels make the same passes in their own instructions, held to these by
// the tests in tests/engine/.
//
// The anchor k (from 1) that a random value r chooses among `count` anchors:
// floor(r * count) + 1 in single precision, kept to the `stored` anchors
// whatever r is (a value that is not a number chooses the first). After a
// draw, count is 0 and the one stored anchor, (0, 0), is chosen every time.
std::int32_t chosenAnchor(float r, std::int16_t count, std::int32_t stored);
// The coordinate c moved halfway towards the anchor coordinate a in whole
// units: the difference rounded to the nearest integer (halves to even),
// halved, and the quotient cut toward zero (7 -> 3, -7 -> -3, 1 -> 0).
double movedHalfway(double c, std::int16_t a);

// The drawing surface's mouse handling: a left press places an anchor and
// marks it with a red circle; a right press draws the point cloud of the
// chaos game around the anchors and then forgets them.
//
// A right press only starts the draw: the caller runs it a few passes at a
// time with advance(), from its event loop, so that the window answers while
// a long draw runs.
class PointCloud {
public:
    static constexpr float kMarkerRadius = 75.0f;  // twips: 5 pixels
    static constexpr Color kMarkerColor = kRed;

    // Everything is owned by the window and outlives the handler: the anchor
    // store, the surface `box`, the random source, the count box `sel`, the
    // colour of the dots, and the engine that makes long draws fast.
    PointCloud(AnchorStore& store, Surface& surface, RandomSource& source, const ControlText& countBox,
               const Color& color, const DotEngine& dotEngine = alone())
        : anchors(store), box(surface), random(source), sel(countBox), dotColor(color), engine(dotEngine) {}

    // One press over the surface: Button 1 left, 2 right, 4 middle; Shift
    // the modifier mask; X, Y in twips from the drawing area's top-left. A
    // right press starts the draw. While a draw runs, a press does nothing
    // (the surface is inert then).
    void press(std::int16_t Button, std::int16_t Shift, float X, float Y);
    // The same press with its whole draw at once, for a caller that may hold
    // the thread for it (tests, the fuzzer, the benchmark).
    void box_MouseDown(std::int16_t Button, std::int16_t Shift, float X, float Y);
    // Whether a started draw has passes left and was not cancelled.
    bool drawing() const { return draw.has_value(); }
    // Makes up to `passes` more passes of the running draw; after its last
    // pass the anchors are forgotten. Returns drawing().
    bool advance(std::uint64_t passes);
    // Stops the running draw where it is: the dots stay, and so do the anchors.
    void cancel();
    // What the running draw waits for from other cores (see Awaiting).
    Awaiting awaiting() const { return draw && draw->fast ? draw->fast->awaiting() : Awaiting::Nothing; }
    // The running or last draw's passes done so far (all their dots are
    // drawn), and its dots: the count it was asked for, one dot a pass.
    std::uint64_t done() const { return tally.done; }
    std::uint64_t dots() const { return tally.dots; }

private:
    // An engine without other cores, for handlers given none.
    static const DotEngine& alone();

    // A started draw.
    struct Draw {
        double x, y;  // the current point, in twips
        bool whole;   // it started whole, within the engine's reach
        bool held;    // its caller holds the thread until it ends
        std::unique_ptr<DotDraw> fast;  // the engine's, from the first slice where the surface marks dots
    };

    void pressed(std::int16_t Button, std::int16_t Shift, float X, float Y, bool held);
    void placeAnchor(float x, float y);
    void startDraw(bool held);
    void runPasses(std::uint64_t passes);
    void plainPasses(std::uint64_t passes);
    DrawSetup setupFor(const DotMask& mask) const;

    AnchorStore& anchors;
    Surface& box;
    RandomSource& random;
    const ControlText& sel;
    const Color& dotColor;
    const DotEngine& engine;
    std::optional<Draw> draw;  // the running draw
    struct {
        std::uint64_t done = 0, dots = 0;
    } tally;
};

} // namespace chaos
