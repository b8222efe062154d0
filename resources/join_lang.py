#!/usr/bin/env python3
"""Joins the language fragments (Windows-1252, one per subsystem) into Lang.txt
with CR LF line ends, header fragment first, blank lines dropped."""
import sys

out, parts = sys.argv[1], sorted(sys.argv[2:])
lines = []
for p in parts:
    with open(p, 'rb') as f:
        lines += [l for l in f.read().replace(b'\r', b'').split(b'\n') if l.strip()]
if len(lines) > 401:
    sys.exit(f"Lang.txt would have {len(lines)} lines; the program reads at most 401")
with open(out, 'wb') as f:
    f.write(b''.join(l + b'\r\n' for l in lines))
