/*
 * Builds a glTF document and its byte buffer side by side in memory and writes them out in either
 * container. Parts refer to each other by the index handed back when they were added, so building
 * runs from materials through primitives and meshes to nodes. Binary data goes through AddView
 * into one shared buffer. The buffer's own entry is filled in only at writing time, which leaves a
 * test free to change document or bytes before that.
 */
#pragma once

// Small glTF files built in a test: a document and its binary buffer, written as .glb or as
// .gltf with the buffer beside it, so loader tests can damage exactly one thing.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/base/Json.h"

namespace kestrel::gltf_fixture {

using platform::Json;

class GltfFixture {
 public:
  // One empty buffer entry and one scene without nodes exist from the start: AddView points its
  // views at buffer 0, and AddNode lists roots in scene 0.
  GltfFixture() {
    doc["asset"] = {{"version", "2.0"}};
    doc["buffers"] = Json::array({Json::object()});
    doc["bufferViews"] = Json::array();
    doc["accessors"] = Json::array();
    doc["meshes"] = Json::array();
    doc["materials"] = Json::array();
    doc["nodes"] = Json::array();
    doc["scenes"] = Json::array({{{"nodes", Json::array()}}});
    doc["scene"] = 0;
  }

  // One VEC3 float accessor over its own buffer view; returns the accessor's index.
  int AddVec3(const std::vector<glm::vec3>& values) {
    // Reversed limits let the first value set both bounds; glTF requires min and max on POSITION
    // accessors.
    glm::vec3 lo(1e30f), hi(-1e30f);
    for (const glm::vec3& v : values) lo = glm::min(lo, v), hi = glm::max(hi, v);
    const int view = AddView(values.data(), values.size() * sizeof(glm::vec3));
    doc["accessors"].push_back({{"bufferView", view},
                                {"componentType", 5126},
                                {"count", values.size()},
                                {"type", "VEC3"},
                                {"min", {lo.x, lo.y, lo.z}},
                                {"max", {hi.x, hi.y, hi.z}}});
    return static_cast<int>(doc["accessors"].size()) - 1;
  }

  int AddIndices(const std::vector<uint16_t>& values) {
    const int view = AddView(values.data(), values.size() * sizeof(uint16_t));
    doc["accessors"].push_back({{"bufferView", view},
                                {"componentType", 5123},
                                {"count", values.size()},
                                {"type", "SCALAR"}});
    return static_cast<int>(doc["accessors"].size()) - 1;
  }

  int AddMaterial(glm::vec4 color) {
    doc["materials"].push_back(
        {{"pbrMetallicRoughness", {{"baseColorFactor", {color.r, color.g, color.b, color.a}}}}});
    return static_cast<int>(doc["materials"].size()) - 1;
  }

  // A box of `size` around `centre` as one indexed primitive with face normals (or none).
  Json BoxPrimitive(glm::vec3 centre, glm::vec3 size, int material, bool normals = true) {
    std::vector<glm::vec3> pos, nrm;
    std::vector<uint16_t> idx;
    // Six faces with four corners of their own give 24 vertices and 36 indices; nothing is shared,
    // so each corner can carry its face's normal. For size (2, 1, 4) at the origin, the +X face
    // starts at 0.5 * size * (1, -1, -1) = (1, -0.5, -2).
    for (int axis = 0; axis < 3; ++axis) {
      for (float sign : {-1.0f, 1.0f}) {
        glm::vec3 n(0), u(0), v(0);
        n[axis] = sign;
        u[(axis + 1) % 3] = 1;
        v[(axis + 2) % 3] = 1;
        // The swap keeps u x v equal to n on the negative side too, so triangles wind
        // counter-clockwise seen from outside. Normals computed from the faces depend on this.
        if (sign < 0)
          std::swap(u, v);
        const uint16_t base = static_cast<uint16_t>(pos.size());
        for (glm::vec2 c :
             {glm::vec2(-1, -1), glm::vec2(1, -1), glm::vec2(1, 1), glm::vec2(-1, 1)}) {
          pos.push_back(centre + 0.5f * size * (n + c.x * u + c.y * v));
          nrm.push_back(n);
        }
        idx.insert(idx.end(),
                   {base, static_cast<uint16_t>(base + 1), static_cast<uint16_t>(base + 2), base,
                    static_cast<uint16_t>(base + 2), static_cast<uint16_t>(base + 3)});
      }
    }
    // Positions, then normals if wanted, then indices: this order fixes the accessor numbers, 0, 1
    // and 2 for a first box with normals.
    Json attributes = {{"POSITION", AddVec3(pos)}};
    if (normals)
      attributes["NORMAL"] = AddVec3(nrm);
    Json prim = {{"attributes", attributes}, {"indices", AddIndices(idx)}};
    if (material >= 0)
      prim["material"] = material;
    return prim;
  }

