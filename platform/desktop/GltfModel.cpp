/*
 * Loads .glb and .gltf models into lists of world-space triangles grouped by colour, with bounds
 * and notes, and turns a model name into a file path. The bytes are size-checked, a .glb also has
 * its chunk table walked, and then tinygltf parses them, calling back here for file access and
 * image decoding. GltfReader then walks the node tree, checks references before following them and
 * copies triangles out. Broken geometry or references end the load with an error, while an
 * unusable picture costs a note and its texture. The fence, the notes and the parsed model live in
 * Parse and are borrowed by pointer or reference, so they must outlast the loader and reader.
 */
#include "platform/desktop/GltfModel.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <optional>
#include <system_error>
#include <tuple>

#include <tiny_gltf.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>

namespace kestrel::platform {

namespace {

// Far above any model the game draws; keeps a damaged count from asking for gigabytes.
constexpr uintmax_t kMaxFileBytes = 64u << 20;
// 4,194,304 triangle corners for a whole model, counted after indices are expanded. Accessor
// allows three times this number in a single accessor.
constexpr size_t kMaxVertices = 4u << 20;
// Bounds the recursion in GltfReader::Node. Roots are at depth 0, so depth 64 still loads and
// depth 65 is refused.
constexpr int kMaxNodeDepth = 64;

constexpr uint32_t kGlbMagic = 0x46546C67;  // "glTF"
constexpr uint32_t kChunkJson = 0x4E4F534A;

// Copies with memcpy because `at` need not be aligned for a uint32_t. The value takes the host's
// byte order, which matches the file on a little-endian machine. The caller must already know that
// four bytes exist at `at`.
uint32_t ReadU32(const std::vector<unsigned char>& bytes, size_t at) {
  uint32_t v = 0;
  std::memcpy(&v, bytes.data() + at, 4);
  return v;
}

// tinygltf's own words, on one line and without anything a damaged file could smuggle in.
std::string OneLine(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n' || c == '\r') {
      // A run of line breaks gives one separator and leading ones give none: "a\n\nb" becomes "a;
      // b", because after the first break the text already ends in a space.
      if (!out.empty() && out.back() != ' ')
        out += "; ";
    } else if (static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) < 0x7f) {
      out += c;
    }
  }
  while (!out.empty() && (out.back() == ' ' || out.back() == ';')) out.pop_back();
  // The limit applies to the cleaned text, so dropped characters do not count towards the 300.
  if (out.size() > 300)
    out = out.substr(0, 300) + "...";
  return out;
}

// Reads a whole file, refusing an oversized one before any memory is reserved for it. The messages
// carry no file name, so callers put one in front.
Result<std::vector<unsigned char>> ReadBytes(const std::filesystem::path& path) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec))
    return Error{"no such file"};
  const uintmax_t size = std::filesystem::file_size(path, ec);
  // Must come before the size test: on failure file_size returns the largest uintmax_t, which
  // would otherwise be reported as a huge file.
  if (ec)
    return Error{"cannot be read: " + ec.message()};
  if (size > kMaxFileBytes)
    return Error{"is " + std::to_string(size) + " bytes, more than a model may have (" +
                 std::to_string(kMaxFileBytes) + ")"};
  std::ifstream in(path, std::ios::binary);
  if (!in)
    return Error{"cannot be opened for reading"};
  std::vector<unsigned char> bytes(static_cast<size_t>(size));
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // A file that shrinks between the size query and the read gives fewer bytes and is refused. An
  // empty file passes and yields an empty vector.
  if (static_cast<uintmax_t>(in.gcount()) != size)
    return Error{"read failed"};
  return bytes;
}

// The header and chunk table of a .glb, checked before tinygltf sees it: its own checks of a
// cut-off file are not all there.
Status CheckGlb(const std::vector<unsigned char>& bytes) {
  // The header is three 32-bit numbers: magic, version and total length. The reads below rely on
  // these 12 bytes being there.
  if (bytes.size() < 12)
    return Error{"truncated: " + std::to_string(bytes.size()) + " bytes, shorter than a header"};
  if (ReadU32(bytes, 0) != kGlbMagic)
    return Error{"not a binary glTF file (no \"glTF\" header)"};
  if (ReadU32(bytes, 4) != 2)
    return Error{"binary glTF version " + std::to_string(ReadU32(bytes, 4)) + ", not 2"};
  const uint32_t total = ReadU32(bytes, 8);
  // The stated length may be smaller than the file. The walk below then stops at the stated length
  // and does not look at the bytes after it.
  if (total > bytes.size())
    return Error{"truncated: the header says " + std::to_string(total) + " bytes, the file has " +
                 std::to_string(bytes.size())};
  size_t at = 12;
  bool first = true;
  while (at < total) {
    // The loop condition keeps `at` below `total`, so this subtraction cannot wrap.
    if (total - at < 8)
      return Error{"truncated: a chunk header at byte " + std::to_string(at) + " is cut off"};
    const uint32_t length = ReadU32(bytes, at), type = ReadU32(bytes, at + 4);
    // Compares with what is left instead of adding to `at`, so a huge length cannot overflow. With
    // total 100 and a chunk at 12, 80 bytes are left for its data, and a length of 81 is refused.
    if (length > total - at - 8)
      return Error{"truncated: chunk at byte " + std::to_string(at) + " holds " +
                   std::to_string(length) + " bytes, " + std::to_string(total - at - 8) +
                   " are left"};
    // Chunks after the first of a type the reader does not know are allowed, and skipped.
    if (first && type != kChunkJson)
      return Error{"the first chunk is not JSON"};
    first = false;
    at += 8 + length;
  }
  // Reached when the stated total is 12 or less, since the loop then never runs.
  if (first)
    return Error{"truncated: no JSON chunk"};
  return {};
}

// Reads of files a .gltf names stay inside one folder, and within the size limit.
struct FileFence {
  std::filesystem::path root;  // weakly canonical
  std::string problem;         // the first file refused or not found, in words
};

