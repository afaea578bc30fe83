"""The game's first model set: every unit kind, wreck, projectile and map piece.

Units are metres, +Y up, front along +Z. Each model is built in the space of the template
object that names it, so it lines up with that object's collider and its children (a tank's
muzzle, a helicopter's rotor) without any scale on the object.
"""

import math

from glb import Node, box, cone, cylinder, prism, rotation, apply, sphere, wedge
from previews import previews

# Shared colours ------------------------------------------------------------------------------
GLASS = (0.25, 0.4, 0.5, 1)
DARK = (0.08, 0.08, 0.09, 1)
RUBBER = (0.1, 0.1, 0.1, 1)
STEEL = (0.45, 0.46, 0.48, 1)
SKIN = (0.78, 0.6, 0.45, 1)
CHAR = (0.12, 0.11, 0.1, 1)
RUST = (0.35, 0.2, 0.12, 1)
ASH = (0.25, 0.24, 0.22, 1)
GLOW_RED = (1.0, 0.15, 0.1, 1)


def blades(count, length, width, thickness, y=0.0, phase=0.0):
    """Rotor blades fanned around +Y from the hub."""
    out = []
    for i in range(count):
        angle = phase + 360.0 * i / count
        centre = apply(rotation((0, angle, 0)), (length / 2, y, 0))
        out.append(box((length, thickness, width), centre, (0, angle, 0)))
    return out


def wheels(xs, zs, y, radius, width):
    return [cylinder(radius, width, "x", (x, y, z), segments=10) for x in xs for z in zs]


# Soldiers ------------------------------------------------------------------------------------


def soldier(name, uniform, gear, helmet):
    """A standing soldier with its rifle along +Z; limbs are nodes pivoting at hips and shoulders."""
    root = Node(name)
    torso = root.child("Torso", (0, 0.85, 0))
    torso.add("Uniform", uniform, box((0.44, 0.6, 0.26), (0, 0.3, 0)))
    torso.add("Gear", gear, box((0.46, 0.3, 0.3), (0, 0.3, 0.0)), box((0.3, 0.35, 0.14), (0, 0.3, -0.19)))
    head = torso.child("Head", (0, 0.6, 0))
    head.add("Skin", SKIN, sphere(0.12, (0, 0.15, 0.01), segments=8, rings=5))
    head.add("Helmet", helmet, sphere(0.15, (0, 0.2, 0), (1, 0.6, 1.05), segments=8, rings=4))
    for side, x in (("L", -0.29), ("R", 0.29)):
        arm = torso.child("Arm" + side, (x, 0.55, 0))
        reach = (-40, 0, 0) if side == "R" else (-25, 0, 8)
        arm.add("Uniform", uniform, box((0.12, 0.55, 0.13), (0, -0.26, 0), reach))
        leg = root.child("Leg" + side, (x * 0.35, 0.85, 0))
        leg.add("Uniform", uniform, box((0.17, 0.7, 0.2), (0, -0.4, 0)))
        leg.add("Boot", DARK, box((0.18, 0.15, 0.28), (0, -0.78, 0.04)))
    rifle = root.child("Rifle", (0.25, 1.35, 0.2))
    rifle.add("Rifle", DARK, box((0.06, 0.1, 0.7), (0, 0, 0)), box((0.05, 0.16, 0.06), (0, -0.1, 0.05)),
              cylinder(0.02, 0.15, "z", (0, 0.01, 0.42), segments=6))
    return root


# Ground vehicles -----------------------------------------------------------------------------


# The driven wheels sit on their own objects at x = +-1.3, z = +-2 with this radius; at rest the
# suspension holds their centres about this high on the hull.
WHEEL_RADIUS = 0.6
WHEEL_REST_Y = 0.55


def road_wheel_parts(paint, centre=(0, 0, 0)):
    """A tank's road wheel across its track: a rubber-rimmed disc on each face of the track and
    bolts off the hub, so the wheel is seen to turn."""
    cx, cy, cz = centre
    parts = {"Tyre": [], "Disc": [], "Hub": []}
    for face in (-0.42, 0.42):
        parts["Tyre"].append(cylinder(WHEEL_RADIUS, 0.07, "x", (cx + face, cy, cz), segments=14))
        parts["Disc"].append(cylinder(WHEEL_RADIUS * 0.78, 0.09, "x", (cx + face, cy, cz), segments=14))
        side = 1 if face > 0 else -1
        parts["Hub"].append(cylinder(0.14, 0.08, "x", (cx + face + side * 0.06, cy, cz), segments=8))
        for i in range(5):
            a = math.radians(72 * i)
            parts["Hub"].append(box((0.06, 0.07, 0.07), (cx + face + side * 0.05, cy + 0.28 * math.cos(a), cz + 0.28 * math.sin(a))))
    return parts


def road_wheel(name, paint):
    root = Node(name)
    parts = road_wheel_parts(paint)
    root.add("Tyre", RUBBER, *parts["Tyre"])
    root.add("Disc", paint, *parts["Disc"])
    root.add("Hub", DARK, *parts["Hub"])
    return root


def truck_wheel(name, rim):
    """A truck's tyre with its rim and wheel nuts, centred on the axle."""
    root = Node(name)
    width = 0.45
    root.add("Tyre", RUBBER, cylinder(WHEEL_RADIUS, width, "x", segments=16),
             *[box((width + 0.02, 0.08, 0.12), apply(rotation((360.0 * i / 16 + 11.25, 0, 0)), (0, WHEEL_RADIUS - 0.03, 0)),
                   (360.0 * i / 16 + 11.25, 0, 0)) for i in range(16)])
    root.add("Rim", rim, cylinder(WHEEL_RADIUS * 0.58, width + 0.04, "x", segments=12))
    nuts = [cylinder(0.13, width + 0.1, "x", segments=8)]
    for i in range(6):
        a = math.radians(60 * i)
        for face in (-1, 1):
            nuts.append(box((0.05, 0.06, 0.06), (face * (width / 2 + 0.04), 0.2 * math.cos(a), 0.2 * math.sin(a))))
    root.add("Hub", DARK, *nuts)
    return root


