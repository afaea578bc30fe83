#!/usr/bin/env python3
"""The writer's output reads back as glTF, and the read-back check refuses damaged files."""

import json
import os
import struct
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from fit import fit_problems  # noqa: E402
from glb import Node, box, build_glb, cone, cylinder, inspect_glb, sphere, wedge  # noqa: E402


def sample():
    root = Node("Sample")
    root.add("Body", (0.5, 0.25, 0.125, 1), box((2, 1, 4), (0, 0.5, 0)))
    top = root.child("Top", (0, 1.5, 0))
    top.add("Barrel", (0.1, 0.1, 0.1, 1), cylinder(0.1, 2, "z", (0, 0, 1)), cone(0.2, 0.5, "z", (0, 0, 2.25)))
    top.add("Cap", (1, 1, 1, 1), sphere(0.3), wedge((1, 0.5, 1), (0, 0.5, 0)))
    return root


def split(data):
    json_len = struct.unpack_from("<I", data, 12)[0]
    return json.loads(data[20:20 + json_len]), data[20 + json_len + 8:]


def join(gltf, binary):
    text = json.dumps(gltf, separators=(",", ":")).encode()
    while len(text) % 4:
        text += b" "
    total = 12 + 8 + len(text) + 8 + len(binary)
    return (struct.pack("<4sII", b"glTF", 2, total) + struct.pack("<I4s", len(text), b"JSON") + text
            + struct.pack("<I4s", len(binary), b"BIN\x00") + binary)


class WriterTest(unittest.TestCase):
    def test_same_bytes_every_time_and_a_clean_read_back(self):
        data = build_glb(sample())
        self.assertEqual(data, build_glb(sample()))
        problems, summary = inspect_glb(data)
        self.assertEqual(problems, [])
        # Bounds in the model's space: the body from the ground, the barrel's tip at z 2.5.
        self.assertAlmostEqual(summary["min"][1], 0.0, places=5)
        self.assertAlmostEqual(summary["max"][2], 2.5, places=5)
        self.assertEqual(summary["colours"]["Body"], [0.5, 0.25, 0.125, 1])
        gltf, _ = split(data)
        self.assertEqual([n["name"] for n in gltf["nodes"]], ["Sample", "Top"])
        self.assertEqual(gltf["nodes"][1]["translation"], [0, 1.5, 0])
        self.assertEqual(len(gltf["meshes"][1]["primitives"]), 2, "one primitive per material")

    def test_every_face_points_outwards_after_turning_and_mirroring(self):
        # A mirrored part (negative scale) flips the winding; the writer must wind it back.
        root = Node("Mirror")
        root.add("Part", (1, 0, 0, 1), box((1, 2, 3)).transformed((10, 30, 50), (1, 2, 3), (-1, 1, 1)),
                 cylinder(0.5, 1, "x", euler=(0, 90, 0)).transformed(scale=(1, -2, 1)))
        self.assertEqual(inspect_glb(build_glb(root))[0], [])


class DamagedFileTest(unittest.TestCase):
    def damaged(self, change):
        gltf, binary = split(build_glb(sample()))
        binary = bytearray(binary)
        out = change(gltf, binary)
        return out if isinstance(out, bytes) else join(gltf, bytes(binary))

    def test_each_damage_gets_its_own_line(self):
        def flip_first_triangle(gltf, binary):
            a = gltf["accessors"][gltf["meshes"][0]["primitives"][0]["indices"]]
            at = gltf["bufferViews"][a["bufferView"]]["byteOffset"]
            i0, i1 = struct.unpack_from("<2H", binary, at)
            struct.pack_into("<2H", binary, at, i1, i0)

        def index_past_the_end(gltf, binary):
            a = gltf["accessors"][gltf["meshes"][0]["primitives"][0]["indices"]]
            struct.pack_into("<H", binary, gltf["bufferViews"][a["bufferView"]]["byteOffset"], 60000)

        def too_many_vertices(gltf, binary):
            gltf["accessors"][0]["count"] += 1000

        def node_loop(gltf, binary):
            gltf["nodes"][1]["children"] = [0]

        cases = [
            ("truncated", lambda g, b: build_glb(sample())[:-9], "header says"),
            ("not glTF", lambda g, b: b"GLTF" + build_glb(sample())[4:], "not a glTF 2.0 binary"),
            ("flipped triangle", flip_first_triangle, "faces against its normals"),
            ("index out of range", index_past_the_end, "indices out of range"),
            ("accessor count too large", too_many_vertices, "runs past its buffer view"),
            ("node is its own ancestor", node_loop, "its own ancestor"),
        ]
        for name, change, expected in cases:
            with self.subTest(name):
                problems, _ = inspect_glb(self.damaged(change))
                self.assertTrue(any(expected in p for p in problems), problems)