// Tells whether a file lies below the fence's root, after symbolic links and ".." have been
// resolved, so neither can lead outside. `out` receives the resolved path, and only on success.
bool Inside(const FileFence& fence, const std::string& file, std::filesystem::path* out) {
  std::error_code ec;
  const std::filesystem::path p = std::filesystem::weakly_canonical(file, ec);
  if (ec)
    return false;
  // Trailing slashes are dropped so that the character just after the root's length is the
  // separator tested below. A root of "/" keeps its slash.
  std::string root = fence.root.string();
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  const std::string path = p.string();
  // A matching prefix is not enough. With root /m/models, the path /m/models/a.bin passes, but
  // /m/models2/a.bin fails because a '2' stands where the slash must be. The root folder itself is
  // refused too.
  if (path.size() <= root.size() || path.compare(0, root.size(), root) != 0 ||
      (root != "/" && path[root.size()] != '/'))
    return false;
  if (out)
    *out = p;
  return true;
}

// tinygltf's "does this file exist" callback. It stores the first problem in the fence, and Parse
// reports that in preference to the loader's own message.
bool FenceFileExists(const std::string& file, void* user) {
  auto& fence = *static_cast<FileFence*>(user);
  std::filesystem::path p;
  std::error_code ec;
  // Tidied for the message alone; the check itself uses the path as it was passed in.
  const std::string shown = std::filesystem::path(file).lexically_normal().string();
  if (!Inside(fence, file, &p)) {
    if (fence.problem.empty())
      fence.problem = "names " + shown + ", which is outside the models folder";
    return false;
  }
  if (!std::filesystem::is_regular_file(p, ec)) {
    if (fence.problem.empty())
      fence.problem = "missing buffer or image file " + shown;
    return false;
  }
  return true;
}

// Hands the path back unchanged, so names in a model get no environment variable or home folder
// expansion.
std::string FenceExpand(const std::string& path, void*) {
  return path;
}

// tinygltf's read callback. It tests the fence again rather than rely on the existence callback
// having run, and reads the resolved path that passed. The size limit applies here as well,
// through ReadBytes.
bool FenceRead(std::vector<unsigned char>* out, std::string* err, const std::string& file,
               void* user) {
  std::filesystem::path p;
  if (!Inside(*static_cast<FileFence*>(user), file, &p)) {
    if (err)
      *err += "refused to read a file outside the model folder\n";
    return false;
  }
  auto bytes = ReadBytes(p);
  if (!bytes) {
    if (err)
      *err += p.filename().string() + ": " + bytes.error().message + "\n";
    return false;
  }
  *out = std::move(bytes).value();
  return true;
}

// Loading needs no writes, so a request to write fails.
bool FenceWrite(std::string*, const std::string&, const std::vector<unsigned char>&, void*) {
  return false;
}

constexpr int kMaxTextureSide = 4096;

// The pixel size a PNG or JPEG header states, read before decoding so a hostile file cannot
// make the decoder allocate gigabytes; nothing for any other format.
std::optional<glm::ivec2> ImageSize(const unsigned char* b, size_t n) {
  // PNG and JPEG store their numbers with the high byte first. These helpers do no bounds checks,
  // so the length tests below must cover the bytes they touch.
  auto be16 = [&](size_t at) { return (b[at] << 8) | b[at + 1]; };
  auto be32 = [&](size_t at) {
    return static_cast<int64_t>((uint32_t(b[at]) << 24) | (uint32_t(b[at + 1]) << 16) |
                                (uint32_t(b[at + 2]) << 8) | b[at + 3]);
  };
  // The eight signature bytes are followed by the first chunk's length and type, then width at
  // byte 16 and height at byte 20, hence at least 24 bytes.
  if (n >= 24 && std::memcmp(b, "\x89PNG\r\n\x1a\n", 8) == 0 &&
      std::memcmp(b + 12, "IHDR", 4) == 0) {
    const int64_t w = be32(16), h = be32(20);
    if (w > 0 && h > 0 && w <= kMaxTextureSide * 16 && h <= kMaxTextureSide * 16)
      return glm::ivec2(static_cast<int>(w), static_cast<int>(h));
    // A zero or enormous side is reported as 65536x65536. DecodeImage then refuses the picture as
    // too large instead of calling it an unknown format.
    return glm::ivec2(kMaxTextureSide * 16);
  }
  if (n >= 4 && b[0] == 0xFF && b[1] == 0xD8) {
    size_t at = 2;
    // Walks the JPEG segments from just after the two-byte start marker. The condition keeps the
    // reads up to at + 8 inside the data.
    while (at + 9 < n) {
      if (b[at] != 0xFF)
        return std::nullopt;
      const int marker = b[at + 1];
      // Frame headers use markers C0 to CF, except C4, C8 and CC, which serve other purposes. A
      // frame header holds the height before the width, so the two reads are swapped to give x and
      // y.
      if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC)
        return glm::ivec2(be16(at + 7), be16(at + 5));
      // The segment length counts its own two bytes but not the marker's two. A segment at byte 2
      // with length 16 leads to byte 20. The step is at least 2, so the walk ends.
      at += 2 + static_cast<size_t>(be16(at + 2));
    }
  }
  return std::nullopt;
}