def tank_hull(name, body, track, trim, skirts=False):
    root = Node(name)
    root.add("Track", track, box((0.75, 1.0, 6.0), (-1.32, 0.5, 0)), box((0.75, 1.0, 6.0), (1.32, 0.5, 0)))
    # Only the wheels between the driven pairs are the hull's; the outer pairs turn on their own.
    still = {"Tyre": [], "Disc": [], "Hub": []}
    for x in (-1.3, 1.3):
        for z in (-0.67, 0.67):
            for part, solids in road_wheel_parts(body, (x, WHEEL_REST_Y, z)).items():
                still[part] += solids
    root.add("Wheel", RUBBER, *still["Tyre"])
    root.add("WheelDisc", body, *still["Disc"])
    root.add("WheelHub", DARK, *still["Hub"])
    root.add("Hull", body, box((3.3, 0.55, 5.2), (0, 1.27, -0.3)), box((2.2, 0.6, 5.6), (0, 0.8, 0)),
             wedge((3.3, 0.55, 0.75), (0, 1.27, 2.67)))
    root.add("Trim", trim, cylinder(0.95, 0.1, "y", (0, 1.6, 0), segments=12),
             box((0.5, 0.3, 0.4), (-1.1, 1.7, -2.5)), box((0.5, 0.3, 0.4), (1.1, 1.7, -2.5)))
    if skirts:
        root.add("Skirt", body, box((0.08, 0.55, 5.4), (-1.84, 0.95, 0.1)), box((0.08, 0.55, 5.4), (1.84, 0.95, 0.1)))
    root.add("Light", (0.9, 0.85, 0.6, 1), box((0.2, 0.12, 0.05), (-1.2, 1.25, 3.0)), box((0.2, 0.12, 0.05), (1.2, 1.25, 3.0)))
    return root


def tank_turret(name, body, trim, barrels=1, heavy=False, angular=False):
    """Pivot at the turret ring's top plus 0.6; the barrel ends at the muzzle (0, 0.2, 2.2)."""
    root = Node(name)
    width = 2.4 if heavy else 2.1
    if angular:
        root.add("Turret", body, box((width, 0.8, 2.0), (0, -0.2, -0.5)),
                 wedge((width, 0.8, 0.9), (0, -0.2, 0.95)))
    else:
        root.add("Turret", body, prism([(-width / 2, -0.45), (width / 2, -0.45), (width / 2 - 0.3, 0.45),
                                        (-width / 2 + 0.3, 0.45)], 2.6, "z", (0, -0.15, -0.2)))
    root.add("Trim", trim, box((0.9, 0.35, 0.5), (0, -0.2, -1.6)),
             cylinder(0.28, 0.16, "y", (-0.5, 0.38, -0.5), segments=8))
    mantlet = 0.9 if barrels == 2 else 0.7
    root.add("Mantlet", body, box((mantlet, 0.5, 0.4), (0, 0.15, 1.2)))
    radius = 0.13 if heavy else 0.1
    xs = (-0.22, 0.22) if barrels == 2 else (0.0,)
    start = 1.2
    barrel_parts = []
    for x in xs:
        barrel_parts.append(cylinder(radius, 2.2 - start, "z", (x, 0.2, (2.2 + start) / 2), segments=8))
        barrel_parts.append(cylinder(radius * 1.45, 0.3, "z", (x, 0.2, 2.05), segments=8))
    root.add("Barrel", DARK, *barrel_parts)
    if heavy:
        root.add("Gun", DARK, box((0.08, 0.08, 0.6), (0.5, 0.55, -0.2)), box((0.15, 0.2, 0.15), (0.5, 0.45, -0.4)))
    root.add("Antenna", DARK, box((0.03, 1.2, 0.03), (0.8, 0.85, -1.2)))
    return root


def truck_cab(node, paint, z_front):
    """Cab, bonnet and windscreen of a truck whose front bumper is at `z_front`."""
    node.add("Cab", paint, box((2.4, 1.5, 1.6), (0, 1.7, z_front - 1.5)), box((2.3, 0.8, 1.0), (0, 1.3, z_front - 0.5)))
    node.add("Glass", GLASS, box((2.0, 0.6, 0.05), (0, 2.05, z_front - 0.68)),
             box((0.05, 0.5, 0.9), (-1.21, 2.05, z_front - 1.5)), box((0.05, 0.5, 0.9), (1.21, 2.05, z_front - 1.5)))
    node.add("Bumper", DARK, box((2.5, 0.25, 0.15), (0, 0.9, z_front - 0.08)))


def still_axle(root, zs):
    """Wheels of a truck's extra axles, where no driven wheel turns (those sit at z = +-1.8)."""
    root.add("Wheel", RUBBER, *wheels((-1.0, 1.0), zs, WHEEL_REST_Y, WHEEL_RADIUS, 0.45))
    root.add("Rim", STEEL, *wheels((-1.0, 1.0), zs, WHEEL_REST_Y, WHEEL_RADIUS * 0.58, 0.49))


def truck_soldier(name):
    root = Node(name)
    cab, canvas = (0.55, 0.45, 0.3, 1), (0.3, 0.38, 0.25, 1)
    truck_cab(root, cab, 3.5)
    root.add("Chassis", DARK, box((2.0, 0.35, 7.0), (0, 0.75, 0)))
    root.add("Bed", cab, box((2.6, 0.3, 4.6), (0, 1.1, -1.2)),
             box((0.08, 0.5, 4.6), (-1.26, 1.5, -1.2)), box((0.08, 0.5, 4.6), (1.26, 1.5, -1.2)))
    root.add("Canvas", canvas, prism([(-1.3, 0), (1.3, 0), (1.3, 0.9), (0.85, 1.6), (-0.85, 1.6), (-1.3, 0.9)],
                                     4.4, "z", (0, 1.35, -1.25)))
    return root


def truck_fuel(name):
    root = Node(name)
    cab, tank, stripe = (0.45, 0.47, 0.5, 1), (0.62, 0.28, 0.18, 1), (0.92, 0.9, 0.85, 1)
    truck_cab(root, cab, 4.0)
    root.add("Chassis", DARK, box((2.0, 0.35, 8.0), (0, 0.75, 0)))
    still_axle(root, (-3.15,))
    root.add("Tank", tank, cylinder(1.1, 5.4, "z", (0, 1.95, -1.1), segments=14),
             sphere(1.1, (0, 1.95, -3.8), (1, 1, 0.25), segments=14, rings=6),
             sphere(1.1, (0, 1.95, 1.6), (1, 1, 0.25), segments=14, rings=6))
    root.add("Stripe", stripe, cylinder(1.12, 0.4, "z", (0, 1.95, -1.1), segments=14))
    root.add("Hatch", DARK, cylinder(0.3, 0.15, "y", (0, 3.05, -0.3), segments=8),
             cylinder(0.3, 0.15, "y", (0, 3.05, -2.3), segments=8))
    return root


def truck_ssms_body(name):
    root = Node(name)
    paint = (0.36, 0.4, 0.42, 1)
    truck_cab(root, paint, 4.5)
    root.add("Chassis", DARK, box((2.2, 0.45, 9.0), (0, 0.8, 0)))
    still_axle(root, (3.3, -3.2))
    root.add("Deck", paint, box((2.8, 0.3, 5.8), (0, 1.2, -1.4)))
    root.add("Equipment", (0.26, 0.29, 0.31, 1), box((2.4, 0.8, 1.0), (0, 1.75, 2.0)),
             box((0.5, 0.5, 2.0), (-1.1, 1.6, -3.2)), box((0.5, 0.5, 2.0), (1.1, 1.6, -3.2)))
    return root