class FitTest(unittest.TestCase):
    """A unit 2 m high standing on y = 0, with a body model and a spinning rotor."""

    def problems(self, body_centre_y, rotor_y=5.0):
        with tempfile.TemporaryDirectory() as content:
            os.makedirs(os.path.join(content, "templates"))
            os.makedirs(os.path.join(content, "weapons"))
            os.makedirs(os.path.join(content, "models", "units"))
            for name, centre, size in (("body", (0, body_centre_y, 0), (2, 2, 4)), ("rotor", (0, 0, 0), (9, 0.1, 9))):
                node = Node(name).add("Paint", (1, 1, 1, 1), box(size, centre))
                with open(os.path.join(content, "models", "units", name + ".glb"), "wb") as f:
                    f.write(build_glb(node))
            unit = {"name": "Unit", "components": [{"type": "BoxCollider", "fields": {"size": [2, 2, 4], "center": [0, 1, 0]}}],
                    "children": [
                        {"name": "Body", "components": [{"type": "MeshRenderer", "fields": {"model": "units/body"}}]},
                        {"name": "Rotor", "position": [0, rotor_y, 0], "components": [
                            {"type": "HeliRotation"}, {"type": "MeshRenderer", "fields": {"model": "units/rotor"}}]}]}
            with open(os.path.join(content, "templates", "units.json"), "w") as f:
                json.dump({"templates": [unit]}, f)
            return fit_problems(content)

    def test_a_model_must_sit_in_its_collider(self):
        cases = [
            ("standing on the ground", 1.0, None),
            ("built centred, so half sunk", 0.0, "less than three quarters"),
            ("built far above", 3.5, "outside the collider"),
        ]
        for name, centre_y, expected in cases:
            with self.subTest(name):
                found = self.problems(centre_y)
                if expected is None:
                    self.assertEqual(found, [])
                else:
                    self.assertEqual(len(found), 1, found)
                    self.assertIn(expected, found[0])
                    self.assertIn("Unit: units/body", found[0])


class WheelFitTest(unittest.TestCase):
    """A driven vehicle whose four wheel children draw one wheel model."""

    def problems(self, radius, centre=(0, 0, 0), wheel_radius=None):
        with tempfile.TemporaryDirectory() as content:
            for folder in ("templates", "weapons", os.path.join("models", "units")):
                os.makedirs(os.path.join(content, folder))
            wheel = Node("Wheel").add("Tyre", (0, 0, 0, 1), cylinder(radius, 0.4, "x", centre))
            with open(os.path.join(content, "models", "units", "wheel.glb"), "wb") as f:
                f.write(build_glb(wheel))
            fields = {"frontLeftMesh": "WheelFL", "frontRightMesh": "WheelFR", "rearLeftMesh": "WheelRL",
                      "rearRightMesh": "WheelRR"}
            if wheel_radius is not None:
                fields["wheelRadius"] = wheel_radius
            children = [{"name": name, "position": [x, 0.75, z], "components": [
                {"type": "MeshRenderer", "fields": {"model": "units/wheel"}}]}
                for name, x, z in (("WheelFL", -1, 2), ("WheelFR", 1, 2), ("WheelRL", -1, -2))]
            car = {"name": "Car", "components": [{"type": "VehicleController", "fields": fields}], "children": children}
            with open(os.path.join(content, "templates", "units.json"), "w") as f:
                json.dump({"templates": [car]}, f)
            return fit_problems(content)

    def test_the_drawn_wheel_is_the_one_that_rolls(self):
        cases = [
            ("the collider's default radius", 0.6, (0, 0, 0), None, None),
            ("a template's own radius", 0.45, (0, 0, 0), 0.45, None),
            ("drawn smaller than it rolls", 0.45, (0, 0, 0), None, "radius 0.45 is not the wheel collider's 0.60"),
            ("built with its base on the axle", 0.6, (0, 0.6, 0), None, "not centred on its axle"),
        ]
        for name, radius, centre, wheel_radius, expected in cases:
            with self.subTest(name):
                found = self.problems(radius, centre, wheel_radius)
                if expected is None:
                    self.assertEqual(found, [])
                else:
                    # One line per wheel child drawing it; the missing rear-right wheel is skipped.
                    self.assertEqual(len(found), 3, found)
                    self.assertIn(expected, found[0])
                    self.assertIn("Car/WheelFL: units/wheel", found[0])


if __name__ == "__main__":
    unittest.main()
