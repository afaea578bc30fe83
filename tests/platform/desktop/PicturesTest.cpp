// Pictures without a display: PNG decoding of committed and damaged files, and the sprite
// library's names, borders and once-only warnings.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/base/Log.h"
#include "platform/desktop/ImageGeometry.h"
#include "platform/desktop/PngImage.h"
#include "platform/desktop/PngWriter.h"
#include "platform/desktop/SpriteLibrary.h"

namespace kestrel::platform {
namespace {

// Fixed at compile time from the source directory, so the tests that read it depend on star.png,
// PortraitOperator.png and the bordered sprites staying in content/images.
const std::filesystem::path kImages = std::filesystem::path(KESTREL_SOURCE_DIR) / "content/images";

// A file that cannot be opened gives an empty vector, not an error, so the caller must check the
// size. Binary mode keeps line-end bytes as they are, which a PNG needs.
std::vector<uint8_t> ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Owns a folder for the length of one test: leftovers of the same name go first, and the
// destructor removes everything. Declare it before a SpriteLibrary that reads from it, since
// pictures are only opened on Find.
struct TempFolder {
  std::filesystem::path path;
  TempFolder() {
    path =
        std::filesystem::temp_directory_path() /
        ("kestrel_pictures_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
         "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
  }
  ~TempFolder() { std::filesystem::remove_all(path); }
  // Creates the parent folders too, so a name such as "ui/dot.png" works in an empty folder.
  void Write(const std::string& name, const std::string& bytes) const {
    std::filesystem::create_directories((path / name).parent_path());
    std::ofstream(path / name, std::ios::binary) << bytes;
  }
};

TEST(PngDecode, CommittedStarIsOpaqueInTheMiddleAndClearInTheCorner) {
  Result<PngImage> star = LoadPngFile(kImages / "star.png");
  ASSERT_TRUE(star) << star.error().message;
  ASSERT_EQ(star->width, 64);
  ASSERT_EQ(star->height, 64);
  // Must hold before at() is used: it indexes without a bounds check, so at(32, 40, 3) reads byte
  // (40 * 64 + 32) * 4 + 3 = 10371 of 16384.
  ASSERT_EQ(star->rgba.size(), 64u * 64u * 4u);
  auto at = [&](int x, int y, int c) { return star->rgba[(y * 64 + x) * 4 + c]; };
  EXPECT_EQ(at(32, 40, 3), 255);
  EXPECT_GT(at(32, 40, 0), 200);
  EXPECT_EQ(at(1, 1, 3), 0);
  EXPECT_EQ(at(62, 62, 3), 0);
}

// Twelve RGB bytes must come back as sixteen, with alpha 255 added after each pixel. The four
// pixels all differ, so a swapped row, column or channel would show.
TEST(PngDecode, RgbPicturesComeOutAsOpaqueRgbaWithRowsTopFirst) {
  const uint8_t pixels[2 * 2 * 3] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 10, 20, 30};
  const std::string png = EncodePng(pixels, 2, 2, 3);
  Result<PngImage> image =
      DecodePng(reinterpret_cast<const uint8_t*>(png.data()), png.size(), "rgb.png");
  ASSERT_TRUE(image) << image.error().message;
  EXPECT_EQ(image->rgba, (std::vector<uint8_t>{255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 10,
                                               20, 30, 255}));
}

TEST(PngDecode, DamagedBytesGiveOneLineNamingTheFileAndTheFault) {
  const std::vector<uint8_t> good = ReadBytes(kImages / "PortraitOperator.png");
  // The cuts below need this length: half of more than 200 bytes still holds the 8-byte signature
  // and the whole 25-byte header chunk, so that case fails in the data and not in the header.
  ASSERT_GT(good.size(), 200u);
  // Bytes 16 to 19 of a PNG hold the width, highest byte first. Setting the upper two to 0x0010
  // makes it at least 1,048,576, whatever the lower two hold. The header's checksum is not
  // updated, so the test also requires the size to be judged before a checksum fault is reported.
  std::vector<uint8_t> huge = good;
  // The width in the header: 0x00100000 pixels.
  huge[16] = 0x00;
  huge[17] = 0x10;
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* fault;
  } cases[] = {
      {"zero size", {}, "empty file"},
      {"not a PNG", {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0, 0, 0}, "not a PNG"},
      {"signature only", std::vector<uint8_t>(good.begin(), good.begin() + 8),
       "damaged PNG header"},
      {"truncated header", std::vector<uint8_t>(good.begin(), good.begin() + 20),
       "damaged PNG header"},
      {"truncated data", std::vector<uint8_t>(good.begin(), good.begin() + good.size() / 2),
       "truncated or damaged"},
      {"huge", huge, "at most 4096"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The name is only a label for the message; no such file is read. For the zero-size case
    // data() may be null, so the length has to be checked before the first byte.
    Result<PngImage> image = DecodePng(c.bytes.data(), c.bytes.size(), "art/broken.png");
    ASSERT_FALSE(image);
    const std::string& message = image.error().message;
    // rfind with position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(message.rfind("art/broken.png: ", 0), 0u) << message;
    EXPECT_NE(message.find(c.fault), std::string::npos) << c.what << ": " << message;
    EXPECT_EQ(message.find('\n'), std::string::npos) << message;
  }
  Result<PngImage> missing = LoadPngFile(kImages / "no_such_picture.png");
  ASSERT_FALSE(missing);
  EXPECT_NE(missing.error().message.find("no_such_picture.png: cannot open"), std::string::npos);
}

// CheckName returns an empty string for an accepted name. The embedded zero needs the explicit
// length 5: a plain literal would stop at "st" and no longer test a zero byte.
TEST(SpriteNames, OnlyRelativeNamesInsideTheFolderAreAccepted) {
  const struct {
    std::string name;
    bool ok;
  } cases[] = {
      {"star", true},
      {"hud/btn_fire", true},
      {"Portrait Operator", true},
      {"", false},
      {"../secret", false},
      {"hud/../../x", false},
      {"/etc/passwd", false},
      {"a//b", false},
      {"./star", false},
      {"hud\\fire", false},
      {std::string("st\0ar", 5), false},
  };
  for (const auto& c : cases) EXPECT_EQ(SpriteLibrary::CheckName(c.name).empty(), c.ok) << c.name;
  EXPECT_EQ(SpriteLibrary::PathFor("/content/images", "hud/btn_fire"),
            std::filesystem::path("/content/images/hud/btn_fire.png"));
}

TEST(SpriteLibrary, LoadsEachFileOnceAndWarnsOncePerBadSprite) {
  TempFolder folder;
  const uint8_t pixel[4] = {1, 2, 3, 4};
  folder.Write("ui/dot.png", EncodePng(pixel, 1, 1, 4));
  folder.Write("broken.png", "\x89PNG\r\n\x1a\n garbage");
  SpriteLibrary library;
  EXPECT_TRUE(library.Open(folder.path).empty());
  // Starts after Open, so the counts below come from Find alone.
  LogCapture log;
  const Sprite* dot = library.Find("ui/dot");
  ASSERT_NE(dot, nullptr);
  EXPECT_EQ(dot->image.rgba, (std::vector<uint8_t>{1, 2, 3, 4}));
  // The same pointer, not just equal pixels, shows that the second lookup reuses the loaded
  // sprite.
  EXPECT_EQ(library.Find("ui/dot"), dot);
  // Nine failing lookups of three names must leave three warnings, so a failure has to be
  // remembered as well as a success.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(library.Find("broken"), nullptr);
    EXPECT_EQ(library.Find("absent"), nullptr);
    EXPECT_EQ(library.Find("../escape"), nullptr);
  }
  EXPECT_EQ(log.Count(LogLevel::Warning), 3);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "broken.png: damaged PNG header"));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "absent.png: cannot open"));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "\"../escape\" not drawn: sprite name leaves"));

  // A name from outside may be long and hold control characters: the line stays short and
  // printable.
  log.Clear();
  // The name is 509 characters long and starts with an escape character, so both checks below fail
  // if it is logged as given.
  EXPECT_EQ(library.Find("\x1b[2J" + std::string(500, 'x') + "/../y"), nullptr);
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_LT(log.lines()[0].text.size(), 200u);
  EXPECT_EQ(log.lines()[0].text.find('\x1b'), std::string::npos);
}

