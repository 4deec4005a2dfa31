#!/usr/bin/env bash
# Makes the README's screenshots in docs/, from the real program and the page
# as they ship: the form with a drawn triangle, a long draw's progress dialog
# and the thank-you message,
#   desktop-x11-R-SHOT.png      the window under Xvfb at device pixel ratio R
#                               (1 and 2; no window manager, so no title bar)
#   desktop-wayland-R-SHOT.png  the window on weston at scale R (1 and 2),
#                               with Qt's own title bar
#   page-ENGINE-SHOT.png        the page in Chromium, Firefox and WebKit
# for SHOT form, progress and thanks; then shrinks them losslessly (optipng).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh" web docs
cmake -S "$root" -B "$root/build/release" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$root/build/release" --target chaosgame screen_probe chaosgame_window_facts -j2
"$root/scripts/web.sh" >/dev/null
APP="$root/build/release/chaosgame"
PROBE="$root/build/release/tests/screen_probe"
docs=$root/docs
mkdir -p "$docs"
source "$root/tests/e2e/xsession.sh"
WESTON_PID=""
work=$(mktemp -d)
stop_all() {
    if [ -n "$WESTON_PID" ]; then kill "$WESTON_PID" 2>/dev/null || true; WESTON_PID=""; fi
    stop_x
    APP_PID=""
    XVFB_PID=""
}
trap 'stop_all; rm -rf "$work"' EXIT
anchors=(60 420 500 420 280 40)  # drawing-area pixels at ratio 1
COUNT=(632 50) CLEAR=(640 260) EXIT=(640 292)  # the count box and the buttons, in the window's logical pixels

# The window's shots at ratio R, with `to X Y BUTTON` pressing at a window's
# logical pixel, `shot NAME` saving the window, `shot_grown NAME` the window
# and the dialog that came since `before`, `before` noting the screen.
take_shots() {
    local name=$1 R=$2
    for i in 0 2 4; do to $((anchors[i] + 9)) $((anchors[i + 1] + 17)) 1; done
    to 300 300 3
    sleep 0.5
    shot "desktop-$name-$R-form.png"
    to "${COUNT[@]}" 1
    xdotool key ctrl+a
    xdotool type --delay 5 2147483647
    before
    to 300 300 3
    until_ok 30 "$PROBE" changed "$work/before.png" $((150 * 100 * R * R))
    sleep 1  # (a few refreshes in: the first segment's dots counted)
    shot_grown "desktop-$name-$R-progress.png"
    before
    xdotool key Escape
    until_ok 10 "$PROBE" changed "$work/before.png" $((150 * 100 * R * R))  # the dialog gone
    before
    to "${EXIT[@]}" 1
    until_ok 30 "$PROBE" changed "$work/before.png" $((150 * 100 * R * R))
    sleep 0.3
    shot_grown "desktop-$name-$R-thanks.png"
    xdotool key Return
    wait_exit
}

for R in 1 2; do
    XVFB_SCREEN=$((1000 * R))x$((700 * R))x24
    export XVFB_SCREEN
    start_x
    QT_SCALE_FACTOR=$R start_app
    to() { xdotool mousemove $((WIN_X + $1 * R)) $((WIN_Y + $2 * R)) mousedown "$3" mouseup "$3"; }
    shot() { "$PROBE" save "$docs/$1" "$WIN_X" "$WIN_Y" $((704 * R)) $((562 * R)); }
    before() { "$PROBE" save "$work/before.png" 0 0 $((1000 * R)) $((700 * R)); }
    shot_grown() { "$PROBE" grown "$docs/$1" "$work/before.png" "$WIN_X" "$WIN_Y" $((704 * R)) $((562 * R)); }
    QT_SCALE_FACTOR=$R take_shots x11 "$R"
    stop_all
done

# weston in Xvfb, as tests/e2e/wayland_test.sh runs it: Qt's title bar, 30
# logical pixels high, and a 3-pixel border round the window.
for R in 1 2; do
    export XVFB_SCREEN=$((900 * R + 100))x$((700 * R + 100))x24
    start_x
    mkdir -p -m 0700 "$work/runtime"
    printf '[core]\nidle-time=0\n[shell]\npanel-position=none\nbackground-color=0xff404040\nanimation=none\n' \
        >"$work/weston.ini"
    XDG_RUNTIME_DIR=$work/runtime weston --backend=x11-backend.so --width=900 --height=700 --scale="$R" \
        --use-pixman --socket=chaos-shots --config="$work/weston.ini" >"$work/weston.log" 2>&1 &
    WESTON_PID=$!
    until_ok 30 test -S "$work/runtime/chaos-shots"
    weston_window=$(timeout 30 xdotool search --sync --class '^weston' | head -n1)
    xdotool windowfocus --sync "$weston_window"
    eval "$(xdotool getwindowgeometry --shell "$weston_window")"
    OUT_X=$X OUT_Y=$Y
    read -r LEFT TOP FRAME AREA_W AREA_H _ < <(screen_facts "$R")
    env -u DISPLAY XDG_RUNTIME_DIR="$work/runtime" WAYLAND_DISPLAY=chaos-shots QT_QPA_PLATFORM=wayland "$APP" \
        >"$work/app.log" 2>&1 &
    APP_PID=$!
    # (weston takes the pointer's place where it enters its window: each move starts outside it.)
    away() { xdotool mousemove "$((OUT_X + 900 * R + 50))" "$((OUT_Y + 10))" mousemove "$((OUT_X + 900 * R - 2))" "$((OUT_Y + 700 * R - 2))"; }
    away
    until_ok 30 "$PROBE" find "$AREA_W" "$AREA_H"
    read -r AREA_X AREA_Y < <("$PROBE" find "$AREA_W" "$AREA_H")
    WIN_X=$((AREA_X - (LEFT + FRAME) * R)) WIN_Y=$((AREA_Y - (TOP + FRAME) * R))
    to() {
        xdotool mousemove "$((OUT_X + 900 * R + 50))" "$((OUT_Y + 10))" mousemove $((WIN_X + $1 * R)) $((WIN_Y + $2 * R))
        xdotool mousedown "$3" mouseup "$3"
        away
    }
    frame=(-$((3 * R)) -$((30 * R)) $(((704 + 6) * R)) $(((562 + 33) * R)))
    shot() { "$PROBE" save "$docs/$1" $((WIN_X + frame[0])) $((WIN_Y + frame[1])) "${frame[2]}" "${frame[3]}"; }
    before() { "$PROBE" save "$work/before.png" 0 0 $((900 * R + 100)) $((700 * R + 100)); }
    shot_grown() { "$PROBE" grown "$docs/$1" "$work/before.png" $((WIN_X + frame[0])) $((WIN_Y + frame[1])) "${frame[2]}" "${frame[3]}"; }
    take_shots wayland "$R"
    stop_all
    rm -rf "$work/runtime"
done

# The page, as it ships.
export XVFB_SCREEN=1600x1200x24
start_x
(cd "$root/tests/web" && /usr/bin/python3 screenshots.py "$root/build/web/chaosgame.html" "$docs" "$PROBE" chromium firefox webkit)
stop_all

optipng -quiet -o2 "$docs"/desktop-*.png "$docs"/page-*.png
du -ch "$docs"/desktop-*.png "$docs"/page-*.png | tail -n 1
echo "saved the screenshots in docs/"