// Images are decoded (PNG and JPEG up to kMaxTextureSide pixels a side); one that cannot be
// leaves its texture out with a note, and the model still loads in its base colours.
bool DecodeImage(tinygltf::Image* image, const int index, std::string* /*err*/,
                 std::string* /*warn*/, int width, int height, const unsigned char* bytes, int size,
                 void* user) {
  // `user` is the notes list that Parse registered. Every path returns true, because false would
  // make tinygltf fail the whole model. BaseTexture later recognises a picture that was left out
  // by its empty pixel data.
  auto* notes = static_cast<std::vector<std::string>*>(user);
  const std::string name = "image " + std::to_string(index);
  const auto stated = size > 0 ? ImageSize(bytes, static_cast<size_t>(size)) : std::nullopt;
  if (!stated) {
    notes->push_back(name + " is not a PNG or JPEG picture; its texture is left out");
    return true;
  }
  // Exactly 4096 a side is accepted. The zero test matters for JPEG, whose sizes ImageSize returns
  // as they stand in the file.
  if (stated->x > kMaxTextureSide || stated->y > kMaxTextureSide || stated->x <= 0 ||
      stated->y <= 0) {
    notes->push_back(name + " is " + std::to_string(stated->x) + "x" + std::to_string(stated->y) +
                     " pixels, more than " + std::to_string(kMaxTextureSide) +
                     " a side; its texture is left out");
    return true;
  }
  std::string decodeErr, decodeWarn;
  // The decoder's messages go to local strings, so a bad picture adds nothing to the loader's
  // error text. The last argument is null because tinygltf's decoder would take it for its own
  // options, not for the notes list.
  if (!tinygltf::LoadImageData(image, index, &decodeErr, &decodeWarn, width, height, bytes, size,
                               nullptr)) {
    // Drops whatever pixels were written, so the picture counts as unusable.
    image->image.clear();
    notes->push_back(name + " could not be decoded; its texture is left out");
  }
  return true;
}

// Where an accessor's elements lie, after every bound was checked.
struct View {
  // Points into the parsed model's buffer and owns nothing, so a View is valid only while that
  // model is. Elements 0 to count - 1 may be read.
  const unsigned char* data = nullptr;
  // Bytes from the start of one element to the start of the next, at least an element's own size.
  size_t stride = 0;
  size_t count = 0;
  int componentType = 0;
};

// Bytes in one component, or 0 for a type not listed. Accessor has already matched the type
// against its caller's list when it asks.
size_t ComponentSize(int componentType) {
  switch (componentType) {
    case TINYGLTF_COMPONENT_TYPE_BYTE:
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
      return 1;
    case TINYGLTF_COMPONENT_TYPE_SHORT:
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
      return 2;
    case TINYGLTF_COMPONENT_TYPE_INT:
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
    case TINYGLTF_COMPONENT_TYPE_FLOAT:
      return 4;
    default:
      return 0;
  }
}

std::string TypeName(int type) {
  switch (type) {
    case TINYGLTF_TYPE_SCALAR:
      return "SCALAR";
    case TINYGLTF_TYPE_VEC2:
      return "VEC2";
    case TINYGLTF_TYPE_VEC3:
      return "VEC3";
    case TINYGLTF_TYPE_VEC4:
      return "VEC4";
    default:
      return "type " + std::to_string(type);
  }
}

// Numbers in one element. Multiplied by ComponentSize this gives the packed size: a VEC3 of floats
// is 3 * 4 = 12 bytes.
int ComponentCount(int type) {
  switch (type) {
    case TINYGLTF_TYPE_SCALAR:
      return 1;
    case TINYGLTF_TYPE_VEC2:
      return 2;
    case TINYGLTF_TYPE_VEC3:
      return 3;
    case TINYGLTF_TYPE_VEC4:
    case TINYGLTF_TYPE_MAT2:
      return 4;
    case TINYGLTF_TYPE_MAT3:
      return 9;
    case TINYGLTF_TYPE_MAT4:
      return 16;
    default:
      return 0;
  }
}

}  // namespace

// Turns tinygltf's parsed document into plain parts, checking every reference on the way.
class GltfReader {
 public:
  // Keeps a reference, and the views and textures point into the same model, so it must outlive
  // the reader.
  explicit GltfReader(const tinygltf::Model& m) : m_(m) {}

  // Walks the scene, then groups textured faces, then fills `out`. `out` is untouched until the
  // walk has succeeded, so an error leaves it as it was. A reader is good for one call, since its
  // results are moved out.
  Status Read(GltfModel& out) {
    std::vector<int> roots;
    if (!m_.scenes.empty()) {
      // A default scene that is unset or out of range falls back to the first scene.
      const int s = m_.defaultScene >= 0 && m_.defaultScene < static_cast<int>(m_.scenes.size())
                        ? m_.defaultScene
                        : 0;
      roots = m_.scenes[s].nodes;
    } else {
      // No scene: every node that is nobody's child is a root.
      std::vector<bool> child(m_.nodes.size(), false);
      // Child numbers out of range are passed over here; Node reports them if the walk reaches
      // their parent.
      for (const tinygltf::Node& n : m_.nodes)
        for (int c : n.children)
          if (c >= 0 && c < static_cast<int>(child.size()))
            child[c] = true;
      for (size_t i = 0; i < child.size(); ++i)
        if (!child[i])
          roots.push_back(static_cast<int>(i));
    }
    // Must be sized before the first Node call, which indexes it by node number.
    onPath_.assign(m_.nodes.size(), false);
    for (int r : roots)
      if (Status s = Node(r, glm::mat4(1), 0, "scene"); !s)
        return s;
    // A file of bare meshes without nodes still shows them.
    if (m_.nodes.empty())
      for (size_t i = 0; i < m_.meshes.size(); ++i)
        if (Status s = Mesh(static_cast<int>(i), glm::mat4(1)); !s)
          return s;
    // PartFor creates a part before any triangle is added, so a primitive with no triangles can
    // leave an empty one, which is skipped. The map's key order makes the order of parts
    // repeatable.
    for (auto& [key, part] : parts_)
      if (!part.vertices.empty())
        out.parts_.push_back(std::move(part));
    // Has to wait until the whole walk is done, because the colour steps are chosen from all
    // textured faces together.
    GroupTexturedFaces();
    for (ModelPart& part : texturedParts_) out.parts_.push_back(std::move(part));
    out.notes_ = std::move(notes_);
    // The first vertex sets both corners, so the box does not stretch to the bounds' starting
    // values. A model without vertices leaves those values alone.
    bool first = true;
    for (const ModelPart& p : out.parts_) {
      for (const ModelVertex& v : p.vertices) {
        out.boundsMin_ = first ? v.position : glm::min(out.boundsMin_, v.position);
        out.boundsMax_ = first ? v.position : glm::max(out.boundsMax_, v.position);
        first = false;
      }
    }
    return {};
  }

 private:
  static Status Bad(std::string text) { return Error{std::move(text)}; }