def truck_ssms_rack(name):
    """The raised launcher in the rack's space; the tubes' mouths sit around the Tube point."""
    root = Node(name)
    paint, tube = (0.36, 0.4, 0.42, 1), (0.28, 0.3, 0.32, 1)
    pitch = (-60, 0, 0)
    forward = apply(rotation(pitch), (0, 0, 1))
    length = 2.4
    mouth = (0, 1.0, 3.0)
    centre = tuple(mouth[k] - forward[k] * length / 2 for k in range(3))
    tubes = []
    for dx in (-0.3, 0.3):
        for dy in (-0.3, 0.3):
            off = apply(rotation(pitch), (dx, dy, 0))
            tubes.append(cylinder(0.27, length, "z", tuple(centre[k] + off[k] for k in range(3)),
                                  segments=8, euler=pitch))
    root.add("Tube", tube, *tubes)
    root.add("Frame", paint, box((1.6, 0.3, 0.8), (0, -0.9, 1.2)), box((0.3, 1.2, 0.3), (-0.6, -0.4, 1.6)),
             box((0.3, 1.2, 0.3), (0.6, -0.4, 1.6)))
    root.add("Cap", GLOW_RED, *[cylinder(0.2, 0.04, "z", tuple(mouth[k] + apply(rotation(pitch), (dx, dy, 0))[k] for k in range(3)),
                                         segments=8, euler=pitch) for dx in (-0.3, 0.3) for dy in (-0.3, 0.3)])
    return root


# Aircraft ------------------------------------------------------------------------------------


def helicopter_hull(name, paint, trim, y=0.0, weapons=True, slim=False):
    """A helicopter with its skids at `y`, nose along +Z to about 3.6 m and tail to -4.7 m."""
    root = Node(name)
    width = 0.8 if slim else 1.2
    root.add("Hull", paint, sphere(1.0, (0, y + 1.2, 0.7), (width, 1.0, 2.5), segments=12, rings=7),
             cylinder(0.38, 3.4, "z", (0, y + 1.5, -3.0), segments=8, taper=0.45),
             box((0.14, 1.1, 0.9), (0, y + 1.95, -4.35)), box((1.8, 0.1, 0.5), (0, y + 1.55, -3.9)))
    root.add("Glass", GLASS, sphere(1.0, (0, y + 1.65, 2.3 if not slim else 1.8), (width * 0.7, 0.55, 1.0 if not slim else 1.6),
                                    segments=10, rings=5))
    root.add("Trim", trim, box((width * 2 + 0.02, 0.25, 1.2), (0, y + 1.2, 0.2)))
    root.add("Skid", DARK, box((0.1, 0.1, 3.4), (-0.95, y + 0.05, 0.4)), box((0.1, 0.1, 3.4), (0.95, y + 0.05, 0.4)),
             box((0.08, 0.5, 0.08), (-0.8, y + 0.3, 1.4)), box((0.08, 0.5, 0.08), (0.8, y + 0.3, 1.4)),
             box((0.08, 0.5, 0.08), (-0.8, y + 0.3, -0.6)), box((0.08, 0.5, 0.08), (0.8, y + 0.3, -0.6)))
    root.add("TailRotor", DARK, *[b.transformed((0, 0, 90), (0.12, y + 2.0, -4.5)) for b in blades(2, 0.65, 0.15, 0.04)])
    if weapons:
        root.add("Wing", paint, box((3.0, 0.12, 0.8), (0, y + 1.05, 0.1)))
        root.add("Pod", DARK, cylinder(0.2, 1.3, "z", (-1.35, y + 0.85, 0.2), segments=8),
                 cylinder(0.2, 1.3, "z", (1.35, y + 0.85, 0.2), segments=8),
                 sphere(0.28, (0, y + 0.45, 2.7), segments=8, rings=5))
    return root


def chin_gun(root, y, muzzle_z):
    root.add("Barrel", DARK, cylinder(0.07, 1.6, "z", (0, y, muzzle_z - 0.8), segments=6))


def rotor(name, count, length, hub=0.25):
    root = Node(name)
    root.add("Hub", STEEL, cylinder(hub, 0.3, "y", (0, 0, 0), segments=8), cylinder(0.1, 0.4, "y", (0, -0.3, 0), segments=6))
    root.add("Blade", DARK, *blades(count, length, 0.42, 0.06, 0.05, 45.0 / count))
    return root


def carrier_hull(name):
    root = Node(name)
    paint, trim = (0.22, 0.33, 0.33, 1), (0.15, 0.22, 0.22, 1)
    root.add("Hull", paint, box((3.0, 2.3, 7.0), (0, 1.55, 0.6)),
             sphere(1.0, (0, 1.55, 4.1), (1.5, 1.15, 1.8), segments=12, rings=6),
             prism([(-1.5, -1.15), (1.5, -1.15), (1.0, 1.15), (-1.0, 1.15)], 3.0, "z", (0, 1.9, -4.3), taper=0.55),
             box((0.18, 1.2, 1.4), (0, 2.45, -5.3)))
    root.add("Glass", GLASS, box((2.2, 0.6, 0.6), (0, 2.0, 5.15)))
    root.add("Engine", trim, cylinder(0.4, 2.6, "z", (-0.9, 2.75, -0.3), segments=8),
             cylinder(0.4, 2.6, "z", (0.9, 2.75, -0.3), segments=8), box((1.0, 0.3, 1.0), (0, 2.85, 0)))
    root.add("Wheel", RUBBER, *wheels((-1.3, 1.3), (2.8, -1.2), 0.3, 0.3, 0.25))
    root.add("Door", DARK, box((0.05, 1.4, 1.6), (1.51, 1.3, 1.4)), box((0.05, 1.4, 1.6), (-1.51, 1.3, 1.4)))
    return root


def jet_fuselage(name, paint, trim):
    root = Node(name)
    root.add("Fuselage", paint, cylinder(0.55, 5.4, "z", (0, 0, -0.5), segments=10),
             cone(0.55, 1.5, "z", (0, 0, 2.95), segments=10),
             box((0.12, 1.5, 1.3), (-0.45, 0.9, -2.6), (0, 0, -15)), box((0.12, 1.5, 1.3), (0.45, 0.9, -2.6), (0, 0, 15)),
             box((3.0, 0.1, 1.0), (0, 0.1, -2.8)))
    root.add("Glass", GLASS, sphere(1.0, (0, 0.45, 1.2), (0.4, 0.35, 1.1), segments=8, rings=5))
    root.add("Exhaust", DARK, cylinder(0.42, 0.4, "z", (0, 0, -3.4), segments=10))
    root.add("Trim", trim, box((0.05, 0.3, 0.6), (0, 0.05, 2.0)))
    return root


