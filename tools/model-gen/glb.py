"""Low-poly solids and a deterministic glTF 2.0 binary (.glb) writer and checker.

Only the Python standard library is used, so the generator runs anywhere the game builds.
Every solid is convex: each triangle is wound so that its normal faces away from the solid's
centre, which keeps the winding right however a part is scaled or turned.
"""

import json
import math
import struct

# --------------------------------------------------------------------------------------------
# Vector helpers (plain tuples keep the output independent of any numeric library).


def add(a, b):
    return (a[0] + b[0], a[1] + b[1], a[2] + b[2])


def sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def mul(a, s):
    return (a[0] * s, a[1] * s, a[2] * s)


def dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def norm(a):
    length = math.sqrt(dot(a, a))
    if length < 1e-12:
        return (0.0, 1.0, 0.0)
    return (a[0] / length, a[1] / length, a[2] / length)


def rotation(euler_degrees):
    """Rotation matrix for euler angles applied Z, then X, then Y (as the engine does)."""
    x, y, z = (math.radians(a) for a in euler_degrees)
    cx, sx, cy, sy, cz, sz = math.cos(x), math.sin(x), math.cos(y), math.sin(y), math.cos(z), math.sin(z)
    rx = ((1, 0, 0), (0, cx, -sx), (0, sx, cx))
    ry = ((cy, 0, sy), (0, 1, 0), (-sy, 0, cy))
    rz = ((cz, -sz, 0), (sz, cz, 0), (0, 0, 1))
    return matmul(ry, matmul(rx, rz))


def matmul(a, b):
    return tuple(tuple(sum(a[i][k] * b[k][j] for k in range(3)) for j in range(3)) for i in range(3))


def apply(m, v):
    return (dot(m[0], v), dot(m[1], v), dot(m[2], v))


# --------------------------------------------------------------------------------------------
# Solids. Each returns a list of triangles; a triangle is three (position, normal) pairs.


class Solid:
    """Triangles of one convex body, with smooth (per-vertex) or flat normals."""

    def __init__(self, triangles, smooth_normals=None):
        self.triangles = triangles  # [(p0, p1, p2)]
        self.smooth = smooth_normals  # None or [(n0, n1, n2)]

    def transformed(self, euler=(0, 0, 0), offset=(0, 0, 0), scale=(1, 1, 1)):
        r = rotation(euler)
        inv = (1.0 / scale[0], 1.0 / scale[1], 1.0 / scale[2])

        def point(p):
            return add(apply(r, (p[0] * scale[0], p[1] * scale[1], p[2] * scale[2])), offset)

        def normal(n):
            return norm(apply(r, (n[0] * inv[0], n[1] * inv[1], n[2] * inv[2])))

        tris = [tuple(point(p) for p in t) for t in self.triangles]
        smooth = None if self.smooth is None else [tuple(normal(n) for n in t) for t in self.smooth]
        return Solid(tris, smooth)

    def vertices(self):
        """(position, normal) triples per triangle, wound counter-clockwise seen from outside."""
        if not self.triangles:
            return []
        pts = [p for t in self.triangles for p in t]
        centre = mul(pts[0], 0.0)
        for p in pts:
            centre = add(centre, p)
        centre = mul(centre, 1.0 / len(pts))
        out = []
        for i, (a, b, c) in enumerate(self.triangles):
            n = cross(sub(b, a), sub(c, a))
            if dot(n, n) < 1e-14:
                continue  # degenerate (a cone's tip)
            mid = mul(add(add(a, b), c), 1.0 / 3.0)
            normals = self.smooth[i] if self.smooth is not None else None
            if dot(n, sub(mid, centre)) < 0:
                a, c = c, a
                if normals is not None:
                    normals = (normals[2], normals[1], normals[0])
            flat = norm(cross(sub(b, a), sub(c, a)))
            if normals is None:
                normals = (flat, flat, flat)
            out.append(((a, normals[0]), (b, normals[1]), (c, normals[2])))
        return out