  // Builds a node's transform relative to its parent. A matrix, when given, wins, and translation,
  // rotation and scale are then ignored.
  Result<glm::mat4> LocalMatrix(const tinygltf::Node& n, int index) {
    const std::string where = "node " + std::to_string(index);
    auto finite = [](const std::vector<double>& v) {
      return std::all_of(v.begin(), v.end(), [](double d) { return std::isfinite(d); });
    };
    if (!finite(n.matrix) || !finite(n.translation) || !finite(n.rotation) || !finite(n.scale))
      return Error{where + " has a transform value that is not a finite number"};
    if (!n.matrix.empty()) {
      if (n.matrix.size() != 16)
        return Error{where + " matrix has " + std::to_string(n.matrix.size()) + " numbers, not 16"};
      glm::mat4 m;
      // glTF and glm both store matrices column by column, so the numbers copy straight across.
      for (int i = 0; i < 16; ++i) glm::value_ptr(m)[i] = static_cast<float>(n.matrix[i]);
      return m;
    }
    if (!n.translation.empty() && n.translation.size() != 3)
      return Error{where + " translation has " + std::to_string(n.translation.size()) +
                   " numbers, not 3"};
    if (!n.rotation.empty() && n.rotation.size() != 4)
      return Error{where + " rotation has " + std::to_string(n.rotation.size()) +
                   " numbers, not 4"};
    if (!n.scale.empty() && n.scale.size() != 3)
      return Error{where + " scale has " + std::to_string(n.scale.size()) + " numbers, not 3"};
    // Multiplied in the order translation, rotation, scale, so a point is scaled first and moved
    // last. With scale 2 and a move of 5 along x, x = 1 becomes 7.
    glm::mat4 m(1);
    if (!n.translation.empty())
      m = glm::translate(m, glm::vec3(n.translation[0], n.translation[1], n.translation[2]));
    if (!n.rotation.empty()) {
      // glTF writes a rotation as x, y, z, w, while this constructor takes w first.
      glm::quat q(static_cast<float>(n.rotation[3]), static_cast<float>(n.rotation[0]),
                  static_cast<float>(n.rotation[1]), static_cast<float>(n.rotation[2]));
      const float len = glm::length(q);
      // A rotation of nearly zero length has no direction, and dividing by it would spread
      // non-finite values, so it counts as no rotation.
      if (len > 1e-6f)
        m *= glm::mat4_cast(q / len);
    }
    if (!n.scale.empty())
      m = glm::scale(m, glm::vec3(n.scale[0], n.scale[1], n.scale[2]));
    return m;
  }

  // Handles one node and then its children, depth first, passing the combined transform down.
  // `from` says who named this node and serves only the error text.
  Status Node(int index, const glm::mat4& parent, int depth, const std::string& from) {
    if (index < 0 || index >= static_cast<int>(m_.nodes.size()))
      return Bad(from + " names node " + std::to_string(index) + ", but there are " +
                 std::to_string(m_.nodes.size()));
    // The flags mark just the ancestors of the current node. A node reached again below itself is
    // refused, while one shared by two parents is allowed and its mesh is emitted twice.
    if (onPath_[index])
      return Bad("node " + std::to_string(index) + " is its own ancestor");
    if (depth > kMaxNodeDepth)
      return Bad("node " + std::to_string(index) + " is nested more than " +
                 std::to_string(kMaxNodeDepth) + " levels deep");
    const tinygltf::Node& n = m_.nodes[index];
    auto local = LocalMatrix(n, index);
    if (!local)
      return local.error();
    const glm::mat4 world = parent * *local;
    if (n.mesh >= 0)
      if (Status s = Mesh(n.mesh, world, index); !s)
        return s;
    onPath_[index] = true;
    for (int c : n.children)
      if (Status s = Node(c, world, depth + 1, "node " + std::to_string(index)); !s)
        return s;
    // Cleared on the way back up, so that another branch may use the same node.
    onPath_[index] = false;
    return {};
  }

  // Follows accessor, buffer view and buffer in turn, testing each index before it is used, and
  // returns where the elements lie. Mesh reads vertex data only through views from here, which is
  // why the element readers do no bounds checks. `use` names the purpose in messages.
  Result<View> Accessor(int index, int type, std::initializer_list<int> componentTypes,
                        const std::string& use) {
    if (index < 0 || index >= static_cast<int>(m_.accessors.size()))
      return Error{use + " names accessor " + std::to_string(index) + ", but there are " +
                   std::to_string(m_.accessors.size())};
    const tinygltf::Accessor& a = m_.accessors[index];
    const std::string name = "accessor " + std::to_string(index);
    if (a.sparse.isSparse)
      return Error{name + " is sparse, which models may not use"};
    if (a.type != type)
      return Error{name + " (" + use + ") is " + TypeName(a.type) + ", not " + TypeName(type)};
    if (std::find(componentTypes.begin(), componentTypes.end(), a.componentType) ==
        componentTypes.end())
      return Error{name + " (" + use + ") has component type " + std::to_string(a.componentType) +
                   ", which does not fit"};
    if (a.bufferView < 0 || a.bufferView >= static_cast<int>(m_.bufferViews.size()))
      return Error{name + " names buffer view " + std::to_string(a.bufferView) +
                   ", but there are " + std::to_string(m_.bufferViews.size())};
    const tinygltf::BufferView& bv = m_.bufferViews[a.bufferView];
    const std::string bvName = "buffer view " + std::to_string(a.bufferView);
    if (bv.buffer < 0 || bv.buffer >= static_cast<int>(m_.buffers.size()))
      return Error{bvName + " names buffer " + std::to_string(bv.buffer) + ", which is missing"};
    const tinygltf::Buffer& buffer = m_.buffers[bv.buffer];
    const uint64_t bufferSize = buffer.data.size();
    // The offset is tested first so that the subtraction cannot wrap. With a 100-byte buffer and
    // offset 90, a length of 11 exceeds the 10 bytes left.
    if (bv.byteOffset > bufferSize || bv.byteLength > bufferSize - bv.byteOffset)
      return Error{bvName + " (" + std::to_string(bv.byteLength) + " bytes at " +
                   std::to_string(bv.byteOffset) + ") exceeds buffer " + std::to_string(bv.buffer) +
                   " (" + std::to_string(bufferSize) + " bytes)" +
                   (bufferSize == 0 ? ": missing buffer" : "")};
    const uint64_t element = ComponentSize(a.componentType) * ComponentCount(a.type);
    // A stride of 0 means the elements are packed without gaps.
    const uint64_t stride = bv.byteStride != 0 ? bv.byteStride : element;
    if (stride < element)
      return Error{bvName + " stride " + std::to_string(stride) + " is less than an element of " +
                   name + " (" + std::to_string(element) + " bytes)"};
    // Caps one accessor at 12,582,912 elements, before the count enters the multiplication below.
    // Mesh applies the tighter limit on corners in total.
    if (a.count > kMaxVertices * 3)
      return Error{name + " count " + std::to_string(a.count) + " is more than a model may have"};
    if (a.count > 0) {
      // The last element needs its own bytes but not a full stride. Three 12-byte positions at
      // stride 32 from offset 0 end at 2 * 32 + 12 = 76, not 96, so interleaved data fits its view
      // exactly.
      const uint64_t end = a.byteOffset + stride * (a.count - 1) + element;
      if (a.byteOffset > bv.byteLength || end > bv.byteLength)
        return Error{name + " count " + std::to_string(a.count) + " exceeds " + bvName};
    }
    View v;
    v.data = buffer.data.data() + bv.byteOffset + a.byteOffset;
    v.stride = stride;
    v.count = a.count;
    v.componentType = a.componentType;
    return v;
  }