def jet_wings(name, paint, trim):
    root = Node(name)
    for side in (-1, 1):
        outline = [(0.0, 1.0), (0.0, -1.2), (side * 4.5, -1.0), (side * 4.5, -0.3)]
        if side < 0:
            outline.reverse()
        root.add("Wing", paint, prism(outline, 0.15, "y", (0, 0, 0)))
        root.add("Pylon", trim, cylinder(0.12, 1.5, "z", (side * 2.2, -0.22, -0.2), segments=6),
                 box((0.06, 0.2, 0.6), (side * 2.2, -0.1, -0.2)))
        root.add("TipLeft" if side < 0 else "TipRight", GLOW_RED if side < 0 else (0.2, 0.9, 0.3, 1), box((0.1, 0.1, 0.3), (side * 4.5, 0, -0.65)))
    return root


# Small craft ---------------------------------------------------------------------------------


def quadcopter(name):
    root = Node(name)
    frame, arm, led = (0.22, 0.23, 0.25, 1), (0.35, 0.36, 0.38, 1), GLOW_RED
    root.add("Body", frame, box((0.5, 0.22, 0.62), (0, 0.32, 0)), box((0.36, 0.12, 0.4), (0, 0.48, -0.05)))
    root.add("Arm", arm, box((1.55, 0.06, 0.08), (0, 0.36, 0), (0, 45, 0)), box((1.55, 0.06, 0.08), (0, 0.36, 0), (0, -45, 0)))
    corners = [(x, z) for x in (-0.55, 0.55) for z in (-0.55, 0.55)]
    root.add("Motor", DARK, *[cylinder(0.07, 0.14, "y", (x, 0.43, z), segments=8) for x, z in corners])
    root.add("Guard", (0.3, 0.31, 0.33, 1), *[cylinder(0.06, 0.05, "y", (x, 0.5, z), segments=8) for x, z in corners])
    root.add("Gun", DARK, cylinder(0.04, 0.55, "z", (0, 0.12, 0.52), segments=6), box((0.12, 0.12, 0.25), (0, 0.17, 0.2)))
    root.add("Led", led, sphere(0.05, (0, 0.3, 0.32), segments=6, rings=4))
    return root


def propeller(name, radius):
    """Two blades round a small hub; its own object so it can spin."""
    root = Node(name)
    root.add("Hub", DARK, cylinder(0.04, 0.05, "y", segments=8))
    root.add("Blade", (0.6, 0.62, 0.65, 1), *blades(2, radius, 0.06, 0.015, 0.0, 10.0))
    return root


def drone(name):
    root = Node(name)
    shell, accent = (0.78, 0.74, 0.62, 1), (0.85, 0.45, 0.1, 1)
    root.add("Wing", shell, prism([(-0.6, -0.45), (0.0, 0.55), (0.6, -0.45)], 0.08, "y", (0, 0.2, 0)))
    root.add("Body", shell, sphere(1.0, (0, 0.22, 0.05), (0.16, 0.12, 0.5), segments=8, rings=5))
    root.add("Fin", accent, box((0.03, 0.18, 0.2), (-0.35, 0.3, -0.35)), box((0.03, 0.18, 0.2), (0.35, 0.3, -0.35)))
    root.add("Prop", DARK, cylinder(0.16, 0.02, "z", (0, 0.22, -0.5), segments=10))
    root.add("Eye", GLOW_RED, sphere(0.05, (0, 0.18, 0.5), segments=6, rings=4))
    return root


def torpedo(name):
    root = Node(name)
    body, warhead = (0.18, 0.2, 0.28, 1), (0.85, 0.7, 0.15, 1)
    root.add("Body", body, cylinder(0.35, 3.0, "z", (0, 0.4, -0.3), segments=10),
             cylinder(0.35, 0.25, "z", (0, 0.4, -1.92), segments=10, taper=0.5))
    root.add("Warhead", warhead, cone(0.35, 0.8, "z", (0, 0.4, 1.6), segments=10))
    root.add("Fin", DARK, box((0.9, 0.05, 0.3), (0, 0.4, -1.75)), box((0.05, 0.8, 0.3), (0, 0.4, -1.75)))
    root.add("Prop", STEEL, box((0.55, 0.04, 0.06), (0, 0.4, -2.0), (0, 0, 30)), box((0.55, 0.04, 0.06), (0, 0.4, -2.0), (0, 0, -60)))
    return root


def boat_hull(name):
    root = Node(name)
    hull, deck, cabin = (0.16, 0.2, 0.28, 1), (0.45, 0.45, 0.42, 1), (0.75, 0.75, 0.72, 1)
    root.add("Hull", hull, box((3.0, 1.0, 5.6), (0, 0.5, -1.2)),
             prism([(-1.5, 0.0), (1.5, 0.0), (0.0, 2.4)], 1.0, "y", (0, 0.5, 1.6)))
    root.add("Deck", deck, box((2.9, 0.1, 5.5), (0, 1.05, -1.2)))
    root.add("Cabin", cabin, box((1.8, 0.9, 2.0), (0, 1.55, -2.2)))
    root.add("Glass", GLASS, box((1.6, 0.3, 0.05), (0, 1.75, -1.19)))
    root.add("Stripe", (0.75, 0.15, 0.1, 1), box((3.04, 0.15, 5.6), (0, 0.2, -1.2)))
    return root


def gun_mount(name, paint, pedestal, radius=0.09):
    """A deck gun with its pivot `pedestal` metres above the deck and its muzzle at (0, 0.2, 2.2)."""
    root = Node(name)
    root.add("Mount", paint, cylinder(0.25, pedestal, "y", (0, -pedestal / 2, 0), segments=8),
             box((1.0, 0.55, 1.1), (0, 0.15, 0.1)), box((1.1, 0.7, 0.08), (0, 0.25, 0.7)))
    root.add("Barrel", DARK, cylinder(radius, 1.5, "z", (0, 0.2, 1.45), segments=6),
             cylinder(radius * 1.4, 0.25, "z", (0, 0.2, 2.08), segments=6))
    return root


def ship_hull(name):
    root = Node(name)
    hull, upper, stripe = (0.34, 0.35, 0.4, 1), (0.55, 0.56, 0.6, 1), (0.55, 0.12, 0.1, 1)
    root.add("Hull", hull, box((8.0, 3.0, 22.0), (0, 1.5, -4.0)),
             prism([(-4.0, 0.0), (4.0, 0.0), (0.0, 8.0)], 3.0, "y", (0, 1.5, 7.0)),
             box((3.2, 2.2, 3.2), (0, 4.1, 8.0)))
    root.add("Stripe", stripe, box((8.1, 0.6, 22.0), (0, 0.3, -4.0)))
    root.add("Deck", upper, box((5.0, 2.0, 7.0), (0, 4.0, -5.0)), box((4.0, 1.0, 3.0), (0, 5.5, -3.5)))
    root.add("Glass", GLASS, box((3.6, 0.35, 0.05), (0, 5.6, -1.99)))
    root.add("Funnel", DARK, cylinder(0.8, 2.0, "y", (0, 5.0, -9.5), segments=10))
    root.add("Mast", STEEL, box((0.2, 3.5, 0.2), (0, 7.75, -4.0)), box((2.4, 0.12, 0.12), (0, 8.6, -4.0)))
    return root


