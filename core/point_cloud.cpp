#include "core/point_cloud.h"

#include "core/count_text.h"
#include "platform/errors.h"

#include <algorithm>
#include <cmath>

namespace chaos {

namespace {

// Random values are drawn this many passes at a time, and a draw held by
// box_MouseDown runs this many passes a slice.
constexpr std::size_t kChunk = 8192;

// Beyond this, halving the distance to an anchor in whole units overflows.
constexpr float kReach = 2147483648.0f;

// The engine of handlers given none: no other cores.
const DotEngine kAlone;

void requireFinite(float value) {
    if (!std::isfinite(value))
        throw ProgramError(ErrorKind::FloatingPoint, Problem::AreaNotFinite);
}

} // namespace

std::int32_t chosenAnchor(float r, std::int16_t count, std::int32_t stored) {
    const float k = std::floor(r * static_cast<float>(count)) + 1;
    if (!(k >= 1))  // below 0, or not a number
        return 1;
    if (k > static_cast<float>(stored))  // 1 or more, which no random source of ours gives
        return stored;
    return static_cast<std::int32_t>(k);
}

double movedHalfway(double c, std::int16_t a) {
    const double difference = std::nearbyint(a - c);  // the default rounding: halves to even
    return c + std::trunc(difference / 2);
}

void PointCloud::press(std::int16_t Button, std::int16_t Shift, float X, float Y) {
    pressed(Button, Shift, X, Y, false);
}

void PointCloud::box_MouseDown(std::int16_t Button, std::int16_t Shift, float X, float Y) {
    if (drawing())
        return;  // inert while a draw runs, as press is
    pressed(Button, Shift, X, Y, true);
    while (advance(kChunk)) {
    }
}

void PointCloud::pressed(std::int16_t Button, std::int16_t Shift, float X, float Y, bool held) {
    if (drawing())
        return;
    if (Button == kLeftButton && Shift != kShift)
        placeAnchor(X, Y);
    if (Button == kRightButton)
        startDraw(held);
}

void PointCloud::placeAnchor(float x, float y) {
    anchors.grow();
    box.Circle(x, y, kMarkerRadius, kMarkerColor);
    anchors.setLast(x, y);
}

// The start point from the surface's rectangle in the window, then the count
// from the count box's text, read once.
void PointCloud::startDraw(bool held) {
    random.reseed();
    const float width = box.Width();
    const float left = box.Left();
    const float startX = std::floor(random.next() * width) + left;
    requireFinite(startX);
    const float height = box.Height();
    const float top = box.Top();
    const float startY = std::floor(random.next() * height) + top;
    requireFinite(startY);

    tally = {0, dotCount(sel.Text())};
    // A store that was never used has no anchor to move to: such a draw
    // plots nothing.
    if (tally.dots == 0 || anchors.stored() == 0) {
        anchors.reset();
        return;
    }
    if (!(std::fabs(startX) < kReach && std::fabs(startY) < kReach))
        throw ProgramError(ErrorKind::Overflow, Problem::StartTooFar);
    draw.emplace(Draw{startX, startY, DotEngine::walksFrom(startX, startY), held, nullptr});
}

bool PointCloud::advance(std::uint64_t passes) {
    if (!drawing())
        return false;
    runPasses(passes);
    if (tally.done == tally.dots) {
        draw.reset();
        anchors.reset();
    }
    return drawing();
}

void PointCloud::cancel() {
    if (draw && draw->fast)
        tally.done = draw->fast->stop(box.markDots(dotColor));
    draw.reset();
}

// Up to `passes` more passes; an error ends the draw where it was raised. The
// engine makes them where the draw started whole within its reach and the
// surface marks dots (as it then does for as long as it lives); every other
// draw plots dot by dot.
void PointCloud::runPasses(std::uint64_t passes) {
    try {
        const DotMask mask = draw->whole ? box.markDots(dotColor) : DotMask{};
        if (!mask.bytes)
            return plainPasses(passes);
        if (!draw->fast)
            draw->fast = engine.start(setupFor(mask));
        tally.done = draw->fast->mark(passes, mask, random);
    } catch (...) {
        draw.reset();
        throw;
    }
}

// The rules' passes, one PSet a dot: each takes the next random value,
// chooses an anchor with it, moves the point halfway towards that anchor
// and plots a dot there, in the colour the dots have now.
void PointCloud::plainPasses(std::uint64_t passes) {
    alignas(64) float values[kChunk];
    for (std::uint64_t left = std::min(passes, tally.dots - tally.done); left > 0;) {
        const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(kChunk, left));
        random.fill(values, n);
        for (std::size_t i = 0; i < n; ++i) {
            const std::int32_t k = chosenAnchor(values[i], anchors.count(), anchors.stored());
            draw->x = movedHalfway(draw->x, anchors.x(k));
            draw->y = movedHalfway(draw->y, anchors.y(k));
            box.PSet(static_cast<float>(draw->x), static_cast<float>(draw->y), dotColor);
        }
        tally.done += n;
        left -= n;
    }
}

// The draw as the engine takes it, from its start.
DrawSetup PointCloud::setupFor(const DotMask& mask) const {
    DotMask shape = mask;
    shape.bytes = nullptr;
    return {{anchors.xs(), anchors.xs() + anchors.stored()},
            {anchors.ys(), anchors.ys() + anchors.stored()},
            anchors.count(),
            {static_cast<std::int32_t>(draw->x), static_cast<std::int32_t>(draw->y)},
            tally.dots,
            random.sequenceSeed(),
            shape,
            draw->held};
}

const DotEngine& PointCloud::alone() {
    return kAlone;
}

} // namespace chaos