  // Needs a view of float VEC3 elements and i below its count. memcpy is used because the offset
  // and stride may leave the floats unaligned.
  static glm::vec3 Vec3At(const View& v, size_t i) {
    float f[3];
    std::memcpy(f, v.data + v.stride * i, sizeof f);
    return {f[0], f[1], f[2]};
  }

  // Widens an index to 32 bits. The default case is unsigned int, the one type left of the three
  // Mesh accepts for indices.
  static uint32_t IndexAt(const View& v, size_t i) {
    const unsigned char* p = v.data + v.stride * i;
    switch (v.componentType) {
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
        return *p;
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
        uint16_t s;
        std::memcpy(&s, p, 2);
        return s;
      }
      default: {
        uint32_t u;
        std::memcpy(&u, p, 4);
        return u;
      }
    }
  }

  // Emits a mesh's triangles under one transform. For each primitive it checks the attributes,
  // lists the corners in `order`, settles colour and texture, and then adds faces to a flat part
  // or to textured_. A node of -1 means the mesh is drawn without one, which changes only the
  // error text.
  Status Mesh(int index, const glm::mat4& world, int node = -1) {
    const std::string where =
        node >= 0 ? "node " + std::to_string(node) + " names mesh " + std::to_string(index)
                  : "mesh " + std::to_string(index);
    if (index < 0 || index >= static_cast<int>(m_.meshes.size()))
      return Bad(where + ", but there are " + std::to_string(m_.meshes.size()));
    // Normals need the inverse transpose to stay perpendicular under uneven scaling. With x
    // stretched by 2, normal (1, 1, 0) becomes (0.5, 1, 0), still at right angles to the surface
    // direction (2, -1, 0). A transform that flattens to exactly zero gives non-finite normals,
    // which are replaced further down.
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(world)));
    // A mirroring transform turns the triangles' winding; the normals follow it.
    const bool mirrored = glm::determinant(glm::mat3(world)) < 0;
    const tinygltf::Mesh& mesh = m_.meshes[index];
    for (size_t p = 0; p < mesh.primitives.size(); ++p) {
      const tinygltf::Primitive& prim = mesh.primitives[p];
      const std::string use = "mesh " + std::to_string(index) + " primitive " + std::to_string(p);
      // Points and lines have no surface to light.
      if (prim.mode != -1 && prim.mode != TINYGLTF_MODE_TRIANGLES)
        continue;
      auto pos = prim.attributes.find("POSITION");
      if (pos == prim.attributes.end())
        return Bad(use + " has no POSITION");
      auto positions = Accessor(pos->second, TINYGLTF_TYPE_VEC3, {TINYGLTF_COMPONENT_TYPE_FLOAT},
                                use + " POSITION");
      if (!positions)
        return positions.error();
      std::optional<View> normals;
      if (auto nit = prim.attributes.find("NORMAL"); nit != prim.attributes.end()) {
        auto n = Accessor(nit->second, TINYGLTF_TYPE_VEC3, {TINYGLTF_COMPONENT_TYPE_FLOAT},
                          use + " NORMAL");
        if (!n)
          return n.error();
        // One index picks both position and normal, so the counts must agree for the single index
        // check below to cover both.
        if (n->count != positions->count)
          return Bad(use + " has " + std::to_string(n->count) + " normals for " +
                     std::to_string(positions->count) + " positions");
        normals = *n;
      }
      // The vertex number for each triangle corner in turn. Without indices the vertices are taken
      // in sequence: 0, 1, 2 and so on.
      std::vector<uint32_t> order;
      if (prim.indices >= 0) {
        auto idx =
            Accessor(prim.indices, TINYGLTF_TYPE_SCALAR,
                     {TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT,
                      TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT},
                     use + " indices");
        if (!idx)
          return idx.error();
        order.resize(idx->count);
        for (size_t i = 0; i < idx->count; ++i) {
          order[i] = IndexAt(*idx, i);
          // The one bounds check for corners. Normals and texture coordinates have the same count
          // as positions, so passing here covers those reads too.
          if (order[i] >= positions->count)
            return Bad("accessor " + std::to_string(prim.indices) + " index " +
                       std::to_string(order[i]) + " at " + std::to_string(i) +
                       " is past the last of " + std::to_string(positions->count) + " vertices");
        }
      } else {
        order.resize(positions->count);
        for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<uint32_t>(i);
      }
      if (order.size() % 3 != 0)
        return Bad(use + " has " + std::to_string(order.size()) +
                   " vertices, which is not a whole number of triangles");
      // Counts expanded corners, not stored vertices: a cube with 8 vertices and 36 indices counts
      // 36, and again for each node that draws it. The test comes before the corner storage is
      // reserved.
      if (vertexTotal_ + order.size() > kMaxVertices)
        return Bad("more than " + std::to_string(kMaxVertices) + " vertices in all");
      vertexTotal_ += order.size();

      // Opaque white, used when the primitive names no material.
      Color color{1, 1, 1, 1};
      const Texture* texture = nullptr;
      std::optional<View> uvs;
      if (prim.material >= 0) {
        if (prim.material >= static_cast<int>(m_.materials.size()))
          return Bad(use + " names material " + std::to_string(prim.material) + ", but there are " +
                     std::to_string(m_.materials.size()));
        const std::vector<double>& f =
            m_.materials[prim.material].pbrMetallicRoughness.baseColorFactor;
        if (f.size() != 4 ||
            !std::all_of(f.begin(), f.end(), [](double d) { return std::isfinite(d); }))
          return Bad("material " + std::to_string(prim.material) +
                     " baseColorFactor is not four numbers");
        for (int i = 0; i < 4; ++i) color[i] = std::clamp(static_cast<float>(f[i]), 0.0f, 1.0f);
        // Null when there is no texture or it cannot be used. The primitive is then drawn in the
        // material's plain colour.
        texture = BaseTexture(prim.material);
        if (texture) {
          auto uv = prim.attributes.find("TEXCOORD_0");
          if (uv == prim.attributes.end()) {
            Note(use + " has a base colour texture but no TEXCOORD_0; it is left out");
            texture = nullptr;
          } else {
            auto view =
                Accessor(uv->second, TINYGLTF_TYPE_VEC2,
                         {TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE,
                          TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT},
                         use + " TEXCOORD_0");
            if (!view)
              return view.error();
            // Unlike absent coordinates, which cost a note, a count that disagrees fails the load.
            if (view->count != positions->count)
              return Bad(use + " has " + std::to_string(view->count) + " texture coordinates for " +
                         std::to_string(positions->count) + " positions");
            uvs = *view;
          }
        }
      }
      // Set exactly when there is no texture, so it also chooses the branch for each face below.
      // The pointer stays valid while the part grows, because map elements do not move.
      ModelPart* flat = texture ? nullptr : &PartFor(color);
      if (flat)
        flat->vertices.reserve(flat->vertices.size() + order.size());
      for (size_t t = 0; t < order.size(); t += 3) {
        ModelVertex tri[3];
        for (int k = 0; k < 3; ++k) {
          const uint32_t i = order[t + k];
          const glm::vec3 p = Vec3At(*positions, i);
          if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
            return Bad("accessor " + std::to_string(pos->second) + " element " + std::to_string(i) +
                       " is not a finite position");
          // The 1 in the fourth place lets the node's translation apply. Normals go through the
          // 3x3 matrix, which has none.
          tri[k].position = glm::vec3(world * glm::vec4(p, 1));
          glm::vec3 n{0};
          if (normals)
            n = normalMatrix * Vec3At(*normals, i);
          tri[k].normal = n;
        }
        // Must happen before the face normal is worked out, so that it follows the corrected
        // winding. The texture lookup below still uses the unswapped order, which does not matter
        // because it averages all three corners.
        if (mirrored)
          std::swap(tri[1], tri[2]);
        glm::vec3 face =
            glm::cross(tri[1].position - tri[0].position, tri[2].position - tri[0].position);
        const float faceLength = glm::length(face);
        // A triangle with practically no area has no usable direction, so it gets straight up
        // rather than a division by almost zero.
        face = faceLength > 1e-12f ? face / faceLength : glm::vec3(0, 1, 0);
        for (ModelVertex& v : tri) {
          const float len = glm::length(v.normal);
          // Catches absent normals, left at zero above, along with zero-length and non-finite
          // ones. Such corners take the face normal and look flat-shaded.
          v.normal = std::isfinite(len) && len > 1e-6f ? v.normal / len : face;
        }
        if (flat) {
          flat->vertices.insert(flat->vertices.end(), tri, tri + 3);
        } else {
          // Low-poly models colour faces from a palette texture: each face takes the texel
          // under its middle, and faces of like colour are drawn together.
          glm::vec2 mid(0);
          // The mean of the three corners: u values of 0.1, 0.2 and 0.6 give 0.3.
          for (int k = 0; k < 3; ++k) mid += UvAt(*uvs, order[t + k]) / 3.0f;
          // The texel is multiplied by the material's colour. Both lie in 0 to 1, so the product
          // does too, which GroupTexturedFaces relies on.
          textured_.push_back({color * texture->At(mid), {tri[0], tri[1], tri[2]}});
        }
      }
    }
    return {};
  }

  struct Texture {
    // Borrowed from the parsed model. BaseTexture sets it after checking the pixel layout, and At
    // must not be called before that.
    const tinygltf::Image* image = nullptr;
    Color At(glm::vec2 uv) const {
      // White leaves the material's colour unchanged when multiplied, and converting a non-finite
      // value to int would be undefined.
      if (!std::isfinite(uv.x) || !std::isfinite(uv.y))
        return {1, 1, 1, 1};
      const int w = image->width, h = image->height;
      // Dropping the whole part makes the texture repeat: with a width of 8, u = 1.25 gives column
      // 2 and u = -0.25 gives column 6. The clamp handles a fraction that rounds up to 1, which
      // would give column 8.
      const int x = std::clamp(static_cast<int>((uv.x - std::floor(uv.x)) * w), 0, w - 1);
      const int y = std::clamp(static_cast<int>((uv.y - std::floor(uv.y)) * h), 0, h - 1);
      // Counts channels, not bytes. Channel turns it into a byte offset for 16-bit pictures.
      const size_t at = (static_cast<size_t>(y) * w + x) * image->component;
      // One channel is grey and two are grey with alpha, so the grey value fills red, green and
      // blue.
      if (image->component < 3) {
        const float g = Channel(at, 0);
        return {g, g, g, image->component == 2 ? Channel(at, 1) : 1.0f};
      }
      return {Channel(at, 0), Channel(at, 1), Channel(at, 2),
              image->component == 4 ? Channel(at, 3) : 1.0f};
    }
    // Channel `i` of the pixel whose first channel is element `at` (8 or 16 bits).
    float Channel(size_t at, int i) const {
      if (image->bits == 16) {
        // Two bytes per channel, combined with the low byte first.
        const size_t byte = (at + i) * 2;
        return (image->image[byte] | (image->image[byte + 1] << 8)) / 65535.0f;
      }
      return image->image[at + i] / 255.0f;
    }
  };

  // The base colour texture of a material, when it and its picture are usable.
  const Texture* BaseTexture(int material) {
    const tinygltf::TextureInfo& info =
        m_.materials[material].pbrMetallicRoughness.baseColorTexture;
    // The material has no base colour texture, which is normal and earns no note.
    if (info.index < 0)
      return nullptr;
    const std::string where = "material " + std::to_string(material);
    if (info.index >= static_cast<int>(m_.textures.size())) {
      Note(where + " names texture " + std::to_string(info.index) + ", which is missing");
      return nullptr;
    }
    if (info.texCoord != 0) {
      Note(where + " maps its texture with TEXCOORD_" + std::to_string(info.texCoord) +
           "; only TEXCOORD_0 is read");
      return nullptr;
    }
    const int source = m_.textures[info.index].source;
    if (source < 0 || source >= static_cast<int>(m_.images.size())) {
      Note("texture " + std::to_string(info.index) + " names image " + std::to_string(source) +
           ", which is missing");
      return nullptr;
    }
    const tinygltf::Image& image = m_.images[source];
    if (image.image.empty())
      return nullptr;  // already noted when it would not decode
    const size_t bytes = image.bits == 8 || image.bits == 16 ? image.bits / 8 : 0;
    // The pixel data must have exactly the size its dimensions imply; a 2x2 picture with 4
    // channels of 8 bits needs 16 bytes. At and Channel index without further checks because of
    // this.
    if (image.width <= 0 || image.height <= 0 || image.component < 1 || image.component > 4 ||
        bytes == 0 ||
        image.image.size() !=
            static_cast<size_t>(image.width) * image.height * image.component * bytes) {
      Note("image " + std::to_string(source) + " decoded to an unexpected layout; it is left out");
      return nullptr;
    }
    // Keyed by image, so materials that share a picture share an entry. Adding later entries does
    // not move earlier ones, so the returned pointer holds for the reader's lifetime.
    auto [it, added] = textures_.try_emplace(source);
    it->second.image = &image;
    return &it->second;
  }

  // Integer coordinates are scaled by their type's maximum to reach 0 to 1, so byte 51 becomes
  // 0.2. Floats are taken as they are and may lie outside that range.
  static glm::vec2 UvAt(const View& v, size_t i) {
    const unsigned char* p = v.data + v.stride * i;
    switch (v.componentType) {
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
        return glm::vec2(p[0], p[1]) / 255.0f;
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
        uint16_t s[2];
        std::memcpy(s, p, sizeof s);
        return glm::vec2(s[0], s[1]) / 65535.0f;
      }
      default: {
        float f[2];
        std::memcpy(f, p, sizeof f);
        return {f[0], f[1]};
      }
    }
  }

  // Drops repeats, since a mesh drawn by several nodes meets the same trouble each time.
  void Note(std::string text) {
    if (std::find(notes_.begin(), notes_.end(), text) == notes_.end())
      notes_.push_back(std::move(text));
  }

  // Textured faces by colour: finer steps while that keeps the draw calls few.
  void GroupTexturedFaces() {
    if (textured_.empty())
      return;
    // The first step count that gives at most 24 groups is used. At 2 steps each of the four
    // channels rounds to 0 or 1, so there are at most 16 groups and the loop ends with a result.
    for (int steps : {32, 16, 8, 4, 2}) {
      std::map<std::tuple<int, int, int, int>, std::vector<const TexturedFace*>> groups;
      for (const TexturedFace& f : textured_) {
        // Rounds a channel to the nearest step: with 32 steps, 0.5 * 31 = 15.5 becomes 16. Faces
        // with the same four numbers share a group.
        auto q = [&](float v) { return static_cast<int>(std::lround(v * (steps - 1))); };
        groups[{q(f.color.r), q(f.color.g), q(f.color.b), q(f.color.a)}].push_back(&f);
      }
      if (groups.size() > kMaxTexturedParts && steps > 2)
        continue;
      for (auto& [key, faces] : groups) {
        Color sum{0};
        for (const TexturedFace* f : faces) sum += f->color;
        ModelPart part;
        // The part takes the average of its faces' real colours, not the rounded step. A group
        // exists only once a face is in it, so the divisor is at least 1.
        part.baseColor = sum / static_cast<float>(faces.size());
        for (const TexturedFace* f : faces)
          part.vertices.insert(part.vertices.end(), f->tri, f->tri + 3);
        texturedParts_.push_back(std::move(part));
      }
      return;
    }
  }

  // Finds or creates the part for exactly this colour, so primitives of equal colour merge into
  // one even across meshes. Values that differ at all give separate parts.
  ModelPart& PartFor(Color c) {
    auto key = std::make_tuple(c.r, c.g, c.b, c.a);
    ModelPart& part = parts_[key];
    part.baseColor = c;
    return part;
  }

  // A finished triangle with its sampled colour, held back until all are known and can be grouped.
  struct TexturedFace {
    Color color;
    ModelVertex tri[3];
  };
  static constexpr size_t kMaxTexturedParts = 24;

  const tinygltf::Model& m_;
  std::vector<bool> onPath_;
  std::map<int, Texture> textures_;
  std::vector<TexturedFace> textured_;
  std::vector<ModelPart> texturedParts_;
  std::vector<std::string> notes_;
  std::map<std::tuple<float, float, float, float>, ModelPart> parts_;
  // Running total over all meshes and nodes, compared with kMaxVertices.
  size_t vertexTotal_ = 0;
};

