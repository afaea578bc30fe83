"""Whether each model sits where its template's collider is.

A model is built in the space of the object that names it. Built in the wrong space (centred
where the object expects a base on the ground, or the other way round) it floats above or sinks
into the ground while the game hits the collider. So for every object with a solid box collider,
the models drawn under it together must have their middle inside that box and cover at least
three quarters of its height. Spinning parts (rotors, the radar dish) reach far past
their collider on purpose and are left out.
"""

import json
import os

from glb import inspect_glb

SPINNERS = {"HeliRotation", "RadarSpinner"}

# VehicleController's wheel children and the radius its wheel colliders get unless a template
# sets `wheelRadius`; the turning wheel drawn must be the one that touches the ground.
WHEEL_FIELDS = ("frontLeftMesh", "frontRightMesh", "rearLeftMesh", "rearRightMesh")
DEFAULT_WHEEL_RADIUS = 0.6
WHEEL_SLACK = 0.04  # metres: a tread may stand a little proud of the rolling radius


def _solid_box(node):
    for c in node.get("components", []):
        f = c.get("fields", {})
        if c.get("type") == "BoxCollider" and not f.get("isTrigger", False):
            return f.get("center", [0, 0, 0]), f.get("size", [1, 1, 1])
    return None


def _types(node):
    return {c.get("type") for c in node.get("components", [])}


def _walk(node, offset, collider, spinning, path, out):
    """Renderers naming a model: (path, model, offset from the collider's object, collider)."""
    # A turned or scaled object would need its whole transform here; none carries a model.
    turned = bool(node.get("rotation") or node.get("scale"))
    here = _solid_box(node)
    if here is not None:
        collider, offset = (path, here), (0.0, 0.0, 0.0)
    spinning = spinning or bool(_types(node) & SPINNERS)
    for c in node.get("components", []):
        model = c.get("fields", {}).get("model") if c.get("type") == "MeshRenderer" else None
        if model and collider is not None and not spinning:
            out.append((path, model, offset, collider, turned))
    for child in node.get("children", []):
        p = child.get("position", [0, 0, 0])
        _walk(child, (offset[0] + p[0], offset[1] + p[1], offset[2] + p[2]), collider, spinning,
              path + "/" + child.get("name", "?"), out)


def _read_bounds(models, model, bounds):
    if model not in bounds:
        file = os.path.join(models, model + ".glb")
        summary = None
        if os.path.isfile(file):
            with open(file, "rb") as f:
                _, summary = inspect_glb(f.read())
        bounds[model] = summary
    return bounds[model]


def _wheel_problems(template, where, models, bounds):
    """A driven vehicle's wheel models: centred on their axle with the colliders' radius."""
    fields = None
    for c in template.get("components", []):
        if c.get("type") == "VehicleController":
            fields = c.get("fields", {})
    if fields is None:
        return []
    radius = fields.get("wheelRadius", DEFAULT_WHEEL_RADIUS)
    children = {c.get("name"): c for c in template.get("children", [])}
    problems = []
    for key in WHEEL_FIELDS:
        child = children.get(fields.get(key))
        if child is None:
            continue
        for c in child.get("components", []):
            model = c.get("fields", {}).get("model") if c.get("type") == "MeshRenderer" else None
            summary = _read_bounds(models, model, bounds) if model else None
            if summary is None:
                continue
            lo, hi = summary["min"], summary["max"]
            at = f"{where}: {template.get('name', '?')}/{child.get('name')}: {model}"
            if any(abs(lo[k] + hi[k]) / 2 > WHEEL_SLACK for k in range(3)):
                problems.append(f"{at}: the wheel is not centred on its axle (its middle is "
                                f"{fmt([(lo[k] + hi[k]) / 2 for k in range(3)])})")
                continue
            drawn = max(hi[1] - lo[1], hi[2] - lo[2]) / 2
            if abs(drawn - radius) > WHEEL_SLACK:
                problems.append(f"{at}: the wheel's radius {drawn:.2f} is not the wheel collider's {radius:.2f}")
    return problems


def fit_problems(content):
    problems = []
    models = os.path.join(content, "models")
    bounds = {}
    for folder in ("templates", "weapons"):
        base = os.path.join(content, folder)
        for name in sorted(os.listdir(base)):
            if not name.endswith(".json"):
                continue
            with open(os.path.join(base, name), encoding="utf-8") as f:
                doc = json.load(f)
            for template in doc.get("templates", []):
                problems += _wheel_problems(template, f"{folder}/{name}", models, bounds)
                found = []
                _walk(template, (0.0, 0.0, 0.0), None, False, template.get("name", "?"), found)
                groups = {}
                for path, model, offset, (owner, box), turned in found:
                    where = f"{folder}/{name}: {path}: {model}"
                    if turned:
                        problems.append(f"{where}: the object carrying a model is turned or scaled")
                        continue
                    summary = _read_bounds(models, model, bounds)
                    if summary is None:
                        problems.append(f"{where}: no readable file under {models}")
                        continue
                    lo = [summary["min"][k] + offset[k] for k in range(3)]
                    hi = [summary["max"][k] + offset[k] for k in range(3)]
                    entry = groups.setdefault(owner, [box, lo, hi, []])
                    entry[1] = [min(entry[1][k], lo[k]) for k in range(3)]
                    entry[2] = [max(entry[2][k], hi[k]) for k in range(3)]
                    entry[3].append(model)
                for owner, ((centre, size), lo, hi, names) in groups.items():
                    where = f"{folder}/{name}: {owner}: {', '.join(names)}"
                    box_lo = [centre[k] - size[k] / 2 for k in range(3)]
                    box_hi = [centre[k] + size[k] / 2 for k in range(3)]
                    middle = [(lo[k] + hi[k]) / 2 for k in range(3)]
                    if any(not (box_lo[k] <= middle[k] <= box_hi[k]) for k in range(3)):
                        problems.append(f"{where}: the models' middle {fmt(middle)} is outside the "
                                        f"collider {fmt(box_lo)}..{fmt(box_hi)}")
                        continue
                    covered = min(hi[1], box_hi[1]) - max(lo[1], box_lo[1])
                    # A bullet's collider is a forgiving hit volume round a thin tracer.
                    if size[1] >= 0.5 and covered < 0.75 * size[1]:
                        problems.append(f"{where}: the models span y {lo[1]:.2f}..{hi[1]:.2f}, less "
                                        f"than three quarters of the collider's {box_lo[1]:.2f}..{box_hi[1]:.2f}")
    return problems


def fmt(v):
    return "(" + ", ".join(f"{x:.2f}" for x in v) + ")"
