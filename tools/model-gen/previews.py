"""The level-select screen's dioramas: each level's kind of map on a small plate with a few of
the units it sends, built from the same models the fight draws, shrunk to fit the preview slot
(about a metre across, centred on the preview object)."""

import json
import os

from glb import Node, box, cylinder, prism

HERE = os.path.dirname(os.path.abspath(__file__))
TEMPLATES = os.path.normpath(os.path.join(HERE, "..", "..", "content", "templates"))

# The plate's scale (metres on the plate per metre of battlefield); ships and the pier are drawn
# smaller still so they fit on it.
SCALE = 0.065
PLATE = 1.3
TOP = -0.18
SMALLEST = 0.012  # metres on the plate
# The menu's camera looks at the plate from little above its edge; tipping the far side up
# shows the ground units instead of the plate's rim.
TILT = (-22, 0, 0)  # the plate's top, so a diorama with its aircraft stays about the object's middle

GROUND = {
    "desert": ((0.76, 0.64, 0.44, 1), (0.62, 0.5, 0.33, 1)),
    "valley": ((0.38, 0.5, 0.3, 1), (0.3, 0.4, 0.24, 1)),
    "harbour": ((0.72, 0.66, 0.5, 1), (0.55, 0.5, 0.38, 1)),
}
WATER = (0.16, 0.38, 0.52, 1)
ROAD = (0.5, 0.43, 0.33, 1)


def _templates():
    found = {}
    for name in sorted(os.listdir(TEMPLATES)):
        if name.endswith(".json"):
            with open(os.path.join(TEMPLATES, name), encoding="utf-8") as f:
                for t in json.load(f).get("templates", []):
                    found[t.get("name")] = t
    return found


def _extent(solid):
    pts = [p for t in solid.triangles for p in t]
    return max(max(p[k] for p in pts) - min(p[k] for p in pts) for k in range(3))


def _flatten(node, into, euler=(0, 0, 0), offset=(0, 0, 0)):
    """Every coloured part of a model tree, moved into the space of its root."""
    for material, rgba, solids in node.parts:
        into.append((material, rgba, [s.transformed(node.euler, node.translation) for s in solids]))
    for child in node.children:
        inner = []
        _flatten(child, inner)
        for material, rgba, solids in inner:
            into.append((material, rgba, [s.transformed(node.euler, node.translation) for s in solids]))


class Diorama:
    def __init__(self, name, models, templates):
        self.root = Node(name)
        self.models = models
        self.templates = templates
        self.colours = {}  # rgba -> material name: one material per colour across the plate

    def put(self, material, rgba, solids):
        rgba = tuple(rgba)
        name = self.colours.get(rgba)
        if name is None:
            name = material
            taken = set(self.colours.values())
            n = 2
            while name in taken:
                name, n = f"{material}{n}", n + 1
            self.colours[rgba] = name
        self.root.add(name, rgba, *solids)

    def _place_model(self, model, position, yaw, at, lift, size):
        parts = []
        _flatten(self.models[model], parts)
        s = SCALE * size
        for material, rgba, solids in parts:
            # Bolts and aerials are lost at this size; leaving them out keeps the files small.
            kept = [x for x in solids if _extent(x) * s >= SMALLEST]
            moved = [x.transformed((0, 0, 0), position).transformed((0, yaw, 0), (at[0], TOP + lift, at[1]), (s, s, s))
                     for x in kept]
            if moved:
                self.put(material, rgba, moved)

    def unit(self, template, at, yaw=0.0, lift=0.0, size=1.0):
        """A template's models where the template places them, `lift` metres of plate above it."""

        def walk(node, pos):
            p = node.get("position", [0, 0, 0])
            pos = (pos[0] + p[0], pos[1] + p[1], pos[2] + p[2])
            if node.get("name", "").startswith("Wheel"):
                # The fight's suspension settles the wheels this much below where they hang.
                pos = (pos[0], pos[1] - 0.2, pos[2])
            for c in node.get("components", []):
                model = c.get("fields", {}).get("model") if c.get("type") == "MeshRenderer" else None
                if model:
                    self._place_model(model, pos, yaw, at, lift, size)
            for child in node.get("children", []):
                walk(child, pos)

        walk(self.templates[template], (0.0, 0.0, 0.0))
        return self