def _quads_to_tris(quads):
    tris = []
    for q in quads:
        tris.append((q[0], q[1], q[2]))
        tris.append((q[0], q[2], q[3]))
    return tris


def box(size, center=(0, 0, 0), euler=(0, 0, 0)):
    hx, hy, hz = size[0] / 2, size[1] / 2, size[2] / 2
    c = [(x, y, z) for x in (-hx, hx) for y in (-hy, hy) for z in (-hz, hz)]
    faces = [(0, 1, 3, 2), (4, 6, 7, 5), (0, 4, 5, 1), (2, 3, 7, 6), (0, 2, 6, 4), (1, 5, 7, 3)]
    tris = _quads_to_tris([[c[i] for i in f] for f in faces])
    return Solid(tris).transformed(euler, center)


def prism(outline, length, axis="z", center=(0, 0, 0), euler=(0, 0, 0), taper=1.0, smooth=False):
    """A convex outline (u, v points) extruded `length` along `axis`; `taper` scales the far end.

    For axis z the outline is (x, y); for x it is (z, y); for y it is (x, z).
    """
    h = length / 2

    def place(u, v, w):
        if axis == "z":
            return (u, v, w)
        if axis == "x":
            return (w, v, u)
        return (u, w, v)

    near = [place(u, v, -h) for u, v in outline]
    far = [place(u * taper, v * taper, h) for u, v in outline]
    n = len(outline)
    tris = []
    smooth_normals = [] if smooth else None
    for i in range(n):
        j = (i + 1) % n
        tris.append((near[i], near[j], far[j]))
        tris.append((near[i], far[j], far[i]))
        if smooth:
            ni = norm(place(outline[i][0], outline[i][1], 0))
            nj = norm(place(outline[j][0], outline[j][1], 0))
            smooth_normals.append((ni, nj, nj))
            smooth_normals.append((ni, nj, ni))
    for ring, w in ((near, -1), (far, 1)):
        centre = place(0, 0, h * w)
        cap = place(0, 0, w)
        for i in range(n):
            tris.append((centre, ring[i], ring[(i + 1) % n]))
            if smooth:
                smooth_normals.append((cap, cap, cap))
    return Solid(tris, smooth_normals).transformed(euler, center)


def circle(radius, segments, phase=0.5):
    return [
        (radius * math.cos(2 * math.pi * (i + phase) / segments), radius * math.sin(2 * math.pi * (i + phase) / segments))
        for i in range(segments)
    ]


def cylinder(radius, length, axis="y", center=(0, 0, 0), segments=10, taper=1.0, euler=(0, 0, 0)):
    return prism(circle(radius, segments), length, axis, center, euler, taper, smooth=(taper == 1.0))


def cone(radius, length, axis="z", center=(0, 0, 0), segments=10, euler=(0, 0, 0)):
    """Base at -length/2 along `axis`, tip at +length/2."""
    return prism(circle(radius, segments), length, axis, center, euler, taper=0.0)


def wedge(size, center=(0, 0, 0), euler=(0, 0, 0)):
    """A box whose top slopes down towards +z: full height at the back, none at the front."""
    hx, hy, hz = size[0] / 2, size[1] / 2, size[2] / 2
    outline = [(-hz, -hy), (hz, -hy), (-hz, hy)]  # (z, y) for an x extrusion
    return prism(outline, size[0], "x", center, euler)


def sphere(radius, center=(0, 0, 0), scale=(1, 1, 1), segments=10, rings=6, euler=(0, 0, 0), bumps=None):
    """A UV sphere; `bumps(i, j)` may return a radius factor per vertex for rough rocks."""

    def vertex(i, j):
        theta = math.pi * j / rings
        phi = 2 * math.pi * i / segments
        n = (math.sin(theta) * math.cos(phi), math.cos(theta), math.sin(theta) * math.sin(phi))
        f = 1.0 if bumps is None or j in (0, rings) else bumps(i % segments, j)
        return mul(n, radius * f), n

    tris, normals = [], []
    for j in range(rings):
        for i in range(segments):
            quad = [vertex(i, j), vertex(i + 1, j), vertex(i + 1, j + 1), vertex(i, j + 1)]
            for t in ((0, 1, 2), (0, 2, 3)):
                tris.append(tuple(quad[k][0] for k in t))
                normals.append(tuple(quad[k][1] for k in t))
    return Solid(tris, None if bumps else normals).transformed(euler, center, scale)