// Faults in images.json itself are reported by Open, while a border too big for its picture shows
// up only on Find, when the size is known. "frame" fits its 8x8 picture: 1 + 3 across and 2 + 2
// down. "tiny" needs 2 + 2 across a picture 2 wide, so it loses its border but is still returned.
TEST(SpriteLibrary, BordersComeFromImagesJsonAndAreCheckedAgainstThePicture) {
  TempFolder folder;
  std::vector<uint8_t> pixels(8 * 8 * 4, 255);
  folder.Write("frame.png", EncodePng(pixels.data(), 8, 8, 4));
  folder.Write("tiny.png", EncodePng(pixels.data(), 2, 2, 4));
  folder.Write("images.json",
               R"({"borders": {"frame": [1, 2, 3, 2], "tiny": [2, 0, 2, 0], "bad": [1, -1, 2],
                   "../up": [1, 1, 1, 1]}})");
  SpriteLibrary library;
  const ContentErrors errors = library.Open(folder.path);
  ASSERT_EQ(errors.size(), 2u);
  for (const ContentError& e : errors) EXPECT_NE(e.file.find("images.json"), std::string::npos);
  EXPECT_EQ(errors[0].jsonPath, "borders.bad");
  // The path is "borders." followed by the key "../up", hence the three dots.
  EXPECT_EQ(errors[1].jsonPath, "borders.../up");
  const Sprite* frame = library.Find("frame");
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->border, (std::array<int, 4>{1, 2, 3, 2}));
  LogCapture log;
  const Sprite* tiny = library.Find("tiny");
  ASSERT_NE(tiny, nullptr);
  EXPECT_FALSE(tiny->border.has_value());
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "border is larger than the 2x2 picture"));

  // JSON cut off in the middle must come back as one error entry, not as an exception.
  ContentErrors syntax;
  SpriteLibrary::ParseBorders("images.json", "{\"borders\": [", syntax);
  ASSERT_EQ(syntax.size(), 1u);
  EXPECT_EQ(syntax[0].file, "images.json");
}