def _plate(d, kind, sea=0.0, road=None):
    """The map's ground; `sea` is the share of the plate (from the back, -Z) under water."""
    top, side = GROUND[kind]
    half = PLATE / 2
    land = PLATE * (1 - sea)
    d.put("Ground", top, [box((PLATE, 0.04, land), (0, TOP - 0.02, half - land / 2))])
    d.put("Edge", side, [box((PLATE + 0.02, 0.1, land + 0.02 if sea == 0 else land), (0, TOP - 0.09, half - land / 2))])
    if sea > 0:
        deep = PLATE * sea
        d.put("Water", WATER, [box((PLATE, 0.1, deep), (0, TOP - 0.1, -half + deep / 2))])
    if road:
        x, yaw = road
        d.put("Road", ROAD, [box((0.14, 0.01, PLATE * 0.98), (x, TOP + 0.004, 0), (0, yaw, 0))])


def _hill(d, at, size, colour=(0.45, 0.4, 0.34, 1)):
    x, z = at
    w, h = size
    d.put("Hill", colour, [prism([(-w / 2, 0.0), (w / 2, 0.0), (w * 0.1, h)], w * 0.7, "z", (x, TOP, z)),
                           prism([(-w * 0.35, 0.0), (w * 0.35, 0.0), (-w * 0.05, h * 0.7)], w * 0.9, "x", (x, TOP, z))])


def _palm(d, at):
    x, z = at
    d.put("Trunk", (0.45, 0.33, 0.2, 1), [cylinder(0.012, 0.16, "y", (x, TOP + 0.08, z), segments=6)])
    d.put("Leaf", (0.25, 0.45, 0.2, 1), [box((0.16, 0.01, 0.03), (x, TOP + 0.16, z), (0, a, 8)) for a in (0, 60, 120)])