  // A coarse sphere of `slices` x `stacks` quads as one indexed primitive whose corners are
  // shared by the faces around them; with normals, they point out from the centre.
  Json SpherePrimitive(glm::vec3 centre, float radius, int slices, int stacks, int material,
                       bool normals) {
    std::vector<glm::vec3> pos, nrm;
    std::vector<uint16_t> idx;
    // Each row repeats its first vertex at the end and each pole is a whole row, giving (stacks +
    // 1) * (slices + 1) vertices, which must stay within 65536 for the 16-bit indices.
    for (int j = 0; j <= stacks; ++j) {
      const float polar = 3.14159265f * static_cast<float>(j) / static_cast<float>(stacks);
      for (int i = 0; i <= slices; ++i) {
        const float around = 6.2831853f * static_cast<float>(i) / static_cast<float>(slices);
        const glm::vec3 n(std::sin(polar) * std::cos(around), std::cos(polar),
                          std::sin(polar) * std::sin(around));
        pos.push_back(centre + n * radius);
        nrm.push_back(n);
      }
    }
    const int row = slices + 1;
    for (int j = 0; j < stacks; ++j) {
      for (int i = 0; i < slices; ++i) {
        // With 4 slices a row is 5 vertices, so quad j = 1, i = 2 has a = 7, b = 8, c = 12, d =
        // 13. Next to a pole, one of the two triangles has no area.
        const auto a = static_cast<uint16_t>(j * row + i), b = static_cast<uint16_t>(a + 1),
                   c = static_cast<uint16_t>(a + row), d = static_cast<uint16_t>(c + 1);
        idx.insert(idx.end(), {a, b, c, b, d, c});
      }
    }
    Json attributes = {{"POSITION", AddVec3(pos)}};
    if (normals)
      attributes["NORMAL"] = AddVec3(nrm);
    Json prim = {{"attributes", attributes}, {"indices", AddIndices(idx)}};
    if (material >= 0)
      prim["material"] = material;
    return prim;
  }

  // A base colour texture from an encoded picture held in the buffer; returns the texture.
  int AddTexture(const std::string& encoded, const char* mimeType = "image/png") {
    const int view = AddView(encoded.data(), encoded.size());
    if (!doc.contains("images"))
      doc["images"] = Json::array(), doc["textures"] = Json::array();
    doc["images"].push_back({{"bufferView", view}, {"mimeType", mimeType}});
    doc["textures"].push_back({{"source", doc["images"].size() - 1}});
    return static_cast<int>(doc["textures"].size()) - 1;
  }

  int AddTexturedMaterial(glm::vec4 factor, int texture) {
    const int m = AddMaterial(factor);
    doc["materials"][m]["pbrMetallicRoughness"]["baseColorTexture"] = {{"index", texture}};
    return m;
  }

