#!/usr/bin/env python3
"""Checks every #include of the product code against the folder order.

The order is the table of the README's layering section, read from between
its two markers, so that what the README shows is what the build checks.
A folder may include from its own folder and from folders of a lower layer:
an include of a folder of the same layer (sideways) or of a higher one (back
up) fails, as does a Qt header in a file that the table does not allow to
include Qt. The list between the README's bar markers keeps a folder from
a lower one that the layers would allow. Exit status 0 when every include keeps the order, 1 with one
line per offending include otherwise.

    check_includes.py SOURCE_DIR
"""
import os
import re
import sys

BEGIN = "<!-- layering table: begin -->"
END = "<!-- layering table: end -->"
BARS_BEGIN = "<!-- layering bars: begin -->"
BARS_END = "<!-- layering bars: end -->"
SOURCES = (".cpp", ".h")
PROJECT_INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
SYSTEM_INCLUDE = re.compile(r"^\s*#\s*include\s+<(Q[A-Za-z]*|Qt[A-Za-z]*/[^>]*)>")


def read_table(readme):
    """{folder: layer} and the paths (folders or files) that may include Qt."""
    with open(readme, encoding="utf-8") as f:
        text = f.read()
    if BEGIN not in text or END not in text:
        sys.exit("check_includes: the README has no layering table between its markers")
    layers, qt = {}, []
    for line in text[text.index(BEGIN):text.index(END)].splitlines():
        cells = [c.strip() for c in line.strip().strip("|").split("|")]
        if len(cells) != 3 or not cells[0].isdigit():
            continue
        layer = int(cells[0])
        for folder in re.findall(r"`([^`]+)`", cells[1]):
            layers[folder.rstrip("/") + "/"] = layer
        qt += re.findall(r"`([^`]+)`", cells[2])
    if not layers:
        sys.exit("check_includes: the layering table has no rows")
    bars = set()
    if BARS_BEGIN in text and BARS_END in text:
        for line in text[text.index(BARS_BEGIN):text.index(BARS_END)].splitlines():
            named = re.findall(r"`([^`]+/)`", line)
            if line.lstrip().startswith("-") and len(named) >= 2:
                bars.add((named[0], named[1]))
    return layers, qt, bars


def folder_of(path, layers):
    """The longest folder of the table that holds path, or None."""
    best = None
    for folder in layers:
        if path.startswith(folder) and (best is None or len(folder) > len(best)):
            best = folder
    return best


def qt_allowed(path, qt):
    return any(path == p or (p.endswith("/") and path.startswith(p)) for p in qt)


def check(source_dir):
    layers, qt, bars = read_table(os.path.join(source_dir, "README.md"))
    faults = []
    for top in sorted({f.split("/")[0] for f in layers}):
        for root, dirs, files in os.walk(os.path.join(source_dir, top)):
            dirs.sort()
            for name in sorted(files):
                if not name.endswith(SOURCES):
                    continue
                path = os.path.relpath(os.path.join(root, name), source_dir).replace(os.sep, "/")
                own = folder_of(path, layers)
                if own is None:
                    continue
                with open(os.path.join(root, name), encoding="utf-8", errors="replace") as f:
                    lines = f.readlines()
                for number, line in enumerate(lines, 1):
                    m = PROJECT_INCLUDE.match(line)
                    if m and "/" in m.group(1):
                        target = folder_of(m.group(1), layers)
                        if target is None or target == own:
                            continue
                        if layers[target] == layers[own]:
                            faults.append(f"{path}:{number}: {own} includes {m.group(1)} sideways "
                                          f"(both layer {layers[own]})")
                        elif layers[target] > layers[own]:
                            faults.append(f"{path}:{number}: {own} (layer {layers[own]}) includes "
                                          f"{m.group(1)} back up (layer {layers[target]})")
                        elif (own, target) in bars:
                            faults.append(f"{path}:{number}: {own} includes {m.group(1)}, which it never may")
                    m = SYSTEM_INCLUDE.match(line)
                    if m and not qt_allowed(path, qt):
                        faults.append(f"{path}:{number}: includes Qt (<{m.group(1)}>) outside the "
                                      f"folders that may")
    return faults


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: check_includes.py SOURCE_DIR")
    faults = check(sys.argv[1])
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} include(s) against the folder order of README.md")
        return 1
    print("every include keeps the folder order")
    return 0


if __name__ == "__main__":
    sys.exit(main())