def ship_turret(name):
    root = Node(name)
    paint = (0.5, 0.52, 0.56, 1)
    root.add("Turret", paint, prism([(-1.2, -0.9), (1.2, -0.9), (0.9, 0.35), (-0.9, 0.35)], 2.6, "z", (0, 0, -0.2)))
    root.add("Barrel", DARK, cylinder(0.14, 3.0, "z", (0, 0, 2.5), segments=8))
    return root


# Projectiles ---------------------------------------------------------------------------------


def missile(name, length, radius, body, nose, fins=4, fin_size=None, wings=False, band=None):
    """A missile along +Z centred on its middle."""
    root = Node(name)
    nose_len = min(radius * 3.5, length * 0.28)
    tube = length - nose_len
    root.add("Body", body, cylinder(radius, tube, "z", (0, 0, -nose_len / 2), segments=8))
    root.add("Nose", nose, cone(radius, nose_len, "z", (0, 0, length / 2 - nose_len / 2), segments=8))
    span, chord = fin_size or (radius * 1.9, length * 0.14)
    fin_parts = []
    for i in range(fins):
        angle = 45 + 360.0 * i / fins
        fin_parts.append(box((span, 0.02, chord), apply(rotation((0, 0, angle)), (span / 2, 0, 0)), (0, 0, angle))
                         .transformed((0, 0, 0), (0, 0, -length / 2 + chord / 2)))
        if wings:
            fin_parts.append(box((span * 0.8, 0.02, chord * 1.2), apply(rotation((0, 0, angle)), (span * 0.4, 0, 0)), (0, 0, angle))
                             .transformed((0, 0, 0), (0, 0, 0.05 * length)))
    root.add("Fin", DARK if body != DARK else STEEL, *fin_parts)
    if band:
        root.add("Band", band, cylinder(radius * 1.03, length * 0.08, "z", (0, 0, length * 0.15), segments=8))
    root.add("Exhaust", (1.0, 0.6, 0.2, 1), cylinder(radius * 0.7, 0.04, "z", (0, 0, -length / 2 - 0.02), segments=8))
    return root


def tracer(name, length, radius, colour):
    root = Node(name)
    root.add("Tracer", colour, cylinder(radius, length * 0.75, "z", (0, 0, -length * 0.125), segments=6),
             cone(radius, length * 0.25, "z", (0, 0, length * 0.375), segments=6))
    return root


def shell(name):
    root = Node(name)
    root.add("Case", (0.75, 0.6, 0.25, 1), cylinder(0.12, 0.45, "z", (0, 0, -0.1), segments=8))
    root.add("Tip", (1.0, 0.55, 0.15, 1), cone(0.12, 0.25, "z", (0, 0, 0.25), segments=8))
    return root


def bomblet(name):
    root = Node(name)
    root.add("Body", (0.55, 0.55, 0.3, 1), sphere(0.16, segments=8, rings=5))
    root.add("Fin", DARK, box((0.38, 0.02, 0.1), (0, 0, -0.16)), box((0.02, 0.38, 0.1), (0, 0, -0.16)))
    return root


def ring_parts(radius, width, thickness, segments=32):
    """A flat ring round +Y, built from short straight pieces."""
    chord = 2 * math.pi * radius / segments * 1.04
    return [box((width, thickness, chord), apply(rotation((0, 360.0 * i / segments, 0)), (radius, 0, 0)),
                (0, 360.0 * i / segments, 0)) for i in range(segments)]


def target_ring(name, radius, thickness, upright=False):
    """A marker lying on the ground: a ring with four ticks pointing in and a dot in the middle.
    White, so the renderer's colour (and its fading) tints it. `upright` builds it facing +Z for
    markers the game places turned a quarter round X to lie flat."""
    root = Node(name)
    ticks = [box((radius * 0.35, thickness, radius * 0.06), apply(rotation((0, a, 0)), (radius * 0.72, 0, 0)), (0, a, 0))
             for a in (0, 90, 180, 270)]
    turn = (-90, 0, 0) if upright else (0, 0, 0)
    # A marker lying flat sits on the ground with a hair of air below, so it never sinks into a
    # ground drawn at the same height from far away.
    lift = (0, 0, 0) if upright else (0, thickness / 2 + 0.03, 0)
    root.add("Ring", (1, 1, 1, 1), *[x.transformed(turn, lift) for x in ring_parts(radius * 0.93, radius * 0.14, thickness)])
    root.add("Tick", (0.85, 0.85, 0.85, 1), *[x.transformed(turn, lift) for x in ticks])
    root.add("Dot", (1, 1, 1, 1), cylinder(radius * 0.12, thickness, "y", segments=10).transformed(turn, lift))
    return root


# Wrecks --------------------------------------------------------------------------------------


def wreck_tank_hull(name):
    root = Node(name)
    root.add("Track", CHAR, box((0.75, 0.9, 5.8), (-1.32, -0.35, 0), (0, 0, 4)), box((0.75, 0.9, 5.6), (1.32, -0.4, 0.1)))
    root.add("Hull", ASH, box((3.1, 0.6, 5.0), (0, 0.3, -0.3), (2, 0, -3)), wedge((3.1, 0.5, 0.7), (0, 0.25, 2.55)))
    root.add("Rust", RUST, box((1.4, 0.2, 1.6), (0.4, 0.65, -1.2), (0, 20, 0)), cylinder(0.9, 0.1, "y", (0, 0.65, 0.2), segments=10))
    return root


def wreck_tank_turret(name):
    root = Node(name)
    root.add("Turret", ASH, box((1.9, 0.7, 2.1), (0, 0, -0.15), (0, 0, 6)))
    root.add("Barrel", CHAR, cylinder(0.1, 1.6, "z", (0.15, -0.15, 1.5), segments=6, euler=(18, 12, 0)))
    root.add("Rust", RUST, box((0.8, 0.1, 0.8), (-0.3, 0.38, -0.6), (0, 0, 6)))
    return root


def wreck_truck_cab(name):
    root = Node(name)
    root.add("Cab", ASH, box((2.4, 1.3, 1.6), (0, 0.2, -0.3), (0, 0, -5)), box((2.2, 0.6, 0.8), (0, -0.3, 0.8)))
    root.add("Wheel", RUBBER, *wheels((-1.1, 1.1), (0.2,), -0.6, 0.45, 0.4))
    root.add("Rust", RUST, box((1.8, 0.1, 0.6), (0.1, 0.88, -0.4), (0, 0, -5)))
    return root


