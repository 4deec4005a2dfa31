#!/usr/bin/env python3
"""The include check refuses what it is there to refuse: in a copy of the
sources, an include planted the wrong way across each boundary (one a row)
fails the check, naming the file and what it includes; the copy as it is
passes. Usage: include_plants_test.py PROJECT_ROOT"""
import pathlib
import shutil
import subprocess
import sys
import tempfile

root = pathlib.Path(sys.argv[1]).resolve()
check = root / "scripts" / "check-includes.py"
SOURCES = ["platform", "engine", "core", "window", "main.cpp", "main_web.cpp"]

# file, the line planted into it, what the refusal says
PLANTS = [
    ("platform/interfaces.h", '#include "engine/dot_engine.h"', "engine is not below it"),
    ("engine/dot_walk.cpp", '#include "core/point_cloud.h"', "core is not below it"),
    ("engine/dot_engine.h", '#include "window/form2.h"', "window is not below it"),
    ("core/point_cloud.cpp", '#include "window/draw_driver.h"', "window is not below it"),
    ("engine/segmented_draw.cpp", "#include <QThread>", "a toolkit it must not know"),
    ("core/anchor_store.h", "#include <emscripten/val.h>", "a toolkit it must not know"),
    ("platform/qt/qt_runtime.cpp", '#include "engine/dot_engine.h"', "engine is not below it"),
    ("platform/web/web_runtime.cpp", '#include "core/point_cloud.h"', "core is not below it"),
    ("engine/fast_random.cpp", '#include "../core/count_text.h"', "climbing out of a folder"),
    ("core/point_cloud.cpp", "#include <immintrin.h>", "which is the engine's"),
    ("core/anchor_store.h", "#include <atomic>", "which is the engine's"),
    ("core/count_text.cpp", "#include <thread>", "which is the engine's"),
]


def run(tree):
    done = subprocess.run([sys.executable, str(check), str(tree)], capture_output=True, text=True)
    return done.returncode, done.stdout + done.stderr


failures = []
with tempfile.TemporaryDirectory() as temporary:
    tree = pathlib.Path(temporary)
    for name in SOURCES:
        source = root / name
        (shutil.copytree if source.is_dir() else shutil.copy)(source, tree / name)
    status, said = run(tree)
    if status != 0:
        failures.append(f"the copy as it is: refused\n{said}")
    for file, line, refusal in PLANTS:
        path = tree / file
        kept = path.read_text(encoding="utf-8")
        path.write_text(f"{line}\n{kept}", encoding="utf-8")
        status, said = run(tree)
        path.write_text(kept, encoding="utf-8")
        if status == 0 or f"{file}: includes" not in said or refusal not in said:
            failures.append(f"{file} with {line}: {'passed' if status == 0 else 'refused otherwise'}\n{said}")
for failure in failures:
    print(failure)
print(f"{len(PLANTS) + 1 - len(failures)} of {len(PLANTS) + 1} passed")
sys.exit(1 if failures else 0)