# --------------------------------------------------------------------------------------------
# Models: a named node tree whose nodes hold coloured parts.


class Node:
    def __init__(self, name, translation=(0, 0, 0), euler=(0, 0, 0)):
        self.name = name
        self.translation = translation
        self.euler = euler
        self.parts = []  # [(material name, rgba, [Solid])]
        self.children = []

    def add(self, material, rgba, *solids):
        for entry in self.parts:
            if entry[0] == material:
                assert tuple(entry[1]) == tuple(rgba), f"{self.name}: material {material} has two colours"
                entry[2].extend(solids)
                return self
        self.parts.append((material, tuple(rgba), list(solids)))
        return self

    def child(self, name, translation=(0, 0, 0), euler=(0, 0, 0)):
        node = Node(name, translation, euler)
        self.children.append(node)
        return node


def _f32(x):
    x = round(x, 5)
    return 0.0 if x == 0 else x


def _quat(euler):
    if not any(euler):
        return None
    r = rotation(euler)
    # Matrix to quaternion (the matrix is a pure rotation).
    tr = r[0][0] + r[1][1] + r[2][2]
    if tr > 0:
        s = math.sqrt(tr + 1.0) * 2
        q = ((r[2][1] - r[1][2]) / s, (r[0][2] - r[2][0]) / s, (r[1][0] - r[0][1]) / s, 0.25 * s)
    elif r[0][0] > r[1][1] and r[0][0] > r[2][2]:
        s = math.sqrt(1.0 + r[0][0] - r[1][1] - r[2][2]) * 2
        q = (0.25 * s, (r[0][1] + r[1][0]) / s, (r[0][2] + r[2][0]) / s, (r[2][1] - r[1][2]) / s)
    elif r[1][1] > r[2][2]:
        s = math.sqrt(1.0 + r[1][1] - r[0][0] - r[2][2]) * 2
        q = ((r[0][1] + r[1][0]) / s, 0.25 * s, (r[1][2] + r[2][1]) / s, (r[0][2] - r[2][0]) / s)
    else:
        s = math.sqrt(1.0 + r[2][2] - r[0][0] - r[1][1]) * 2
        q = ((r[0][2] + r[2][0]) / s, (r[1][2] + r[2][1]) / s, 0.25 * s, (r[1][0] - r[0][1]) / s)
    return [_f32(c) for c in q]


