#!/usr/bin/env python3
"""Checks that every folder of src/ includes only from the rows above its own, or from its own
row without a cycle, as docs/architecture.md lays them out. Prints each include that breaks the
order and exits 1; prints nothing and exits 0 when all is in order."""
import pathlib
import re
import sys

ROWS = [
    ["base"],
    ["protocol"],
    ["image"],
    ["shell", "lease"],
    ["native"],
    ["platform"],
    ["storage"],
    ["island"],
    ["clipboard_history", "files", "preview", "search_window", "organizer", "link_prompt"],
    ["system_entry", "updates", "agent", "lab"],
    ["app"],
]
# The command line stands apart: it links the agent library and nothing with a toolkit.
ONLY = {"cli": {"base", "protocol"}}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([a-z_]+)/', re.MULTILINE)


def includes(src: pathlib.Path) -> dict[str, dict[str, list[str]]]:
    found: dict[str, dict[str, list[str]]] = {}
    for path in sorted(src.glob("*/*")):
        if path.suffix not in (".h", ".cpp"):
            continue
        folder = path.parent.name
        for target in INCLUDE.findall(path.read_text(errors="replace")):
            if target != folder:
                found.setdefault(folder, {}).setdefault(target, []).append(path.name)
    return found


def cycle(found: dict[str, dict[str, list[str]]], row: list[str]) -> list[str]:
    """A cycle among the folders of one row, as the list of its folders, or an empty list."""
    edges = {f: [t for t in found.get(f, {}) if t in row] for f in row}
    state: dict[str, int] = {}
    path: list[str] = []

    def visit(f: str) -> list[str]:
        state[f] = 1
        path.append(f)
        for t in edges[f]:
            if state.get(t) == 1:
                return path[path.index(t) :] + [t]
            if t not in state and (loop := visit(t)):
                return loop
        state[f] = 2
        path.pop()
        return []

    for f in row:
        if f not in state and (loop := visit(f)):
            return loop
    return []


def main() -> int:
    src = pathlib.Path(__file__).resolve().parent.parent / "src"
    rank = {folder: at for at, row in enumerate(ROWS) for folder in row}
    found = includes(src)
    problems = []
    for folder, targets in sorted(found.items()):
        for target, files in sorted(targets.items()):
            if folder in ONLY:
                bad = target not in ONLY[folder]
            else:
                bad = folder not in rank or rank.get(target, len(ROWS)) > rank[folder]
            if bad:
                problems.append(f"src/{folder}/{files[0]} includes {target}/")
    for row in ROWS:
        if loop := cycle(found, row):
            problems.append("cycle within a row: " + " -> ".join(loop))
    for line in problems:
        print("layers: " + line, file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