// Corners are stored unshared, three to a triangle, so a division is enough.
size_t GltfModel::triangleCount() const {
  size_t n = 0;
  for (const ModelPart& p : parts_) n += p.vertices.size() / 3;
  return n;
}

// Reads the file and hands the bytes to Parse. Parse puts the file name into its own messages, so
// its result is returned as it is and the name appears once.
Result<GltfModel> GltfModel::Load(const std::filesystem::path& file,
                                  const std::filesystem::path& root) {
  const std::string name = file.string();
  auto fail = [&](const std::string& what) { return Error{name + ": " + what}; };
  auto bytes = ReadBytes(file);
  if (!bytes)
    return fail(bytes.error().message);
  return Parse(*bytes, file, root);
}

// Works on bytes already in memory. `file` is not opened here; it supplies the name for messages,
// the extension that picks the format, and the folder for relative references.
Result<GltfModel> GltfModel::Parse(const std::vector<unsigned char>& data,
                                   const std::filesystem::path& file,
                                   const std::filesystem::path& root) {
  const std::string name = file.string();
  auto fail = [&](const std::string& what) { return Error{name + ": " + what}; };
  const std::vector<unsigned char>* bytes = &data;
  // Repeated from ReadBytes because bytes can arrive here without Load. It also ensures that the
  // size fits the unsigned int casts below.
  if (bytes->size() > kMaxFileBytes)
    return fail("is " + std::to_string(bytes->size()) + " bytes, more than a model may have");
  const bool binary = file.extension() == ".glb";
  if (binary)
    if (Status s = CheckGlb(*bytes); !s)
      return fail(s.error().message);

  std::error_code ec;
  FileFence fence;
  // With no root given, the model may refer only to files below its own folder.
  fence.root = std::filesystem::weakly_canonical(root.empty() ? file.parent_path() : root, ec);
  if (ec)
    return fail("its folder cannot be found: " + ec.message());
  tinygltf::TinyGLTF loader;
  // Callbacks must be in place before parsing starts, and the loader keeps a pointer to the fence,
  // which stays in scope until parsing is over.
  loader.SetFsCallbacks({&FenceFileExists, &FenceExpand, &FenceRead, &FenceWrite, &fence});
  std::vector<std::string> notes;
  loader.SetImageLoader(&DecodeImage, &notes);
  tinygltf::Model model;
  std::string err, warn;
  const std::string baseDir = file.parent_path().string();
  bool parsed = false;
  try {
    parsed = binary ? loader.LoadBinaryFromMemory(&model, &err, &warn, bytes->data(),
                                                  static_cast<unsigned int>(bytes->size()), baseDir)
                    : loader.LoadASCIIFromString(&model, &err, &warn,
                                                 reinterpret_cast<const char*>(bytes->data()),
                                                 static_cast<unsigned int>(bytes->size()), baseDir);
  } catch (const std::exception& e) {
    // The JSON library reports some malformed documents by throwing.
    return fail(std::string("not valid glTF JSON: ") + OneLine(e.what()));
  }
  if (!parsed) {
    // A refused or missing file is the more exact reason, so it goes ahead of the loader's text.
    if (!fence.problem.empty())
      return fail(fence.problem);
    std::string why = OneLine(err.empty() ? "not a glTF file" : err);
    // The JSON library's own error code in brackets says nothing to a person.
    if (why.rfind("[json.exception", 0) == 0 && why.find("] ") != std::string::npos)
      why = "not valid JSON: " + why.substr(why.find("] ") + 2);
    return fail(why);
  }
  GltfModel out;
  GltfReader reader(model);
  if (Status s = reader.Read(out); !s)
    return fail(s.error().message);
  // Decoding came before reading, so its notes go first. The file name is added after the merge,
  // so notes from both sources get it once.
  out.notes_.insert(out.notes_.begin(), notes.begin(), notes.end());
  for (std::string& note : out.notes_) note = name + ": " + note;
  return out;
}