def previews(models):
    """(file name, node tree) for the ten levels' dioramas, the order the levels come in."""
    t = _templates()

    def new(n):
        return Diorama(f"LevelPreview{n:02d}", models, t)

    def done(d):
        for i, (material, rgba, solids) in enumerate(d.root.parts):
            d.root.parts[i] = (material, rgba, [x.transformed(TILT) for x in solids])
        return d.root

    d = new(1)  # Border Outpost: the post in the desert, soldiers coming, a drone over them
    _plate(d, "desert")
    d.unit("Friendly", (0.25, 0.3), yaw=-30)
    for i, at in enumerate(((-0.1, -0.2), (-0.22, -0.3), (0.02, -0.38), (-0.3, -0.05))):
        d.unit("Soldier", at, yaw=160 + 12 * i)
    d.unit("Rock", (-0.4, 0.35), yaw=40)
    d.unit("Drons", (0.1, -0.1), yaw=150, lift=0.35)
    yield "previews/level01", done(d)

    d = new(2)  # Dirt Road: a tank and a soldier truck down the road
    _plate(d, "desert", road=(0.0, 12))
    d.unit("Tank01", (0.02, 0.2), yaw=192)
    d.unit("TruckSoldier", (-0.06, -0.25), yaw=192)
    for at in ((0.25, 0.0), (0.32, -0.12), (-0.3, 0.05)):
        d.unit("Soldier", at, yaw=180)
    d.unit("House", (0.42, 0.42), yaw=10, size=0.6)
    yield "previews/level02", done(d)

    d = new(3)  # Stone Valley: tanks among the rocks, quadcopters above
    _plate(d, "valley")
    _hill(d, (-0.3, 0.42), (0.45, 0.28))
    d.unit("Rock", (0.35, -0.25), yaw=10)
    d.unit("Rock", (-0.4, 0.35), yaw=70)
    d.unit("Tank01", (-0.05, 0.1), yaw=200)
    d.unit("Tank02", (0.25, 0.3), yaw=170)
    d.unit("QuadCopter", (0.05, -0.2), yaw=180, lift=0.35)
    d.unit("Drons", (-0.25, 0.05), yaw=140, lift=0.45)
    yield "previews/level03", done(d)

    d = new(4)  # Fuel Depot: the fuel truck behind its tanks, gunships in the valley
    _plate(d, "valley")
    d.unit("Bunker", (0.38, 0.42), yaw=180, size=0.6)
    d.unit("TruckFuel", (-0.25, -0.15), yaw=170)
    d.unit("Tank02", (0.05, 0.2), yaw=190)
    d.unit("Tank02", (-0.3, 0.35), yaw=175)
    d.unit("Gunship", (0.3, 0.1), yaw=200, lift=0.4)
    yield "previews/level04", done(d)

    d = new(5)  # The Shore: boats and torpedoes off the beach
    _plate(d, "harbour", sea=0.55)
    d.unit("Boat", (-0.25, -0.3), yaw=150)
    d.unit("Boat", (0.25, -0.45), yaw=200)
    d.unit("Torpidor", (0.05, -0.15), yaw=180, lift=-0.02)
    d.unit("Bunker", (-0.3, 0.42), yaw=180, size=0.6)
    for at in ((0.15, 0.25), (0.3, 0.35), (0.05, 0.4)):
        d.unit("Soldier", at, yaw=0)
    _palm(d, (0.45, 0.5))
    yield "previews/level05", done(d)

    d = new(6)  # Harbour: the ship at the pier, a carrier helicopter over the water
    _plate(d, "harbour", sea=0.6)
    d.unit("Pier", (0.4, -0.15), yaw=0, size=0.45)
    d.unit("Ship", (-0.25, -0.3), yaw=170, size=0.55)
    d.unit("Boat", (0.15, -0.05), yaw=210)
    d.unit("House", (-0.35, 0.45), yaw=0, size=0.6)
    d.unit("HelicopterCarryer", (0.25, 0.25), yaw=220, lift=0.4)
    yield "previews/level06", done(d)

    d = new(7)  # Missile Base: the launcher truck under its radar, guarded by tanks
    _plate(d, "desert", road=(-0.05, 0))
    d.unit("RadarTower", (0.42, 0.4), yaw=0, size=0.7)
    d.unit("TruckSSMS", (-0.05, -0.2), yaw=180)
    d.unit("Tank03", (0.22, 0.25), yaw=190)
    d.unit("Tank03", (-0.32, 0.1), yaw=170)
    d.unit("House", (-0.4, 0.45), yaw=90, size=0.55)
    yield "previews/level07", done(d)

    d = new(8)  # Mountain Pass: heavy tanks between the peaks, a gunship overhead
    _plate(d, "valley", road=(0.05, -8))
    _hill(d, (-0.48, 0.2), (0.35, 0.4))
    _hill(d, (0.5, 0.35), (0.32, 0.34), (0.5, 0.45, 0.38, 1))
    d.unit("Tank04", (0.05, 0.25), yaw=185)
    d.unit("Tank04", (0.0, -0.15), yaw=175)
    d.unit("TruckFuel", (0.2, -0.45), yaw=180)
    d.unit("Gunship", (-0.2, 0.3), yaw=200, lift=0.42)
    yield "previews/level08", done(d)

    d = new(9)  # The Fleet: two ships and their escorts, gunships over the sea
    _plate(d, "harbour", sea=0.8)
    d.unit("Ship", (-0.28, -0.2), yaw=165, size=0.55)
    d.unit("Ship", (0.3, -0.3), yaw=195, size=0.55)
    d.unit("Boat", (0.0, 0.05), yaw=180)
    d.unit("Torpidor", (-0.1, 0.2), yaw=180, lift=-0.02)
    d.unit("AttackGunship", (0.2, 0.15), yaw=200, lift=0.45)
    yield "previews/level09", done(d)

    d = new(10)  # Final Battle: everything at once round the post
    _plate(d, "desert")
    d.unit("Friendly", (0.3, 0.4), yaw=0)
    d.unit("Tank04", (-0.2, 0.1), yaw=160)
    d.unit("Tank03", (0.15, -0.05), yaw=200)
    d.unit("TruckSSMS", (-0.3, -0.35), yaw=170)
    d.unit("TruckFuel", (0.3, -0.4), yaw=190)
    for at in ((0.0, 0.3), (-0.1, 0.4), (0.1, 0.2)):
        d.unit("Soldier", at, yaw=20)
    d.unit("Gunship", (-0.25, -0.05), yaw=150, lift=0.45)
    d.unit("AttackGunship", (0.3, 0.1), yaw=220, lift=0.4)
    d.unit("QuadCopter", (0.0, -0.2), yaw=180, lift=0.3)
    yield "previews/level10", done(d)
