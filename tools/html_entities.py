#!/usr/bin/env python3
"""Writes the HTML standard's named character references, sorted bytewise, as C++ initialisers
(name, first scalar, second scalar or 0), one per line, to the file named by the argument."""
import html.entities
import pathlib
import sys

rows = []
for name, value in sorted(html.entities.html5.items(), key=lambda kv: kv[0].encode()):
    scalars = [ord(c) for c in value]
    assert 1 <= len(scalars) <= 2
    second = scalars[1] if len(scalars) == 2 else 0
    rows.append(f'{{"{name}", 0x{scalars[0]:X}, 0x{second:X}}},')

pathlib.Path(sys.argv[1]).write_text("\n".join(rows) + "\n")
