#!/usr/bin/env python3
"""The page's assembler bundles modules as the page writes them and refuses
what would break at load: each row a set of modules beside a template, and
what the assembler says. A bundle it makes runs under node, each module in a
scope of its own. Usage: assemble_page_test.py PROJECT_ROOT"""
import pathlib
import subprocess
import sys
import tempfile

root = pathlib.Path(sys.argv[1]).resolve()
assemble = root / "scripts" / "assemble-page.py"
TEMPLATE = "<html>\n<!-- inline: module -->\n<!-- inline: main.js -->\n</html>\n"
SHARED = 'export function shared() { return "shared"; }\nconst hidden = 1;\n'

# modules by name, the refusal said ("" for none), what the bundle prints
CASES = [
    ({"main.js": 'import { shared } from "./part.js";\nconst hidden = 2;\nconsole.log(shared(), hidden);\n',
      "part.js": SHARED}, "", "shared 2"),
    ({"main.js": 'import { shared as named } from "./part.js";\nconsole.log(named(), typeof hidden);\n',
      "part.js": SHARED}, "", "shared undefined"),
    ({"main.js": 'import { missing } from "./part.js";\n', "part.js": SHARED},
     "main.js imports missing from part.js, which does not export it", ""),
    ({"main.js": 'import { shared } from "./absent.js";\n'}, "there is no", ""),
    ({"main.js": 'import { a } from "./main.js";\nexport const a = 1;\n'}, "imports itself", ""),
    ({"main.js": "export default 1;\n"}, "written otherwise", ""),
]

failures = []
for modules, refusal, printed in CASES:
    with tempfile.TemporaryDirectory() as temporary:
        folder = pathlib.Path(temporary)
        (folder / "page.html").write_text(TEMPLATE)
        (folder / "module.js").write_text("var fromTheModule = 1;\n")
        for name, text in modules.items():
            (folder / name).write_text(text)
        done = subprocess.run([sys.executable, str(assemble), str(folder / "page.html"), str(folder / "module.js"),
                               str(folder / "out.html")], capture_output=True, text=True)
        said = done.stdout + done.stderr
        if refusal:
            if done.returncode == 0 or refusal not in said:
                failures.append(f"{modules}: wanted a refusal saying '{refusal}', got {done.returncode}: {said}")
            continue
        if done.returncode != 0:
            failures.append(f"{modules}: refused: {said}")
            continue
        page = (folder / "out.html").read_text()
        script = page.split("<script>\n")[-1].split("</script>")[0]
        ran = subprocess.run(["node", "-e", script], capture_output=True, text=True)
        if ran.stdout.strip() != printed:
            failures.append(f"{modules}: the bundle printed {ran.stdout.strip()!r} {ran.stderr}, not {printed!r}")
for failure in failures:
    print(failure)
print(f"{len(CASES) - len(failures)} of {len(CASES)} passed")
sys.exit(1 if failures else 0)
