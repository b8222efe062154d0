#!/usr/bin/env python3
"""Brings a user's Lang.txt up to date with the shipped one:
    merge_lang.py SHIPPED USER
rewrites USER as the shipped lines, followed by the user's lines for source
texts the shipped file does not hold (the texts the program collected as it
ran). Where both hold a source text, the user's line is kept only when it
carries translations the shipped line lacks. Bytes are kept as they are
(Windows-1252); lines end in CR LF. More lines than the program's table
holds (Lang::MaxLines) leaves the user's file untouched."""
import os
import re
import sys

here = os.path.dirname(os.path.abspath(__file__))
with open(os.path.join(here, '..', 'model', 'Lang.h'), encoding='utf-8') as f:
    max_lines = int(re.search(r'\bMaxLines\s*=\s*(\d+)\s*;', f.read()).group(1))


def lines_of(path):
    with open(path, 'rb') as f:
        return [l for l in f.read().replace(b'\r\n', b'\n').replace(b'\r', b'\n').split(b'\n') if l.strip()]


def groups(line):
    """The group texts of a line, as the program reads them."""
    out, i = [], 0
    while True:
        o = line.find(b'{', i)
        if o < 0:
            return out
        c = line.find(b'}', o + 1)
        out.append(line[o + 1:] if c < 0 else line[o + 1:c])
        if c < 0:
            return out
        i = c + 1


def filled(line):
    return sum(1 for g in groups(line)[1:] if g)


shipped, user = sys.argv[1], sys.argv[2]
ship = lines_of(shipped)
mine = lines_of(user) if os.path.exists(user) else []
first = {}
for l in mine[1:]:
    g = groups(l)
    if g:
        first.setdefault(g[0], l)
out, seen = [], set()
for l in ship:
    g = groups(l)
    key = g[0] if g else None
    if key is not None and len(out) > 0 and key in first and filled(first[key]) > filled(l):
        l = first[key]
    out.append(l)
    if key is not None:
        seen.add(key)
for l in mine[1:]:
    g = groups(l)
    if g and g[0] not in seen:
        out.append(l)
        seen.add(g[0])
if len(out) > max_lines:
    sys.exit(f"merge_lang.py: {len(out)} lines, more than the {max_lines} the program reads; {user} left as it was")
tmp = user + '.new'
with open(tmp, 'wb') as f:
    f.write(b''.join(l + b'\r\n' for l in out))
os.replace(tmp, user)
