#!/usr/bin/env python3
"""Damage the shipped content one way at a time and see how the game takes it.

For every JSON file of a content folder and every kind of damage, a copy of the folder is made
with that one file damaged, then `kestrel check-content` and `kestrel sim --level N` run on the
copy under a time limit. Each run is classified:

  reported   exit 1 and the output names the damaged file
  unnamed    refused (non-zero exit) but the output does not name the damaged file
  crashed    ended by a signal (or the sanitizer's / abort's exit codes)
  hung       still running at the time limit
  silent     exit 0: the damage was accepted (values known to be legal are not tried)

Only Debian's python3 is needed. Usage:

  content_mutate.py --kestrel BUILD/apps/kestrel/kestrel --content content [--jobs 4]
                    [--timeout 10] [--picks 2] [--details out.tsv]

The run is meant to take a few minutes; it is not part of the test suite.
"""

import argparse
import collections
import concurrent.futures
import json
import os
import random
import re
import shutil
import signal
import subprocess
import sys
import tempfile

DEEP = 10000


# ---- walking a parsed JSON document -------------------------------------------------------


def leaves(node, path=()):
    """Yields (path, value, parent_is_array) for every scalar in the document."""
    if isinstance(node, dict):
        for k, v in node.items():
            if isinstance(v, (dict, list)):
                yield from leaves(v, path + (k,))
            else:
                yield path + (k,), v, False
    elif isinstance(node, list):
        for i, v in enumerate(node):
            if isinstance(v, (dict, list)):
                yield from leaves(v, path + (i,))
            else:
                yield path + (i,), v, True


def objects(node, path=()):
    if isinstance(node, dict):
        yield path, node
        for k, v in node.items():
            yield from objects(v, path + (k,))
    elif isinstance(node, list):
        for i, v in enumerate(node):
            yield from objects(v, path + (i,))


def set_at(doc, path, value):
    node = doc
    for p in path[:-1]:
        node = node[p]
    node[path[-1]] = value


def is_number(v):
    return isinstance(v, (int, float)) and not isinstance(v, bool)


# ---- the kinds of damage ------------------------------------------------------------------
# A text damage returns the new bytes; a document damage edits a parsed copy. Each returns None
# when it does not apply to the file.