TEST(SpriteLibrary, ShippedBordersLoadAndFitTheirPictures) {
  SpriteLibrary library;
  const ContentErrors errors = library.Open(kImages);
  // ADD_FAILURE does not stop the test, so every faulty entry is listed in one run.
  for (const ContentError& e : errors) ADD_FAILURE() << e.ToString();
  LogCapture log;
  for (const char* name : {"card_frame", "panel", "hpbar_back"}) {
    const Sprite* s = library.Find(name);
    ASSERT_NE(s, nullptr) << name;
    EXPECT_TRUE(s->border.has_value()) << name;
  }
  EXPECT_EQ(log.Count(LogLevel::Warning), 0);
}

// The local bounds of the triangles an image draws, and their texture bounds.
struct Bounds {
  // Starts inside out so that the first vertex sets both ends. With no vertices hi stays below lo.
  glm::vec2 lo{1e9f}, hi{-1e9f}, uvLo{1e9f}, uvHi{-1e9f};
};
Bounds BoundsOf(const std::vector<ImageVertex>& v) {
  Bounds b;
  for (const ImageVertex& p : v) {
    b.lo = glm::min(b.lo, p.pos);
    b.hi = glm::max(b.hi, p.pos);
    b.uvLo = glm::min(b.uvLo, p.uv);
    b.uvHi = glm::max(b.uvHi, p.uv);
  }
  return b;
}