// Maps a model name such as "ships/scout" to an existing file below the "models" folder. The name
// is checked as text before any path is built from it, and the file system is asked only at the
// end.
Result<std::filesystem::path> ResolveModelFile(const std::filesystem::path& contentFolder,
                                               std::string_view name) {
  // Stops at the first NUL so the message shows the readable part. Without a NUL this is the whole
  // name.
  const std::string shown(name.substr(0, name.find('\0')));
  auto refuse = [&](const std::string& why) {
    return Error{"model \"" + OneLine(shown) + "\" " + why};
  };
  if (name.empty())
    return refuse("is empty");
  if (name.find('\0') != std::string_view::npos)
    return refuse("holds a NUL character");
  if (name.find('\\') != std::string_view::npos)
    return refuse("holds a backslash; sub-folders are separated by /");
  if (name.front() == '/')
    return refuse("is an absolute path; names are relative to the models folder");
  size_t start = 0;
  // The <= lets a trailing slash produce one last, empty part: "ships/" splits into "ships" and ""
  // and is refused, as is "a//b".
  while (start <= name.size()) {
    const size_t end = std::min(name.find('/', start), name.size());
    const std::string_view part = name.substr(start, end - start);
    if (part.empty() || part == "." || part == "..")
      return refuse("has a \"" + std::string(part) +
                    "\" part; names stay inside the models folder");
    start = end + 1;
  }
  const std::filesystem::path base =
      contentFolder / "models" / std::filesystem::path(std::string(name));
  std::error_code ec;
  // When both files exist, the .glb is returned.
  for (const char* ext : {".glb", ".gltf"}) {
    std::filesystem::path p = base;
    // Appends instead of replacing an extension, so "tank.v2" looks for "tank.v2.glb" and keeps
    // its dot.
    p += ext;
    // With an error code passed in, a path that cannot be examined counts as absent instead of
    // throwing.
    if (std::filesystem::is_regular_file(p, ec))
      return p;
  }
  return refuse("has no file " + (contentFolder / "models").string() + "/" + shown +
                ".glb or .gltf");
}

}  // namespace kestrel::platform