def build_glb(root):
    """The .glb bytes of a node tree: one mesh per node with parts, one primitive per material."""
    gltf = {
        "asset": {"version": "2.0", "generator": "kestrel model-gen"},
        "scene": 0,
        "scenes": [{"nodes": [0]}],
        "nodes": [],
        "meshes": [],
        "materials": [],
        "accessors": [],
        "bufferViews": [],
        "buffers": [],
    }
    binary = bytearray()
    materials = {}

    def view(data, target):
        while len(binary) % 4:
            binary.append(0)
        gltf["bufferViews"].append(
            {"buffer": 0, "byteOffset": len(binary), "byteLength": len(data), "target": target}
        )
        binary.extend(data)
        return len(gltf["bufferViews"]) - 1

    def material(name, rgba):
        if name in materials:
            index = materials[name]
            assert gltf["materials"][index]["pbrMetallicRoughness"]["baseColorFactor"] == [_f32(c) for c in rgba], name
            return index
        metallic = 0.0 if name not in ("Metal", "Glass", "Barrel") else 0.4
        gltf["materials"].append(
            {
                "name": name,
                "pbrMetallicRoughness": {
                    "baseColorFactor": [_f32(c) for c in rgba],
                    "metallicFactor": metallic,
                    "roughnessFactor": 0.3 if name == "Glass" else 0.8,
                },
            }
        )
        materials[name] = len(gltf["materials"]) - 1
        return materials[name]

    def primitive(name, rgba, solids):
        keys, positions, normals, indices = {}, [], [], []
        for solid in solids:
            for tri in solid.vertices():
                for p, n in tri:
                    key = (tuple(_f32(c) for c in p), tuple(_f32(c) for c in n))
                    if key not in keys:
                        keys[key] = len(positions)
                        positions.append(key[0])
                        normals.append(key[1])
                    indices.append(keys[key])
        pos_bytes = b"".join(struct.pack("<3f", *p) for p in positions)
        nrm_bytes = b"".join(struct.pack("<3f", *n) for n in normals)
        wide = len(positions) > 65535
        idx_bytes = struct.pack(f"<{len(indices)}{'I' if wide else 'H'}", *indices)
        # The bounds are those of the stored float32 values, as readers compare against them.
        stored = [struct.unpack("<3f", struct.pack("<3f", *p)) for p in positions]
        lo = [min(p[k] for p in stored) for k in range(3)]
        hi = [max(p[k] for p in stored) for k in range(3)]
        acc = gltf["accessors"]
        acc.append({"bufferView": view(pos_bytes, 34962), "componentType": 5126, "count": len(positions),
                    "type": "VEC3", "min": lo, "max": hi})
        acc.append({"bufferView": view(nrm_bytes, 34962), "componentType": 5126, "count": len(normals),
                    "type": "VEC3"})
        acc.append({"bufferView": view(idx_bytes, 34963), "componentType": 5125 if wide else 5123,
                    "count": len(indices), "type": "SCALAR"})
        n = len(acc)
        return {"attributes": {"POSITION": n - 3, "NORMAL": n - 2}, "indices": n - 1,
                "material": material(name, rgba), "mode": 4}

    def emit(node):
        index = len(gltf["nodes"])
        entry = {"name": node.name}
        gltf["nodes"].append(entry)
        if any(node.translation):
            entry["translation"] = [_f32(c) for c in node.translation]
        q = _quat(node.euler)
        if q is not None:
            entry["rotation"] = q
        if node.parts:
            gltf["meshes"].append({"name": node.name, "primitives": [primitive(*p) for p in node.parts]})
            entry["mesh"] = len(gltf["meshes"]) - 1
        kids = [emit(c) for c in node.children]
        if kids:
            entry["children"] = kids
        return index

    emit(root)
    while len(binary) % 4:
        binary.append(0)
    gltf["buffers"].append({"byteLength": len(binary)})
    text = json.dumps(gltf, separators=(",", ":")).encode("utf-8")
    while len(text) % 4:
        text += b" "
    total = 12 + 8 + len(text) + 8 + len(binary)
    return (struct.pack("<4sII", b"glTF", 2, total) + struct.pack("<I4s", len(text), b"JSON") + text
            + struct.pack("<I4s", len(binary), b"BIN\x00") + bytes(binary))


# --------------------------------------------------------------------------------------------
# Reading back: the checks a loader would make, so a committed file that a tool wrote badly is
# caught here rather than on screen.