def wreck_truck_bed(name):
    root = Node(name)
    root.add("Bed", ASH, box((2.5, 0.3, 4.4), (0, -0.2, 0), (3, 0, 0)), box((0.08, 0.6, 4.0), (-1.2, 0.2, 0)))
    root.add("Frame", CHAR, *[box((0.08, 0.9, 0.08), (x, 0.35, z), (0, 0, 10 if x < 0 else -25))
                             for x in (-1.2, 1.2) for z in (-1.8, 0.0, 1.8)])
    root.add("Wheel", RUBBER, *wheels((-1.1, 1.1), (-1.4,), -0.3, 0.45, 0.4))
    return root


def wreck_helicopter_hull(name):
    root = Node(name)
    root.add("Hull", ASH, sphere(1.0, (0, -0.1, 0.3), (1.3, 1.0, 2.6), segments=10, rings=6, euler=(0, 0, 10)))
    root.add("Rust", RUST, box((2.6, 0.12, 0.8), (0, -0.35, 0), (0, 0, 10)))
    root.add("Blade", CHAR, box((5.0, 0.06, 0.4), (1.2, 1.05, -0.6), (8, 30, 14)), cylinder(0.25, 0.4, "y", (0, 1.0, 0), segments=8))
    root.add("Glass", (0.1, 0.12, 0.12, 1), sphere(1.0, (0, 0.35, 2.1), (0.8, 0.5, 0.8), segments=8, rings=4))
    return root


def wreck_helicopter_tail(name):
    root = Node(name)
    root.add("Tail", ASH, cylinder(0.28, 3.8, "z", (0, 0, 0.0), segments=8, taper=0.5))
    root.add("Fin", CHAR, box((0.1, 0.9, 0.6), (0, 0.35, -1.7), (0, 0, 25)))
    return root


def wreck_boat_hull(name):
    root = Node(name)
    root.add("Hull", ASH, box((2.9, 1.0, 5.6), (0, -0.25, -1.2), (4, 0, 6)),
             prism([(-1.45, 0.0), (1.45, 0.0), (0.0, 2.2)], 0.9, "y", (0, -0.2, 1.6)))
    root.add("Cabin", CHAR, box((1.6, 0.5, 1.6), (0.2, 0.5, -2.2), (0, 15, 8)))
    root.add("Rust", RUST, box((2.0, 0.1, 3.0), (0, 0.3, -0.5), (4, 0, 6)))
    return root


def wreck_ship(name, bow):
    root = Node(name)
    if bow:
        root.add("Hull", ASH, box((7.8, 4.6, 7.0), (0, 0, -3.3), (6, 0, 3)),
                 prism([(-3.9, 0.0), (3.9, 0.0), (0.0, 6.8)], 4.4, "y", (0, 0, 0.2)))
        root.add("Rust", RUST, box((3.0, 2.0, 3.0), (0, 2.9, -2.0), (6, 0, 3)))
    else:
        root.add("Hull", ASH, box((7.8, 4.6, 13.5), (0, 0, 0), (-5, 0, -4)))
        root.add("Funnel", CHAR, cylinder(0.8, 2.2, "y", (0.5, 3.2, -3.0), segments=8, euler=(0, 0, -20)))
        root.add("Rust", RUST, box((4.5, 1.6, 5.0), (0, 2.9, 1.5), (-5, 0, -4)))
    return root


def wreck_small(name):
    root = Node(name)
    root.add("Frame", CHAR, box((0.5, 0.2, 0.5), (0, 0, 0)), box((1.0, 0.05, 0.08), (0, 0.05, 0), (0, 45, 8)),
             box((0.9, 0.05, 0.08), (0, 0.0, 0), (0, -45, -12)))
    root.add("Rust", RUST, box((0.3, 0.1, 0.3), (0.05, 0.14, 0.0), (0, 20, 0)))
    return root


def debris(name):
    root = Node(name)
    root.add("Plate", CHAR, box((0.45, 0.12, 0.4), (0, -0.12, 0), (8, 20, 12)), box((0.3, 0.35, 0.08), (0.05, 0.05, 0.12), (0, 35, -10)))
    root.add("Rust", RUST, box((0.2, 0.2, 0.2), (-0.1, 0.1, -0.08), (15, 40, 0)))
    return root


# Map pieces (base on the ground at y = 0) -----------------------------------------------------


def _bumps(seed):
    def factor(i, j):
        h = (i * 73856093) ^ (j * 19349663) ^ (seed * 83492791)
        h = (h ^ (h >> 13)) * 1274126177 & 0xFFFFFFFF
        return 0.82 + 0.3 * ((h & 0xFFFF) / 65535.0)

    return factor


def rock(name):
    root = Node(name)
    stone, moss = (0.45, 0.4, 0.34, 1), (0.36, 0.35, 0.26, 1)
    root.add("Stone", stone, sphere(1.0, (0.2, 1.55, 0), (2.7, 1.9, 2.6), segments=9, rings=6, bumps=_bumps(1)))
    root.add("Moss", moss, sphere(1.0, (-1.8, 0.7, 1.5), (1.1, 0.9, 1.2), segments=7, rings=5, bumps=_bumps(2)),
             sphere(1.0, (1.9, 0.5, -1.7), (0.9, 0.6, 0.9), segments=7, rings=5, bumps=_bumps(3)))
    return root


def house(name):
    root = Node(name)
    wall, roof, trim = (0.72, 0.62, 0.5, 1), (0.55, 0.25, 0.18, 1), (0.4, 0.3, 0.2, 1)
    root.add("Wall", wall, box((8.0, 3.8, 10.0), (0, 1.9, 0)))
    root.add("Roof", roof, prism([(-4.3, 0.0), (4.3, 0.0), (0.0, 2.2)], 10.6, "z", (0, 3.8, 0)))
    root.add("Chimney", trim, box((0.8, 1.6, 0.8), (2.0, 4.9, -2.5)))
    windows = [box((0.05, 1.0, 1.2), (x, 2.2, z)) for x in (-4.02, 4.02) for z in (-3.0, 0.0, 3.0)]
    windows += [box((1.2, 1.0, 0.05), (x, 2.2, 5.02)) for x in (-2.4, 2.4)]
    root.add("Window", GLASS, *windows)
    root.add("Door", trim, box((1.2, 2.1, 0.06), (0, 1.05, 5.03)))
    return root


