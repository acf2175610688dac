#!/usr/bin/env python3
"""A game build of many small files, for bench/scale_bench.sh.

Usage: gen_scale_game.py OUT FILES
Writes FILES files of 1-4 KiB of random bytes under OUT, 100 to a folder
(d0000/f00.bin ...). Deterministic (seeded by FILES). Writes OUT.tmp first and renames it, so an
interrupted run leaves no half build under OUT.
"""
import os, random, shutil, sys

out, count = sys.argv[1], int(sys.argv[2])
rng = random.Random(count)
tmp = out + ".tmp"
shutil.rmtree(tmp, ignore_errors=True)
for i in range(count):
    folder = os.path.join(tmp, "d%04d" % (i // 100))
    if i % 100 == 0:
        os.makedirs(folder)
    with open(os.path.join(folder, "f%02d.bin" % (i % 100)), "wb") as f:
        f.write(rng.randbytes(rng.randint(1024, 4096)))
shutil.rmtree(out, ignore_errors=True)
os.rename(tmp, out)
