#pragma once

#include "core/point_cloud.h"
#include "platform/dispatch.h"
#include "platform/host.h"

#include <cstdint>
#include <functional>

namespace chaos {

// Runs a started draw from the event loop, the same way in every runtime.
//
// The first slice holds the window until the draw ends or has run for
// kDelayMs, so that a short draw is on screen at once and whatever the user
// did meanwhile is handled after it. A longer draw then goes on in slices of
// about kSliceMs, each called back by the Scheduler. Meanwhile the progress
// dialog shows the dots done, the surface shows the dots so far, and both
// are refreshed every kIntervalMs. cancel() stops the draw at once; its dots
// and the anchors stay.
//
// Some cores answer only through the event loop (the page's workers). Once
// they hold passes of the draw, the first slice ends early, and the draw goes
// on in slices as soon as it can. The window's controls are held from then
// on, but the progress dialog shows only once kDelayMs have passed. A slice
// with nothing to run waits for the next answer (wake()), or until the
// progress is due.
class DrawDriver {
public:
    static constexpr double kDelayMs = 500;
    static constexpr double kIntervalMs = 40;
    static constexpr double kSliceMs = 8;
    // Passes in the first run of a slice, and the least and most in one run;
    // in between, the runs follow the measured speed.
    static constexpr std::uint64_t kFirstPasses = 200000, kFewestPasses = 1000, kMostPasses = 100000000;

    // `holdControls` is told when a draw starts to hold the window's controls
    // off, and when it no longer does; `showPicture` puts the surface's
    // picture on screen.
    DrawDriver(PointCloud& drawn, const Host& runtime, Dispatcher& handlers, std::function<void(bool)> holdControls,
               std::function<void()> showPicture)
        : cloud(drawn), host(runtime), dispatcher(handlers), busy(std::move(holdControls)), show(std::move(showPicture)) {}

    // After a press has started a draw.
    void start();
    void tick();
    void cancel();
    // The draw may go on: another core answered.
    void wake();
    // Whether the progress dialog shows (the draw runs in slices).
    bool inSlices() const { return sliced; }

private:
    // `held`: the first slice, which ends early once other cores hold passes.
    void runUntil(double endMs, bool held);
    void showProgress();
    void next();
    void finish();

    PointCloud& cloud;
    Host host;
    Dispatcher& dispatcher;
    std::function<void(bool)> busy;
    std::function<void()> show;
    std::uint64_t passes = kFirstPasses;
    double refreshedMs = 0, startedMs = 0;
    bool sliced = false;
    bool early = false;  // in slices, the progress not yet shown
    bool asked = false;  // a Scheduler's call is due
    bool later = false;  // and it comes after a while
};

} // namespace chaos
