#!/usr/bin/env python3
"""Joins the language fragments (Windows-1252, one per subsystem) into Lang.txt
with CR LF line ends, header fragment first, blank lines dropped. Fails when
the result has more lines than the program's language table holds
(Lang::MaxLines in model/Lang.h): the program would turn the service off."""
import os
import re
import sys

here = os.path.dirname(os.path.abspath(__file__))
with open(os.path.join(here, '..', 'model', 'Lang.h'), encoding='utf-8') as f:
    m = re.search(r'\bMaxLines\s*=\s*(\d+)\s*;', f.read())
if not m:
    sys.exit("join_lang.py: Lang::MaxLines not found in model/Lang.h")
max_lines = int(m.group(1))

out, parts = sys.argv[1], sorted(sys.argv[2:])
lines = []
for p in parts:
    with open(p, 'rb') as f:
        lines += [l for l in f.read().replace(b'\r', b'').split(b'\n') if l.strip()]
if len(lines) > max_lines:
    sys.exit(f"Lang.txt would have {len(lines)} lines; the program reads at most {max_lines}")
with open(out, 'wb') as f:
    f.write(b''.join(l + b'\r\n' for l in lines))