def inspect_glb(data):
    """(problems, summary) of a .glb: summary has the bounds and the material colours."""
    problems = []
    if len(data) < 20:
        return ["shorter than a glTF header"], None
    magic, version, total = struct.unpack_from("<4sII", data, 0)
    if magic != b"glTF" or version != 2:
        return ["not a glTF 2.0 binary"], None
    if total != len(data):
        return [f"header says {total} bytes, file has {len(data)}"], None
    json_len, json_type = struct.unpack_from("<I4s", data, 12)
    if json_type != b"JSON" or 20 + json_len > len(data):
        return ["first chunk is not a whole JSON chunk"], None
    try:
        gltf = json.loads(data[20:20 + json_len].decode("utf-8"))
    except ValueError as e:
        return [f"JSON chunk does not parse: {e}"], None
    at = 20 + json_len
    if at + 8 > len(data):
        return ["no binary chunk"], None
    bin_len, bin_type = struct.unpack_from("<I4s", data, at)
    binary = data[at + 8:at + 8 + bin_len]
    if bin_type != b"BIN\x00" or len(binary) != bin_len:
        return ["binary chunk is cut short"], None
    if gltf.get("buffers", [{}])[0].get("byteLength") != bin_len:
        problems.append("buffer length differs from the binary chunk")

    views = gltf.get("bufferViews", [])
    accessors = gltf.get("accessors", [])
    sizes = {5126: 4, 5123: 2, 5125: 4}
    widths = {"VEC3": 3, "SCALAR": 1}

    def read(i):
        a = accessors[i]
        v = views[a["bufferView"]]
        size = sizes[a["componentType"]] * widths[a["type"]] * a["count"]
        if v["byteOffset"] + v["byteLength"] > bin_len or size > v["byteLength"]:
            problems.append(f"accessor {i} runs past its buffer view")
            return None
        fmt = {5126: "f", 5123: "H", 5125: "I"}[a["componentType"]]
        return struct.unpack_from(f"<{a['count'] * widths[a['type']]}{fmt}", binary, v["byteOffset"])

    lo, hi = [math.inf] * 3, [-math.inf] * 3
    colours = {}
    nodes = gltf.get("nodes", [])

    def visit(index, offset, seen):
        if index in seen:
            problems.append(f"node {index} is its own ancestor")
            return
        node = nodes[index]
        if not node.get("name"):
            problems.append(f"node {index} has no name")
        t = node.get("translation", [0, 0, 0])
        here = add(offset, tuple(t))  # rotations are kept only on parts that need no bounds
        if "mesh" in node:
            for prim in gltf["meshes"][node["mesh"]]["primitives"]:
                pos = read(prim["attributes"]["POSITION"])
                nrm = read(prim["attributes"]["NORMAL"])
                idx = read(prim["indices"])
                if pos is None or nrm is None or idx is None:
                    continue
                count = len(pos) // 3
                if len(nrm) // 3 != count:
                    problems.append(f"mesh {node['mesh']}: normals and positions differ in count")
                    continue
                if len(idx) % 3 or (idx and max(idx) >= count):
                    problems.append(f"mesh {node['mesh']}: indices out of range or not whole triangles")
                    continue
                for k in range(0, len(nrm), 3):
                    if abs(math.sqrt(nrm[k] ** 2 + nrm[k + 1] ** 2 + nrm[k + 2] ** 2) - 1) > 1e-3:
                        problems.append(f"mesh {node['mesh']}: a normal is not unit length")
                        break
                # A front face's winding must agree with its vertex normals.
                for k in range(0, len(idx) - 2, 3):
                    a, b, c = (pos[3 * idx[k + m]:3 * idx[k + m] + 3] for m in range(3))
                    face = cross(sub(b, a), sub(c, a))
                    n = nrm[3 * idx[k]:3 * idx[k] + 3]
                    if dot(face, n) < 0:
                        problems.append(f"mesh {node['mesh']}: a triangle faces against its normals")
                        break
                if "rotation" not in node:
                    for k in range(0, len(pos), 3):
                        for m in range(3):
                            lo[m] = min(lo[m], pos[k + m] + here[m])
                            hi[m] = max(hi[m], pos[k + m] + here[m])
                mat = gltf["materials"][prim["material"]]
                colours[mat["name"]] = mat["pbrMetallicRoughness"]["baseColorFactor"]
        for c in node.get("children", []):
            visit(c, here, seen | {index})

    for root in gltf["scenes"][gltf.get("scene", 0)]["nodes"]:
        visit(root, (0, 0, 0), set())
    return problems, {"min": lo, "max": hi, "colours": colours}