def text_truncate(raw, rng):
    return raw[: len(raw) // 2]


def text_empty(raw, rng):
    return b""


def text_syntax(raw, rng):
    # A missing comma somewhere in the middle of the file.
    commas = [m.start() for m in re.finditer(rb",\n", raw)]
    if not commas:
        return None
    at = commas[len(commas) // 2]
    return raw[:at] + raw[at + 1 :]


def text_garbage(raw, rng):
    return b"\x00\x1b[31m\xff\xfe{garbage\x07\n" + raw[:40]


def text_bare_nan(raw, rng):
    # Not JSON, but some parsers take it.
    m = re.search(rb": (-?[0-9]+(\.[0-9]+)?)([,\n])", raw)
    if not m:
        return None
    return raw[: m.start(1)] + b"NaN" + raw[m.end(1) :]


def text_overflow(raw, rng):
    # A number that is valid JSON but overflows a double to infinity.
    m = re.search(rb": (-?[0-9]+(\.[0-9]+)?)([,\n])", raw)
    if not m:
        return None
    return raw[: m.start(1)] + b"1e999" + raw[m.end(1) :]


def doc_leaf(pred, make):
    def damage(doc, rng, picks, ctx):
        candidates = [(p, v) for p, v, in_array in leaves(doc) if pred(p, v, in_array)]
        if not candidates:
            return []
        out = []
        for p, v in rng.sample(candidates, min(picks, len(candidates))):
            d = json.loads(json.dumps(doc))
            set_at(d, p, make(v))
            out.append((d, path_text(p)))
        return out

    return damage


def named_number(p, v, in_array):
    # Numbers under a key (not inside a vector or colour, where most values are legal).
    return is_number(v) and not in_array


# Keys whose negative values are legal, so making one negative is no damage: a sorting order
# below 0 draws behind, a spin or spiral turns the other way, an offset or height points down,
# the balance curve factor faA bends the other way (its divisor is checked with faB).
NEGATIVE_IS_LEGAL = {"sortingOrder", "spinSpeed", "offset_x", "offset_y", "spiralRadius",
                     "faA", "faA2", "startSpeed", "aiFlightHeight", "flightAltitude"}


def negative_damage(p, v, in_array):
    return named_number(p, v, in_array) and p[-1] not in NEGATIVE_IS_LEGAL


def component_of(doc, path):
    # The type of the innermost component on the way to `path`, or None.
    node, found = doc, None
    for step in path:
        if isinstance(node, dict) and isinstance(node.get("type"), str) and "fields" in node:
            found = node["type"]
        node = node[step]
    return found


# Fight-critical values that are legal for some components: a slider clamps its value into its
# own range, so -1 is its minimum, not a damage.
KEY_DAMAGE_LEGAL = {("value", "Slider")}


def _deep(doc, rng):
    candidates = [p for p, v, a in leaves(doc) if named_number(p, v, a)]
    if not candidates:
        return []
    p = rng.choice(candidates)
    d = json.loads(json.dumps(doc))
    set_at(d, p, "__DEEP__")
    return [(d, path_text(p))]


def doc_deep_template(doc, rng, picks, ctx):
    # A template whose children nest thousands deep.
    if not isinstance(doc, dict) or not isinstance(doc.get("templates"), list) or not doc["templates"]:
        return []
    d = json.loads(json.dumps(doc))
    t = d["templates"][0]
    t["children"] = "__DEEPCHILDREN__"
    return [(d, "templates[0].children")]


def doc_unknown_key(doc, rng, picks, ctx):
    objs = [(p, o) for p, o in objects(doc)]
    out = []
    for p, _ in rng.sample(objs, min(picks, len(objs))):
        d = json.loads(json.dumps(doc))
        node = d
        for k in p:
            node = node[k]
        node["zzUnknownKey"] = 1
        out.append((d, path_text(p) or "(root)"))
    return out


def doc_wrong_reference(doc, rng, picks, ctx):
    # A tag is a free label (the game finds its manager by component too), so not a reference.
    names = ctx["names"]
    return doc_leaf(lambda p, v, a: isinstance(v, str) and v in names and p[-1] not in ("name", "tag"),
                    lambda v: "NoSuchThing_" + v)(doc, rng, picks, ctx)


def doc_duplicate_template(doc, rng, picks, ctx):
    if not isinstance(doc, dict) or not isinstance(doc.get("templates"), list):
        return []
    own = {t.get("name") for t in doc["templates"] if isinstance(t, dict)}
    foreign = [t for n, t in ctx["templates"].items() if n not in own]
    if not foreign:
        return []
    d = json.loads(json.dumps(doc))
    t = rng.choice(foreign)
    d["templates"].append(t)
    return [(d, "templates[%d] (a copy of %s from another file)" % (len(d["templates"]) - 1,
                                                                    t.get("name")))]


def doc_duplicate_entry(doc, rng, picks, ctx):
    # The first array of objects with an "id"/"Id"/"level" key gets its first entry twice.
    for p, o in objects(doc):
        for k, v in o.items():
            if isinstance(v, list) and v and isinstance(v[0], dict) and \
                    any(key in v[0] for key in ("id", "Id", "level", "name")):
                d = json.loads(json.dumps(doc))
                node = d
                for q in p + (k,):
                    node = node[q]
                node.append(json.loads(json.dumps(node[0])))
                return [(d, path_text(p + (k,)))]
    return []


def doc_nul_in_name(doc, rng, picks, ctx):
    return doc_leaf(lambda p, v, a: isinstance(v, str) and v.endswith(".json"),
                    lambda v: v + "\u0000../guns.json")(doc, rng, 1, ctx)


def doc_array_to_object(doc, rng, picks, ctx):
    arrays = []

    def walk(n, p):
        if isinstance(n, dict):
            for k, v in n.items():
                if isinstance(v, list):
                    arrays.append(p + (k,))
                walk(v, p + (k,))
        elif isinstance(n, list):
            for i, v in enumerate(n):
                walk(v, p + (i,))

    walk(doc, ())
    out = []
    for p in rng.sample(arrays, min(picks, len(arrays))):
        d = json.loads(json.dumps(doc))
        set_at(d, p, {})
        out.append((d, path_text(p)))
    return out


# Numbers the fight's arithmetic depends on, each set to a value that once hung a frame, made a
# unit unkillable or a level unfinishable.
KEY_DAMAGES = {
    "cameraPathMoveSpeed": 1e30,
    "hp": -100,
    "HP": -100,
    "time_": 1e9,
    "StartTime": 1e9,
    "moveSpeed": 1e30,
    "bulletShootingRateTime": 0,
    "emissionRate": 1e12,
    "value": -1,
}


def doc_key_damage(doc, rng, picks, ctx):
    out = []
    for key, bad in KEY_DAMAGES.items():
        hits = [p for p, v, a in leaves(doc) if not a and p[-1] == key and is_number(v)
                and (key, component_of(doc, p)) not in KEY_DAMAGE_LEGAL]
        if hits:
            d = json.loads(json.dumps(doc))
            set_at(d, hits[0], bad)
            out.append((d, path_text(hits[0]) + " = " + repr(bad)))
    return out


TEXT_DAMAGES = {
    "truncate": text_truncate,
    "empty": text_empty,
    "syntax error": text_syntax,
    "garbage bytes": text_garbage,
    "bare NaN": text_bare_nan,
    "number overflow 1e999": text_overflow,
}

DOC_DAMAGES = {
    "wrong type (string for number)": doc_leaf(named_number, lambda v: "x"),
    "wrong type (null)": doc_leaf(lambda p, v, a: not a and v is not None, lambda v: None),
    "wrong type (object for array)": doc_array_to_object,
    "negative number": doc_leaf(negative_damage, lambda v: -5 if v > 0 else -1000000),
    "huge number": doc_leaf(named_number, lambda v: 1e30),
    "NaN-ish string": doc_leaf(named_number, lambda v: "NaN"),
    "Infinity string": doc_leaf(named_number, lambda v: "Infinity"),
    "fight-critical number": doc_key_damage,
    "deep nesting": lambda doc, rng, picks, ctx: _deep(doc, rng),
    "deep template children": doc_deep_template,
    "unknown key": doc_unknown_key,
    "wrong reference": doc_wrong_reference,
    "duplicate template": doc_duplicate_template,
    "duplicate entry": doc_duplicate_entry,
    "NUL in file name": doc_nul_in_name,
}


def path_text(p):
    out = ""
    for k in p:
        out += "[%d]" % k if isinstance(k, int) else ("." + str(k) if out else str(k))
    return out


def dump(doc):
    text = json.dumps(doc, ensure_ascii=False, indent=2)
    text = text.replace('"__DEEP__"', "[" * DEEP + "]" * DEEP)
    deep_children = "".join('[{"name": "Deep%d", "children": ' % i for i in range(DEEP))
    deep_children += "[]" + "}]" * DEEP
    text = text.replace('"__DEEPCHILDREN__"', deep_children)
    return text.encode("utf-8")


# ---- running the game on a damaged copy ----------------------------------------------------


def classify(proc_rc, out, damaged_file, timed_out):
    if timed_out:
        return "hung"
    if proc_rc < 0 or proc_rc in (134, 139) or b"runtime error:" in out or \
            b"AddressSanitizer" in out:
        return "crashed"
    if proc_rc == 0:
        return "silent"
    base = os.path.basename(damaged_file).encode()
    return "reported" if base in out else "unnamed"


def run(cmd, timeout, env=None):
    proc = subprocess.Popen(cmd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                            stdin=subprocess.DEVNULL, start_new_session=True, env=env)
    try:
        out, _ = proc.communicate(timeout=timeout)
        return proc.returncode, out, False
    except subprocess.TimeoutExpired:
        os.killpg(proc.pid, signal.SIGKILL)
        out, _ = proc.communicate()
        return proc.returncode, out, True


def level_for(rel):
    m = re.match(r"levels/level(\d+)\.json$", rel)
    return int(m.group(1)) if m else 1


def trial(args, content, rel, kind, data, where):
    work = tempfile.mkdtemp(prefix="kestrel-mutate-")
    try:
        copy = os.path.join(work, "content")
        shutil.copytree(content, copy)
        target = os.path.join(copy, rel)
        if data is None:
            os.remove(target)
        else:
            with open(target, "wb") as f:
                f.write(data)
        env = dict(os.environ, HOME=work, XDG_DATA_HOME=work, XDG_CONFIG_HOME=work)
        results = {}
        out_text = {}
        for name, cmd in (
            ("check-content", [args.kestrel, "check-content", "--content", copy]),
            ("sim", [args.kestrel, "sim", "--level", str(level_for(rel)), "--content", copy,
                     "--max-seconds", str(args.sim_seconds)]),
        ):
            rc, out, timed_out = run(cmd, args.timeout, env)
            results[name] = classify(rc, out, rel, timed_out)
            first = out.decode("utf-8", "replace").strip().splitlines()
            out_text[name] = (first[0] if first else "")[:160]
        return rel, kind, where, results, out_text
    finally:
        shutil.rmtree(work, ignore_errors=True)


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--kestrel", required=True)
    ap.add_argument("--content", required=True)
    ap.add_argument("--jobs", type=int, default=4)
    ap.add_argument("--timeout", type=float, default=10.0)
    ap.add_argument("--sim-seconds", type=float, default=30.0,
                    help="fight seconds a sim may play before it stops")
    ap.add_argument("--picks", type=int, default=2, help="values damaged per file and kind")
    ap.add_argument("--seed", type=int, default=16)
    ap.add_argument("--details", help="write one line per damage to this TSV file")
    args = ap.parse_args()

    content = os.path.abspath(args.content)
    args.kestrel = os.path.abspath(args.kestrel)

    # The undamaged content must pass, or every result below means nothing.
    rc, out, _ = run([args.kestrel, "check-content", "--content", content], args.timeout)
    if rc != 0:
        sys.exit("content_mutate: the undamaged content does not pass check-content:\n" +
                 out.decode("utf-8", "replace"))

    files = sorted(os.path.relpath(os.path.join(d, f), content)
                   for d, _, fs in os.walk(content) for f in fs
                   if f.endswith(".json") and not d.startswith(os.path.join(content, "schema")))
    docs = {}
    for rel in files:
        with open(os.path.join(content, rel), "rb") as f:
            raw = f.read()
        docs[rel] = (raw, json.loads(raw))

    templates = {}
    for rel, (_, doc) in docs.items():
        if isinstance(doc, dict) and isinstance(doc.get("templates"), list):
            for t in doc["templates"]:
                if isinstance(t, dict) and "name" in t:
                    templates[t["name"]] = t
    ctx = {"templates": templates, "names": set(templates)}

    rng = random.Random(args.seed)
    jobs = []
    for rel in files:
        raw, doc = docs[rel]
        jobs.append((rel, "missing file", None, "(whole file)"))
        for kind, fn in TEXT_DAMAGES.items():
            data = fn(raw, rng)
            if data is not None:
                jobs.append((rel, kind, data, "(text)"))
        for kind, fn in DOC_DAMAGES.items():
            for d, where in fn(doc, rng, args.picks, ctx):
                jobs.append((rel, kind, dump(d), where))

    print("content_mutate: %d damages over %d files, %d jobs at a time" %
          (len(jobs), len(files), args.jobs), file=sys.stderr)
    rows = []
    with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        for r in pool.map(lambda j: trial(args, content, *j), jobs):
            rows.append(r)

    outcomes = ("reported", "unnamed", "crashed", "hung", "silent")
    for command in ("check-content", "sim"):
        by_kind = collections.OrderedDict()
        for rel, kind, where, res, _ in rows:
            by_kind.setdefault(kind, collections.Counter())[res[command]] += 1
        total = collections.Counter()
        print("\n%s (%s)" % (command, args.kestrel))
        print("%-32s %5s " % ("damage", "tried") + " ".join("%8s" % o for o in outcomes))
        for kind, c in by_kind.items():
            total.update(c)
            print("%-32s %5d " % (kind, sum(c.values())) +
                  " ".join("%8d" % c[o] for o in outcomes))
        print("%-32s %5d " % ("all", sum(total.values())) +
              " ".join("%8d" % total[o] for o in outcomes))

    if args.details:
        with open(args.details, "w", encoding="utf-8") as f:
            f.write("file\tdamage\twhere\tcheck-content\tsim\tcheck-content says\tsim says\n")
            for rel, kind, where, res, text in rows:
                f.write("\t".join([rel, kind, where, res["check-content"], res["sim"],
                                   text["check-content"].replace("\t", " "),
                                   text["sim"].replace("\t", " ")]) + "\n")


if __name__ == "__main__":
    main()