def bunker(name):
    root = Node(name)
    concrete, bags = (0.38, 0.38, 0.34, 1), (0.55, 0.5, 0.38, 1)
    root.add("Concrete", concrete, prism([(-5.0, -4.0), (5.0, -4.0), (5.0, 4.0), (-5.0, 4.0)], 2.6, "y", (0, 1.3, 0),
                                         taper=0.82), box((8.4, 0.4, 6.8), (0, 2.8, 0)))
    root.add("Slit", DARK, box((4.0, 0.35, 0.1), (0, 1.9, 3.55)))
    root.add("Sandbag", bags, *[box((1.5, 0.5, 0.7), (x, 0.25, 4.6)) for x in (-3.6, -1.9, 1.9, 3.6)])
    return root


def pier(name):
    root = Node(name)
    wood, post, dark = (0.45, 0.33, 0.2, 1), (0.3, 0.22, 0.14, 1), (0.2, 0.2, 0.2, 1)
    root.add("Deck", wood, box((6.0, 0.3, 40.0), (0, 0.85, 0)))
    root.add("Beam", post, *[box((6.2, 0.25, 0.3), (0, 0.6, z)) for z in range(-18, 19, 6)])
    root.add("Post", post, *[cylinder(0.25, 2.0, "y", (x, -0.2, z), segments=8) for x in (-2.8, 2.8) for z in range(-18, 19, 6)])
    root.add("Bollard", dark, *[cylinder(0.18, 0.4, "y", (x, 1.2, z), segments=8) for x in (-2.6, 2.6) for z in (-12, 0, 12)])
    return root


def radar_tower(name):
    root = Node(name)
    steel, cabin, warning = (0.52, 0.52, 0.56, 1), (0.7, 0.7, 0.68, 1), GLOW_RED
    legs = [box((0.18, 9.6, 0.18), (x * 0.8, 4.8, z * 0.8), (z * 2.0, 0, -x * 2.0)) for x in (-1, 1) for z in (-1, 1)]
    braces = []
    for y in (2.0, 4.5, 7.0):
        braces += [box((1.7, 0.1, 0.1), (0, y, z)) for z in (-0.8, 0.8)]
        braces += [box((0.1, 0.1, 1.7), (x, y, 0)) for x in (-0.8, 0.8)]
    root.add("Steel", steel, *legs, *braces)
    root.add("Cabin", cabin, box((2.0, 1.0, 2.0), (0, 9.0, 0)), box((2.4, 0.15, 2.4), (0, 9.6, 0)))
    root.add("Warning", warning, sphere(0.12, (0.9, 9.8, 0.9), segments=6, rings=4))
    return root


def radar_dish(name):
    root = Node(name)
    white, steel = (0.85, 0.86, 0.84, 1), (0.45, 0.46, 0.48, 1)
    root.add("Post", steel, cylinder(0.15, 0.9, "y", (0, 0.45, 0), segments=8), box((0.6, 0.2, 0.6), (0, 0.1, 0)))
    root.add("Dish", white, cylinder(1.5, 0.3, "z", (0, 1.3, 0.1), segments=14, taper=0.35, euler=(-15, 0, 0)))
    root.add("Feed", steel, cylinder(0.05, 1.0, "z", (0, 1.45, 0.7), segments=6, euler=(-15, 0, 0)))
    return root


# Friendly ------------------------------------------------------------------------------------


def outpost(name):
    """The post the player defends, in its 6 x 4 x 6 footprint."""
    root = Node(name)
    bags, canvas, steel, flag = (0.6, 0.55, 0.4, 1), (0.32, 0.4, 0.3, 1), (0.4, 0.42, 0.45, 1), (0.15, 0.35, 0.8, 1)
    wall = []
    for z in (-2.7, 2.7):
        wall += [box((1.45, 0.8, 0.6), (x, 0.4, z)) for x in (-2.2, -0.7, 0.8 if z > 0 else 0.7, 2.2)]
    for x in (-2.7, 2.7):
        wall += [box((0.6, 0.8, 1.45), (x, 0.4, z)) for z in (-1.5, 0.0, 1.5)]
    root.add("Sandbag", bags, *wall)
    root.add("Canvas", canvas, box((3.0, 1.6, 3.0), (-0.4, 0.8, -0.4)),
             prism([(-1.7, 0.0), (1.7, 0.0), (0.0, 1.2)], 3.2, "z", (-0.4, 1.6, -0.4)))
    root.add("Mast", steel, box((0.1, 4.0, 0.1), (2.0, 2.0, -2.0)), box((0.6, 0.6, 0.6), (1.6, 0.3, 1.6)))
    root.add("Flag", flag, box((0.9, 0.55, 0.03), (2.5, 3.65, -2.0)))
    return root


def all_models():
    """(relative file name without .glb, node tree) for every model the content names."""
    made = {}
    for name, root in _fight_models():
        made[name] = root
        yield name, root
    yield from previews(made)


