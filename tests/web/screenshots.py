#!/usr/bin/python3
"""The page's screenshots for the README, in each engine, driven as the page's tests drive it.

Usage: screenshots.py PAGE.html OUT_DIR PROBE ENGINE...   (PAGE: the page as it ships; PROBE:
screen_probe, which crops; Firefox and WebKit need an X display.) Writes, for each engine, the
form with a drawn triangle, a long draw's progress dialog over it and the thank-you message:
OUT_DIR/page-ENGINE-form.png, -progress.png, -thanks.png, each the form's 704 x 562 pixels.
"""
import os
import pathlib
import subprocess
import sys
import tempfile

from engines import ENGINES

TRIANGLE = [(275, 30), (40, 440), (510, 440)]  # anchors, in drawing-area pixels
FORM = """const r = document.getElementById('form').getBoundingClientRect();
return [r.left, r.top, r.width, r.height].map(v => Math.round(v * devicePixelRatio));"""


def shoot(engine, probe, out, name):
    with tempfile.NamedTemporaryFile(suffix=".png") as shot:
        shot.write(engine.screenshot())
        shot.flush()
        x, y, w, h = engine.js(FORM)
        subprocess.run([probe, "crop", shot.name, str(out / f"page-{engine.name}-{name}.png"), str(x), str(y), str(w),
                        str(h)], check=True, env=dict(os.environ, QT_QPA_PLATFORM="offscreen"))


def main(page, out, probe, names):
    out = pathlib.Path(out)
    for name in names:
        engine = ENGINES[name](1)
        try:
            engine.set_window_size(1000, 800)  # (a viewport that holds the form whole)
            engine.open(page)
            for x, y in TRIANGLE:
                engine.press(x, y)
            engine.press(275, 240, "right")
            shoot(engine, probe, out, "form")
            engine.click("sel")
            engine.key("a", {"Control"})
            engine.insert_text("2147483647")
            engine.press(275, 240, "right")
            # Once it has dots to tell of (a first draw may wait for workers still starting).
            engine.until(lambda: engine.js("const t = document.getElementById('progressText').textContent;"
                                           "return document.getElementById('progress').open && !/: 0 of/.test(t)"))
            shoot(engine, probe, out, "progress")
            engine.key("Escape")
            engine.until(lambda: not engine.js("return document.getElementById('progress').open"))
            engine.click("Command2")
            engine.until(lambda: engine.js("return document.getElementById('message').open"))
            shoot(engine, probe, out, "thanks")
            print(f"page in {name}: {', '.join(f'page-{name}-{shot}.png' for shot in ('form', 'progress', 'thanks'))}")
        finally:
            engine.quit()


if __name__ == "__main__":
    if len(sys.argv) < 5:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4:])
