#!/usr/bin/env python3
"""Writes the game's generated models into content/models as glTF 2.0 binaries.

  model_gen.py              regenerate every model in place
  model_gen.py --out DIR    write them under DIR instead
  model_gen.py --check      fail when a committed model differs from what the generator
                            writes, is missing, is left over, does not read back whole, or
                            does not sit in the collider of the template object drawing it

The output is the same bytes on every run, so a diff of content/models shows exactly which
models a change to this generator touched. A model replaced by an export from a modelling
tool is listed in HAND_MADE and left alone (the check then only reads it back).
"""

import argparse
import os
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from fit import fit_problems  # noqa: E402
from glb import build_glb, inspect_glb  # noqa: E402
from models import all_models  # noqa: E402

CONTENT = os.path.normpath(os.path.join(HERE, "..", "..", "content"))
DEFAULT_OUT = os.path.join(CONTENT, "models")

# Models an artist has replaced (relative names without .glb): not generated, only checked.
HAND_MADE = set()


def write_all(out):
    written = []
    for name, root in all_models():
        if name in HAND_MADE:
            continue
        path = os.path.join(out, name + ".glb")
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(build_glb(root))
        written.append(name)
    return written


def committed(folder):
    found = set()
    for base, _, files in os.walk(folder):
        for f in files:
            if f.endswith(".glb"):
                rel = os.path.relpath(os.path.join(base, f), folder)
                found.add(rel[: -len(".glb")].replace(os.sep, "/"))
    return found


def check(folder):
    problems = []
    with tempfile.TemporaryDirectory() as scratch:
        fresh = set(write_all(scratch))
        present = committed(folder)
        for name in sorted(HAND_MADE - present):
            problems.append(f"{name}.glb: listed in HAND_MADE but missing from {folder}")
        for name in sorted(fresh - present):
            problems.append(f"{name}.glb: missing from {folder} (run tools/model-gen/model_gen.py)")
        for name in sorted(present - fresh - HAND_MADE):
            problems.append(f"{name}.glb: no longer generated; delete it or list it in HAND_MADE")
        for name in sorted(fresh & present):
            with open(os.path.join(scratch, name + ".glb"), "rb") as a, open(os.path.join(folder, name + ".glb"), "rb") as b:
                if a.read() != b.read():
                    problems.append(f"{name}.glb: differs from the generator's output (run tools/model-gen/model_gen.py)")
    for name in sorted(committed(folder)):
        with open(os.path.join(folder, name + ".glb"), "rb") as f:
            issues, _ = inspect_glb(f.read())
        problems += [f"{name}.glb: {p}" for p in issues]
    if os.path.abspath(folder) == os.path.abspath(DEFAULT_OUT):
        problems += fit_problems(CONTENT)
    return problems


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--out", default=DEFAULT_OUT, help="folder to write into (default: content/models)")
    parser.add_argument("--check", action="store_true", help="compare with the committed files instead of writing")
    args = parser.parse_args(argv)
    if args.check:
        problems = check(args.out)
        for p in problems:
            print(p, file=sys.stderr)
        if problems:
            return 1
        print(f"{len(committed(args.out))} models match the generator")
        return 0
    names = write_all(args.out)
    print(f"wrote {len(names)} models under {args.out}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