def _fight_models():
    olive, olive_trim = (0.3, 0.36, 0.24, 1), (0.22, 0.27, 0.18, 1)
    desert, desert_trim = (0.66, 0.56, 0.38, 1), (0.5, 0.42, 0.28, 1)
    steel_blue, steel_trim = (0.32, 0.36, 0.42, 1), (0.22, 0.25, 0.3, 1)
    camo, camo_trim = (0.4, 0.32, 0.22, 1), (0.28, 0.3, 0.2, 1)
    yield "units/soldier", soldier("Soldier", (0.38, 0.42, 0.28, 1), (0.3, 0.28, 0.2, 1), (0.28, 0.32, 0.2, 1))
    yield "units/gunship_hull", helicopter_hull("GunshipHull", (0.24, 0.3, 0.22, 1), (0.6, 0.55, 0.2, 1))
    yield "units/gunship_rotor", rotor("GunshipRotor", 4, 5.5)
    yield "units/tank01_hull", tank_hull("Tank01Hull", olive, (0.16, 0.16, 0.15, 1), olive_trim)
    yield "units/tank01_turret", tank_turret("Tank01Turret", olive, olive_trim)
    yield "units/tank02_hull", tank_hull("Tank02Hull", desert, (0.2, 0.18, 0.15, 1), desert_trim, skirts=True)
    yield "units/tank02_turret", tank_turret("Tank02Turret", desert, desert_trim, angular=True)
    yield "units/tank03_hull", tank_hull("Tank03Hull", steel_blue, (0.14, 0.14, 0.16, 1), steel_trim)
    yield "units/tank03_turret", tank_turret("Tank03Turret", steel_blue, steel_trim, barrels=2)
    yield "units/tank04_hull", tank_hull("Tank04Hull", camo, (0.15, 0.13, 0.11, 1), camo_trim, skirts=True)
    yield "units/tank04_turret", tank_turret("Tank04Turret", camo, camo_trim, heavy=True, angular=True)
    yield "units/tank01_wheel", road_wheel("Tank01Wheel", olive)
    yield "units/tank02_wheel", road_wheel("Tank02Wheel", desert)
    yield "units/tank03_wheel", road_wheel("Tank03Wheel", steel_blue)
    yield "units/tank04_wheel", road_wheel("Tank04Wheel", camo)
    yield "units/truck_wheel", truck_wheel("TruckWheel", (0.5, 0.5, 0.46, 1))
    yield "units/truck_soldier", truck_soldier("TruckSoldier")
    yield "units/truck_fuel", truck_fuel("TruckFuel")
    yield "units/truck_ssms", truck_ssms_body("TruckSSMS")
    yield "units/truck_ssms_rack", truck_ssms_rack("TruckSSMSRack")
    yield "units/helicopter_carryer_hull", carrier_hull("HelicopterCarryerHull")
    yield "units/helicopter_carryer_rotor", rotor("HelicopterCarryerRotor", 3, 7.0, hub=0.35)
    yield "units/boat_hull", boat_hull("BoatHull")
    yield "units/boat_turret", gun_mount("BoatTurret", (0.4, 0.42, 0.46, 1), 1.0)
    yield "units/ship_hull", ship_hull("ShipHull")
    yield "units/ship_turret", ship_turret("ShipTurret")
    yield "units/quadcopter", quadcopter("QuadCopter")
    yield "units/quadcopter_prop", propeller("QuadCopterProp", 0.3)
    yield "units/torpidor", torpedo("Torpidor")
    yield "units/drons", drone("Drons")

    attack = helicopter_hull("AttackGunshipHull", (0.2, 0.2, 0.22, 1), (0.7, 0.12, 0.1, 1), y=-1.25, slim=True)
    chin_gun(attack, -0.8, 4.4)
    yield "gunships/attack_gunship_hull", attack
    yield "gunships/attack_gunship_rotor", rotor("AttackGunshipRotor", 4, 5.5)

    yield "friendly/outpost", outpost("Outpost")
    yield "friendly/soldier", soldier("FriendlySoldier", (0.3, 0.38, 0.5, 1), (0.22, 0.26, 0.34, 1), (0.2, 0.3, 0.45, 1))
    support = helicopter_hull("SupportHelicopterHull", (0.45, 0.52, 0.58, 1), (0.15, 0.35, 0.8, 1), y=-1.25)
    chin_gun(support, -0.8, 4.4)
    yield "air/support_helicopter_hull", support
    yield "air/support_helicopter_rotor", rotor("SupportHelicopterRotor", 4, 5.5)
    yield "air/strike_aircraft_fuselage", jet_fuselage("StrikeAircraftFuselage", (0.45, 0.5, 0.55, 1), (0.15, 0.35, 0.8, 1))
    yield "air/strike_aircraft_wings", jet_wings("StrikeAircraftWings", (0.4, 0.45, 0.5, 1), (0.3, 0.32, 0.35, 1))

    yield "projectiles/player_bullet", tracer("PlayerBullet", 0.6, 0.08, (1.0, 0.9, 0.35, 1))
    yield "projectiles/player_rocket", missile("PlayerRocket", 1.2, 0.1, (0.88, 0.88, 0.86, 1), (0.8, 0.2, 0.12, 1))
    yield "projectiles/hellfire", missile("HellFireMissile", 1.8, 0.13, (0.42, 0.45, 0.35, 1), (0.3, 0.3, 0.3, 1),
                                          wings=True, band=(0.9, 0.75, 0.2, 1))
    yield "projectiles/homing_missile", missile("HomingSupportMissile", 1.4, 0.12, (0.85, 0.85, 0.8, 1), (0.2, 0.45, 0.8, 1))
    yield "projectiles/cluster_missile", missile("ClusterSupportMissile", 1.8, 0.17, (0.52, 0.57, 0.45, 1), (0.3, 0.33, 0.26, 1),
                                                 band=(0.85, 0.6, 0.15, 1))
    yield "projectiles/arc_missile", missile("ArcStrikeMissile", 1.4, 0.12, (0.88, 0.82, 0.7, 1), (0.6, 0.3, 0.15, 1), wings=True)
    yield "projectiles/strike_missile", missile("StrikeMissile", 1.8, 0.15, (0.62, 0.66, 0.74, 1), (0.25, 0.27, 0.3, 1),
                                                band=(0.8, 0.15, 0.1, 1))
    yield "projectiles/hypersonic_missile", missile("HyperSonicMissile", 2.0, 0.14, (0.93, 0.93, 0.95, 1), DARK,
                                                    fin_size=(0.22, 0.5))
    yield "projectiles/cluster_bomblet", bomblet("ClusterBomblet")
    yield "projectiles/air_strike_bullet", tracer("AirStrikeBullet", 1.2, 0.09, (1.0, 0.7, 0.3, 1))
    yield "projectiles/air_strike_missile", missile("AirStrikeMissile", 2.0, 0.16, (0.9, 0.9, 0.92, 1), (0.7, 0.15, 0.1, 1),
                                                    wings=True)
    yield "projectiles/tank_shell", shell("TankShell")
    yield "projectiles/ssms_missile", missile("SSMSMissile", 3.0, 0.22, (0.42, 0.4, 0.3, 1), (0.75, 0.15, 0.1, 1), wings=True)
    yield "projectiles/enemy_tracer", tracer("EnemyTracer", 0.6, 0.07, (1.0, 0.35, 0.2, 1))
    yield "projectiles/gunship_round", tracer("GunshipRound", 0.9, 0.09, (1.0, 0.55, 0.15, 1))
    yield "markers/laser_target", target_ring("LaserTargetMarker", 1.0, 0.04)
    yield "markers/strike_target", target_ring("StrikeTargetLight", 1.5, 0.06, upright=True)

    yield "wrecks/tank_hull", wreck_tank_hull("WreckTankHull")
    yield "wrecks/tank_turret", wreck_tank_turret("WreckTankTurret")
    yield "wrecks/truck_cab", wreck_truck_cab("WreckTruckCab")
    yield "wrecks/truck_bed", wreck_truck_bed("WreckTruckBed")
    yield "wrecks/helicopter_hull", wreck_helicopter_hull("WreckHelicopterHull")
    yield "wrecks/helicopter_tail", wreck_helicopter_tail("WreckHelicopterTail")
    yield "wrecks/boat_hull", wreck_boat_hull("WreckBoatHull")
    yield "wrecks/ship_bow", wreck_ship("WreckShipBow", True)
    yield "wrecks/ship_stern", wreck_ship("WreckShipStern", False)
    yield "wrecks/small_frame", wreck_small("WreckSmallFrame")
    yield "wrecks/debris", debris("Debris")

    yield "maps/rock", rock("Rock")
    yield "maps/house", house("House")
    yield "maps/bunker", bunker("Bunker")
    yield "maps/pier", pier("Pier")
    yield "maps/radar_tower", radar_tower("RadarTower")
    yield "maps/radar_dish", radar_dish("RadarDish")
