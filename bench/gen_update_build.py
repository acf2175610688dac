#!/usr/bin/env python3
"""Second version of the generated game build, for bench/update_bench.sh.

Usage: gen_update_build.py OLD_BUILD NEW_BUILD [SMALL_FILES=20]
Every file of OLD_BUILD is hard-linked into NEW_BUILD except:
- the files of 100 MiB and more change like the 300 MiB patch pair: 3 % of their 4 KiB
  blocks replaced and 10 MiB inserted at an unaligned point in the middle;
- SMALL_FILES files of at most 1 MiB are replaced whole by new bytes of the same size.
Deterministic (seeded); prints one line per changed file: "patch|whole PATH".
"""
import os, random, sys

old_root, new_root = sys.argv[1], sys.argv[2]
n_small = int(sys.argv[3]) if len(sys.argv) > 3 else 20
MiB, BLK = 1024 * 1024, 4096
rng = random.Random(20261215)

files = []
for d, _, names in os.walk(old_root):
    for n in names:
        p = os.path.join(d, n)
        files.append((os.path.relpath(p, old_root), os.path.getsize(p)))
files.sort()
large = [f for f, s in files if s >= 100 * MiB]
small = [f for f, s in files if s <= MiB]
whole = sorted(rng.sample(small, min(n_small, len(small))))

for rel, _ in files:
    dst = os.path.join(new_root, rel)
    os.makedirs(os.path.dirname(dst), exist_ok=True)
    if os.path.lexists(dst):
        os.remove(dst)
    src = os.path.join(old_root, rel)
    if rel in large:
        data = bytearray(open(src, "rb").read())
        size = len(data)
        nblocks = size // BLK
        for b in rng.sample(range(nblocks), int(nblocks * 0.03)):
            data[b * BLK:(b + 1) * BLK] = rng.randbytes(BLK)
        mid = (size // 2) // BLK * BLK + 1234
        data[mid:mid] = rng.randbytes(10 * MiB)
        with open(dst, "wb") as out:
            out.write(data)
        print("patch", rel)
    elif rel in whole:
        with open(dst, "wb") as out:
            out.write(rng.randbytes(os.path.getsize(src)))
        print("whole", rel)
    else:
        os.link(src, dst)
