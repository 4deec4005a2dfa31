#!/usr/bin/env python3
"""Makes the page one file: each line "<!-- inline: NAME -->" of the
template becomes NAME's text inside <style> (for .css) or <script>; NAME
"module" is the module's JavaScript, any other name a file beside the
template. A .js file is a JavaScript module, bundled with the modules it
imports (from "./NAME.js"), each in a scope of its own: the only names it
shares are those it exports and another imports. An import of a name that
its module does not export is refused.

Usage: assemble-page.py [--expose] TEMPLATE MODULE_JS OUTPUT
  --expose: also hands every bundled module's exports to the page's own
  scripts, as pageModules["NAME.js"] (for the tests' and benchmarks' pages)."""
import pathlib
import re
import sys

args = sys.argv[1:]
expose = args[:1] == ["--expose"]
if expose:
    args = args[1:]
if len(args) != 3:
    sys.exit(__doc__)
template, module, output = (pathlib.Path(a) for a in args)
marker = re.compile(r"^\s*<!--\s*inline:\s*(\S+)\s*-->\s*$")
# The module syntax the page's scripts use: imports at the top, one a
# statement, and exports written on declarations.
importing = re.compile(r'^import\s*\{([^}]*)\}\s*from\s*"(\./[\w-]+\.js)";[ \t]*\n', re.M)
exporting = re.compile(r"^export\s+((?:async\s+)?function\*?|const|let|class)\s+([A-Za-z_$][\w$]*)", re.M)


def fail(message):
    sys.exit(f"assemble-page.py: {message}")


def bundled(entry):
    """The entry module and those it imports, dependencies first, as one script."""
    order, modules, visiting = [], {}, set()

    def visit(path, by):
        path = path.resolve()
        if path in modules:
            return
        if path in visiting:
            fail(f"{path.name} imports itself, through {by}")
        if not path.is_file():
            fail(f"there is no {path} to import ({by})")
        visiting.add(path)
        text = path.read_text(encoding="utf-8")
        imports = [(names, path.parent / source) for names, source in importing.findall(text)]
        for _, source in imports:
            visit(source, path.name)
        exports = [name for _, name in exporting.findall(text)]
        modules[path] = (text, imports, exports)
        order.append(path)
        visiting.discard(path)

    visit(entry, template.name)
    names = {path: "module_" + re.sub(r"\W", "_", path.stem) for path in order}
    if len(set(names.values())) != len(names):
        fail("two modules of the page have the same name")
    parts = ['"use strict";', "(() => {"]
    for path in order:
        text, imports, exports = modules[path]
        body = exporting.sub(lambda m: f"{m.group(1)} {m.group(2)}", importing.sub("", text))
        if re.search(r"^\s*(import|export)\b", body, re.M):
            fail(f"{path.name}: an import or export written otherwise than as the page's modules write them")
        taken = []
        for listed, source in imports:
            _, _, offered = modules[source.resolve()]
            pairs = []
            for name in filter(None, (n.strip() for n in listed.split(","))):
                imported, _, local = (part.strip() for part in name.partition(" as "))
                if imported not in offered:
                    fail(f"{path.name} imports {imported} from {source.name}, which does not export it")
                pairs.append(imported if not local else f"{imported}: {local}")
            taken.append(f"const {{ {', '.join(pairs)} }} = {names[source.resolve()]};\n")
        parts.append(f"const {names[path]} = (() => {{\n{''.join(taken)}{body.rstrip()}\nreturn {{ {', '.join(exports)} }};\n}})();")
    if expose:
        shared = ", ".join(f'"{path.name}": {names[path]}' for path in order)
        parts.append(f"globalThis.pageModules = {{ {shared} }};")
    parts.append("})();")
    return "\n".join(part for part in parts if part) + "\n"


def inlined(name):
    source = module if name == "module" else template.parent / name
    if not source.is_file():
        fail(f"{template}: there is no {source} to put into the page")
    text = bundled(source) if name.endswith(".js") else source.read_text(encoding="utf-8")
    tag = "style" if name.endswith(".css") else "script"
    if f"</{tag}" in text.lower():
        fail(f"{source} holds '</{tag}', which would end its element early")
    # The module's script has an id: the page's workers are made from its text.
    opening = f'<{tag} id="module">' if name == "module" else f"<{tag}>"
    return f"{opening}\n{text.rstrip()}\n</{tag}>\n"


if not template.is_file():
    fail(f"there is no page template {template}")
page, names = [], []
for line in template.read_text(encoding="utf-8").splitlines(keepends=True):
    found = marker.match(line)
    if found:
        names.append(found.group(1))
    page.append(inlined(found.group(1)) if found else line)
if "module" not in names:
    fail(f"{template} has no line '<!-- inline: module -->'")
output.parent.mkdir(parents=True, exist_ok=True)
output.write_text("".join(page), encoding="utf-8")