// 40 / 16 = 2.5 and 20 / 16 = 1.25, so 3 x 2 tiles of 6 vertices each make 36.
TEST(ImageGeometry, TiledRepeatsThePictureAtItsPixelSizeAndCutsTheLastTiles) {
  Image image;
  image.type = ImageType::Tiled;
  const SpriteShape tile{{16, 16}, std::nullopt};
  std::vector<ImageVertex> v;
  BuildImageGeometry(image, Rect{0, 0, 40, 20}, &tile, v);
  // 3 x 2 tiles, the right column half a tile wide and the top row a quarter tall.
  ASSERT_EQ(v.size(), 6u * 6u);
  const Bounds b = BoundsOf(v);
  EXPECT_EQ(b.lo, glm::vec2(0, 0));
  EXPECT_EQ(b.hi, glm::vec2(40, 20));
  // The largest x + y picks the top-right vertex, at (40, 20). Its tile is cut to 8 of 16 units
  // across, so u is 0.5. It is cut to 4 of 16 upwards, and v runs down from the picture's top, so
  // v is 1 - 0.25 = 0.75.
  const ImageVertex& corner = *std::max_element(
      v.begin(), v.end(), [](auto& a, auto& c) { return a.pos.x + a.pos.y < c.pos.x + c.pos.y; });
  EXPECT_FLOAT_EQ(corner.uv.x, 0.5f);
  EXPECT_FLOAT_EQ(corner.uv.y, 0.75f);

  // A one-pixel sprite over a large panel stays within the tile limit.
  const SpriteShape dot{{1, 1}, std::nullopt};
  v.clear();
  // At its own pixel size this sprite would need 2,000,000 tiles. The limit must not leave part of
  // the rectangle bare, which the bounds check confirms.
  BuildImageGeometry(image, Rect{0, 0, 2000, 1000}, &dot, v);
  EXPECT_LE(v.size(), 6u * kMaxImageTiles);
  EXPECT_EQ(BoundsOf(v).hi, glm::vec2(2000, 1000));
}

// The side borders want 8 + 8 units of a width of 8, so each shrinks to 4 and the middle column
// has no width. The height of 100 has room for 4 + 12.
TEST(ImageGeometry, SlicedBordersShrinkTogetherInARectangleTooSmallForThem) {
  Image image;
  image.type = ImageType::Sliced;
  const SpriteShape frame{{32, 32}, std::array<int, 4>{8, 4, 8, 12}};
  std::vector<ImageVertex> v;
  BuildImageGeometry(image, Rect{0, 0, 8, 100}, &frame, v);
  // Left and right borders share the 8 units evenly; nothing is drawn inverted.
  for (size_t i = 0; i < v.size(); i += 3) {
    // The cross product is positive for a counter-clockwise triangle and zero for one without
    // area, so collapsed cells pass and flipped ones fail.
    const glm::vec2 a = v[i + 1].pos - v[i].pos, c = v[i + 2].pos - v[i].pos;
    EXPECT_GE(a.x * c.y - a.y * c.x, 0.0f);
  }
  const Bounds b = BoundsOf(v);
  EXPECT_EQ(b.hi, glm::vec2(8, 100));
  // With both borders meeting at x = 4, no vertex may lie between there and the right edge at 8.
  bool middleColumn = false;
  for (const ImageVertex& p : v)
    middleColumn = middleColumn || (p.pos.x > 4.01f && p.pos.x < 7.99f);
  EXPECT_FALSE(middleColumn);

  // No border: drawn simple.
  const SpriteShape plain{{32, 32}, std::nullopt};
  v.clear();
  BuildImageGeometry(image, Rect{0, 0, 50, 50}, &plain, v);
  // One quad, where a sliced image would have up to nine.
  EXPECT_EQ(v.size(), 6u);
}

// The 64x32 sprite is scaled by 100 / 64 to 100x50, which leaves 25 units free above and below: y
// runs from -25 to 25.
TEST(ImageGeometry, PreserveAspectCentresTheSpriteInsideTheRectangle) {
  Image image;
  image.preserveAspect = true;
  const SpriteShape wide{{64, 32}, std::nullopt};
  std::vector<ImageVertex> v;
  BuildImageGeometry(image, Rect{-50, -50, 100, 100}, &wide, v);
  Bounds b = BoundsOf(v);
  EXPECT_EQ(b.lo, glm::vec2(-50, -25));
  EXPECT_EQ(b.hi, glm::vec2(50, 25));
  // Without a sprite there is no aspect to keep.
  v.clear();
  BuildImageGeometry(image, Rect{-50, -50, 100, 100}, nullptr, v);
  b = BoundsOf(v);
  EXPECT_EQ(b.lo, glm::vec2(-50, -50));
}

}  // namespace
}  // namespace kestrel::platform