  // Per-vertex texture coordinates for a primitive BoxPrimitive built: each face's four
  // corners get `faceUv(axis, sign)`.
  void AddBoxUvs(Json& primitive, glm::vec2 (*faceUv)(int axis, float sign)) {
    // The loops must run in BoxPrimitive's order, since coordinates match positions by index
    // alone: 24 corners give 48 floats. The primitive is changed in place, so do this before it is
    // copied into a mesh.
    std::vector<float> uv;
    for (int axis = 0; axis < 3; ++axis)
      for (float sign : {-1.0f, 1.0f})
        for (int corner = 0; corner < 4; ++corner) {
          const glm::vec2 p = faceUv(axis, sign);
          uv.insert(uv.end(), {p.x, p.y});
        }
    const int view = AddView(uv.data(), uv.size() * sizeof(float));
    doc["accessors"].push_back({{"bufferView", view},
                                {"componentType", 5126},
                                {"count", uv.size() / 2},
                                {"type", "VEC2"}});
    primitive["attributes"]["TEXCOORD_0"] = static_cast<int>(doc["accessors"].size()) - 1;
  }

  int AddMesh(Json primitives) {
    doc["meshes"].push_back({{"primitives", std::move(primitives)}});
    return static_cast<int>(doc["meshes"].size()) - 1;
  }

  // A node; a root of the scene unless another node lists it as a child.
  int AddNode(Json node, bool root) {
    doc["nodes"].push_back(std::move(node));
    const int index = static_cast<int>(doc["nodes"].size()) - 1;
    if (root)
      doc["scenes"][0]["nodes"].push_back(index);
    return index;
  }

  std::string Glb() {
    // This is the unpadded length; the binary chunk may be up to 3 bytes longer. A uri left by
    // WriteGltf goes, because the buffer now lies in the same file.
    doc["buffers"][0]["byteLength"] = bin.size();
    doc["buffers"][0].erase("uri");
    // GLB chunks end on 4-byte boundaries. Spaces keep the JSON valid, and the zeros go into a
    // copy so that bin itself does not grow.
    std::string json = doc.dump();
    while (json.size() % 4) json += ' ';
    std::vector<uint8_t> data = bin;
    while (data.size() % 4) data.push_back(0);
    std::string out;
    // Writes the machine's own byte order; GLB needs little-endian.
    auto u32 = [&](uint32_t v) { out.append(reinterpret_cast<const char*>(&v), 4); };
    out += "glTF";
    u32(2);
    u32(static_cast<uint32_t>(12 + 8 + json.size() + 8 + data.size()));
    u32(static_cast<uint32_t>(json.size()));
    out += "JSON";
    out += json;
    u32(static_cast<uint32_t>(data.size()));
    // The explicit length keeps the trailing zero byte, which is part of the chunk's type.
    out.append("BIN\0", 4);
    out.append(reinterpret_cast<const char*>(data.data()), data.size());
    return out;
  }

  void WriteGlb(const std::filesystem::path& file) { Write(file, Glb()); }

  // The document as text with its buffer in `binName` beside it.
  void WriteGltf(const std::filesystem::path& file, const std::string& binName) {
    doc["buffers"][0]["byteLength"] = bin.size();
    doc["buffers"][0]["uri"] = binName;
    Write(file, doc.dump(2));
    Write(file.parent_path() / binName, std::string(bin.begin(), bin.end()));
  }

  static void Write(const std::filesystem::path& file, const std::string& bytes) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }

  // Open to tests for damage, but writing sets the buffer's byteLength again and sets or erases
  // its uri, so changes to those do not last.
  Json doc;
  std::vector<uint8_t> bin;

 private:
  // Padding starts each view at a multiple of 4: after a 70-byte picture the next offset is 72.
  // data must not point into bin, which resize may move.
  int AddView(const void* data, size_t bytes) {
    while (bin.size() % 4) bin.push_back(0);
    const size_t offset = bin.size();
    bin.resize(offset + bytes);
    std::memcpy(bin.data() + offset, data, bytes);
    doc["bufferViews"].push_back({{"buffer", 0}, {"byteOffset", offset}, {"byteLength", bytes}});
    return static_cast<int>(doc["bufferViews"].size()) - 1;
  }
};

}  // namespace kestrel::gltf_fixture
