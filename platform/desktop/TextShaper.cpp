/*
 * Turns styled text into placed glyphs, and glyphs into grey bitmaps, with FreeType for the fonts,
 * FriBidi for direction and HarfBuzz for shaping. Layout gives each character a level and a face,
 * measures, breaks lines, shapes each line again, places it in the box and caches the result.
 * Faces are opened on demand by role and pixel size, and a placed glyph carries the index of its
 * face, which Rasterize takes back. The calls share one HarfBuzz buffer and the open faces, so
 * they must not overlap.
 */
#include "platform/desktop/TextShaper.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include <fribidi.h>
#include <hb-ft.h>
#include <hb.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace kestrel::platform {

namespace {

// Each bold role must directly follow its regular one, because Layout adds 1 to get from one to
// the other. The values also index the file tables.
enum Role { kLatin, kLatinBold, kArabic, kArabicBold, kRoleCount };

bool IsArabicScript(char32_t c) {
  return (c >= 0x0600 && c <= 0x06FF) || (c >= 0x0750 && c <= 0x077F) ||
         (c >= 0x08A0 && c <= 0x08FF) || (c >= 0xFB50 && c <= 0xFDFF) ||
         (c >= 0xFE70 && c <= 0xFEFF);
}

// Characters that do not decide a font by themselves: spaces, joiners, digits and punctuation. The
// check against 0x80 comes before ispunct, which is undefined for values outside the range of
// unsigned char.
bool IsNeutral(char32_t c) {
  return c == ' ' || c == '\t' || c == 0x200C || c == 0x200D || c == 0x00A0 ||
         (c >= '0' && c <= '9') || (c < 0x80 && std::ispunct(static_cast<int>(c))) ||
         (c >= 0x2000 && c <= 0x206F);
}

struct Char {
  char32_t c;
  int run;    // index into the request's runs
  int index;  // code point index in the whole text
};

}  // namespace

struct TextShaper::Impl {
  struct SizedFace {
    FT_Face face = nullptr;
    hb_font_t* font = nullptr;
    int role = 0;
    int px = 0;
    // Set when there is no bold font file, so Rasterize thickens the regular outlines.
    bool syntheticBold = false;
    float ascender = 0;
    float descender = 0;  // positive, below the baseline
  };

  FT_Library library = nullptr;
  std::filesystem::path files[kRoleCount];
  bool synthetic[kRoleCount] = {false, false, false, false};
  // Entries are added and never removed, so an index stays valid as long as the shaper lives.
  std::vector<SizedFace> faces;
  std::map<std::pair<int, int>, int> byRoleAndSize;
  hb_buffer_t* buffer = nullptr;

  // The order matters: a font holds a reference to its face, and the faces belong to the library,
  // which therefore goes last.
  ~Impl() {
    for (SizedFace& f : faces) {
      if (f.font)
        hb_font_destroy(f.font);
      if (f.face)
        FT_Done_Face(f.face);
    }
    if (buffer)
      hb_buffer_destroy(buffer);
    if (library)
      FT_Done_FreeType(library);
  }

  // -1 when the file cannot be opened (checked once at creation for the default size).
  int Face(int role, int px) {
    // The size is clamped before the key is made, so sizes out of range share one entry: 600 and
    // 512 give the same face.
    px = std::clamp(px, 1, 512);
    auto key = std::make_pair(role, px);
    if (auto it = byRoleAndSize.find(key); it != byRoleAndSize.end())
      return it->second;
    SizedFace f;
    if (FT_New_Face(library, files[role].c_str(), 0, &f.face) != 0)
      return -1;
    FT_Set_Pixel_Sizes(f.face, 0, static_cast<FT_UInt>(px));
    f.font = hb_ft_font_create_referenced(f.face);
    // These are the flags Rasterize loads with, so the advances fit the bitmaps that are drawn.
    hb_ft_font_set_load_flags(f.font, FT_LOAD_DEFAULT | FT_LOAD_NO_HINTING);
    f.role = role;
    f.px = px;
    f.syntheticBold = synthetic[role];
    // FreeType gives metrics in 1/64 pixel, so 1216 means 19 pixels. The descender comes as a
    // negative number and is turned positive.
    f.ascender = static_cast<float>(f.face->size->metrics.ascender) / 64.0f;
    f.descender = -static_cast<float>(f.face->size->metrics.descender) / 64.0f;
    faces.push_back(f);
    const int id = static_cast<int>(faces.size()) - 1;
    byRoleAndSize[key] = id;
    return id;
  }

  // Whether the font of `role` has a glyph for `c` (checked on its 16 px face).
  bool HasGlyph(int role, char32_t c) {
    // Whether a glyph exists does not depend on the size, so one small face per role is enough to
    // ask.
    const int id = Face(role, 16);
    return id >= 0 && FT_Get_Char_Index(faces[id].face, c) != 0;
  }

  struct ShapedRun {
    std::vector<PlacedGlyph> glyphs;  // x relative to the run start
    float width = 0;
  };

  // Shapes text[start, end) with the whole paragraph as context.
  ShapedRun Shape(const std::vector<char32_t>& text, size_t start, size_t end, int face, bool rtl,
                  std::vector<float>* advancesByChar) {
    ShapedRun out;
    // A face that could not be opened gives an empty run of width 0.
    if (face < 0 || start >= end)
      return out;
    const SizedFace& f = faces[face];
    hb_buffer_clear_contents(buffer);
    // Passing the neighbours of the item as context lets Arabic letters at its edges take their
    // joined forms. Clusters come back as indexes into the whole paragraph.
    hb_buffer_add_utf32(buffer, reinterpret_cast<const uint32_t*>(text.data()),
                        static_cast<int>(text.size()), static_cast<unsigned>(start),
                        static_cast<int>(end - start));
    // HarfBuzz returns right-to-left glyphs already in visual order, so the pen below moves
    // rightwards in both directions.
    hb_buffer_set_direction(buffer, rtl ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    const bool arabic = f.role == kArabic || f.role == kArabicBold;
    hb_buffer_set_script(buffer, arabic ? HB_SCRIPT_ARABIC : HB_SCRIPT_LATIN);
    hb_buffer_set_language(buffer, hb_language_from_string(arabic ? "fa" : "en", -1));
    hb_shape(f.font, buffer, nullptr, 0);
    unsigned count = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, &count);
    float x = 0;
    for (unsigned i = 0; i < count; ++i) {
      PlacedGlyph g;
      g.face = face;
      g.glyph = info[i].codepoint;
      // HarfBuzz offsets grow upwards while layout positions grow downwards, hence the minus sign.
      g.position = {x + pos[i].x_offset / 64.0f, -pos[i].y_offset / 64.0f};
      g.charIndex = static_cast<int>(info[i].cluster);  // paragraph index until mapped
      const float advance = pos[i].x_advance / 64.0f;
      x += advance;
      // A ligature puts its whole advance on its first character: if characters 3 and 4 merge into
      // a glyph 10 pixels wide, 3 gets 10 and 4 stays 0.
      if (advancesByChar && info[i].cluster < advancesByChar->size())
        (*advancesByChar)[info[i].cluster] += advance;
      out.glyphs.push_back(g);
    }
    out.width = x;
    return out;
  }
};

TextShaper::TextShaper(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
TextShaper::~TextShaper() = default;

Result<std::unique_ptr<TextShaper>> TextShaper::Create(const FontSet& fonts) {
  auto impl = std::make_unique<Impl>();
  if (FT_Init_FreeType(&impl->library) != 0)
    return Error{"desktop text: FreeType did not start"};
  impl->files[kLatin] = fonts.latin;
  // Without a bold file the regular one is opened in its place and marked for artificial
  // thickening.
  impl->files[kLatinBold] = fonts.latinBold.empty() ? fonts.latin : fonts.latinBold;
  impl->synthetic[kLatinBold] = fonts.latinBold.empty();
  impl->files[kArabic] = fonts.arabic;
  impl->files[kArabicBold] = fonts.arabicBold.empty() ? fonts.arabic : fonts.arabicBold;
  impl->synthetic[kArabicBold] = fonts.arabicBold.empty();
  impl->buffer = hb_buffer_create();
  // Opening all four roles here makes a bad font path fail at creation instead of while drawing.
  for (int role = 0; role < kRoleCount; ++role) {
    if (impl->Face(role, 16) < 0)
      return Error{"desktop text: cannot open font file " + impl->files[role].string()};
  }
  return std::unique_ptr<TextShaper>(new TextShaper(std::move(impl)));
}

// Takes the taller of the Latin and Arabic regular faces, so the height of a line does not depend
// on which script it holds. The factor 1.2 stands in when neither face opens.
float TextShaper::LineHeight(float pixelSize) {
  const int px = static_cast<int>(std::lround(pixelSize));
  float h = 0;
  for (int role : {kLatin, kArabic}) {
    const int id = impl_->Face(role, px);
    if (id >= 0)
      h = std::max(h, impl_->faces[id].ascender + impl_->faces[id].descender);
  }
  return h > 0 ? h : pixelSize * 1.2f;
}

// Returns a reference into the cache, which a later call may evict, so it should not be kept
// across calls.
const TextLayout& TextShaper::Layout(const TextLayoutRequest& rq) {
  // The cache key holds everything the result depends on.
  std::string key;
  key.reserve(64);
  auto addNumber = [&](float v) { key.append(reinterpret_cast<const char*>(&v), sizeof v); };
  for (const TextRun& r : rq.runs) {
    key += r.text;
    key.push_back('\x01');
    // The flag byte tells which optional values follow, so a run with a size cannot share a key
    // with one that has none.
    key.push_back(static_cast<char>((r.bold ? 1 : 0) | (r.italic ? 2 : 0) | (r.color ? 4 : 0) |
                                    (r.size ? 8 : 0)));
    if (r.color)
      for (int i = 0; i < 4; ++i) addNumber((*r.color)[i]);
    if (r.size)
      addNumber(*r.size);
  }
  key.push_back('\x02');
  addNumber(rq.pixelSize);
  addNumber(rq.maxWidth);
  addNumber(rq.lineSpacing);
  // The box is part of the key because the cached positions already include the alignment within
  // it.
  addNumber(rq.box.x);
  addNumber(rq.box.y);
  key.push_back(static_cast<char>(rq.style));
  key.push_back(static_cast<char>(rq.alignment));
  key.push_back(rq.rightToLeft ? 'r' : 'l');
  if (auto it = cache_.find(key); it != cache_.end()) {
    // Marking the entry as used this frame protects it from the eviction below.
    it->second.lastUsed = frame_;
    return it->second.layout;
  }
  if (cache_.size() >= 1024) {
    // Forget the layouts not drawn for the longest time.
    std::vector<std::pair<int64_t, std::string>> ages;
    for (const auto& [k, e] : cache_) ages.emplace_back(e.lastUsed, k);
    std::sort(ages.begin(), ages.end());
    // Dropping half at once, 512 of 1024 entries, keeps the sort from running on each new text.
    for (size_t i = 0; i < ages.size() / 2; ++i) cache_.erase(ages[i].second);
  }

  TextLayout layout;
  // Sizes below one pixel are raised to 1 so that a face can be opened.
  const float base = std::max(1.0f, rq.pixelSize);
  const bool styleBold = rq.style == FontStyle::Bold || rq.style == FontStyle::BoldItalic;
  const bool styleItalic = rq.style == FontStyle::Italic || rq.style == FontStyle::BoldItalic;

  // Split into paragraphs of characters, each remembering its run.
  std::vector<std::vector<Char>> paragraphs(1);
  float largest = base;
  int charIndex = 0;
  for (size_t r = 0; r < rq.runs.size(); ++r) {
    // The largest run sets one line height and ascender for the whole text, so a single big word
    // spaces out all lines.
    if (rq.runs[r].size)
      largest = std::max(largest, *rq.runs[r].size * base / std::max(1.0f, rq.pixelSize));
    for (char32_t c : DecodeUtf8(rq.runs[r].text)) {
      // Line breaks count too, so indexes match the decoded text: in "a\nb" the b has index 2
      // although it is first in its paragraph.
      const int index = charIndex++;
      if (c == '\n') {
        paragraphs.emplace_back();
        continue;
      }
      if (c == '\r')
        continue;
      paragraphs.back().push_back({c, static_cast<int>(r), index});
    }
  }
  const float ascender = [&] {
    float a = 0;
    for (int role : {kLatin, kArabic}) {
      const int id = impl_->Face(role, static_cast<int>(std::lround(largest)));
      if (id >= 0)
        a = std::max(a, impl_->faces[id].ascender);
    }
    return a > 0 ? a : largest * 0.9f;
  }();
  const float lineHeight = LineHeight(largest);

  struct Line {
    std::vector<PlacedGlyph> glyphs;
    float width = 0;
  };
  std::vector<Line> lines;

  for (const std::vector<Char>& para : paragraphs) {
    const size_t n = para.size();
    // A blank line has no glyphs but still takes up its height.
    if (n == 0) {
      lines.emplace_back();
      continue;
    }
    std::vector<char32_t> text(n);
    for (size_t i = 0; i < n; ++i) text[i] = para[i].c;

    // Directions.
    std::vector<FriBidiCharType> types(n);
    std::vector<FriBidiBracketType> brackets(n);
    std::vector<FriBidiLevel> levels(n, 0);
    fribidi_get_bidi_types(reinterpret_cast<const FriBidiChar*>(text.data()),
                           static_cast<FriBidiStrIndex>(n), types.data());
    // The bracket lookup reads the types found just above, so the two calls cannot change places.
    fribidi_get_bracket_types(reinterpret_cast<const FriBidiChar*>(text.data()),
                              static_cast<FriBidiStrIndex>(n), types.data(), brackets.data());
    FriBidiParType dir = rq.rightToLeft ? FRIBIDI_PAR_RTL : FRIBIDI_PAR_LTR;
    // Zero means failure, and the paragraph then gets a single level from the requested direction.
    // Odd levels run right to left, even ones left to right.
    if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(),
                                            static_cast<FriBidiStrIndex>(n), &dir,
                                            levels.data()) == 0)
      std::fill(levels.begin(), levels.end(), static_cast<FriBidiLevel>(rq.rightToLeft ? 1 : 0));

    // Fonts: by script, neutrals joining their neighbours so a Persian phrase with spaces and
    // digits stays one stretch.
    std::vector<int> role(n, -1);
    int last = -1;
    for (size_t i = 0; i < n; ++i) {
      if (!IsNeutral(text[i]))
        last = IsArabicScript(text[i]) ? kArabic : kLatin;
      // Neutrals take the font of the last strong character before them. Those at the start of a
      // paragraph stay at -1 for the next pass.
      role[i] = IsNeutral(text[i]) ? last : (IsArabicScript(text[i]) ? kArabic : kLatin);
    }
    int next = rq.rightToLeft ? kArabic : kLatin;
    // Walking backwards gives leading neutrals the font of the first strong character after them.
    // Text without any strong character, such as "123", takes the font of the paragraph direction.
    for (size_t i = n; i-- > 0;) {
      if (role[i] < 0)
        role[i] = next;
      else
        next = role[i];
    }
    // A character the chosen font lacks (a dash in the Arabic font) comes from the other one.
    for (size_t i = 0; i < n; ++i) {
      // Spaces stay with their stretch, since moving one to the other font would split the item.
      if (text[i] == ' ' || impl_->HasGlyph(role[i], text[i]))
        continue;
      const int other = role[i] == kArabic ? kLatin : kArabic;
      // If neither font has the character, it keeps its role and is drawn as that font's missing
      // glyph.
      if (impl_->HasGlyph(other, text[i]))
        role[i] = other;
    }
    // The face of each character (bold and size from its run).
    std::vector<int> face(n);
    std::vector<bool> italic(n);
    for (size_t i = 0; i < n; ++i) {
      const TextRun& run = rq.runs[para[i].run];
      const bool bold = styleBold || run.bold;
      const float size = run.size ? *run.size * base / std::max(1.0f, rq.pixelSize) : base;
      face[i] = impl_->Face(role[i] + (bold ? 1 : 0), static_cast<int>(std::lround(size)));
      italic[i] = styleItalic || run.italic;
    }
    // Characters are shaped together while level, face and run agree. The run counts as well
    // because colour and slant are taken from it for the whole segment.
    auto sameItem = [&](size_t a, size_t b) {
      return levels[a] == levels[b] && face[a] == face[b] && para[a].run == para[b].run;
    };

    // Advances per character, from shaping each item in logical order.
    std::vector<float> advance(n, 0.0f);
    for (size_t s = 0; s < n;) {
      size_t e = s + 1;
      while (e < n && sameItem(s, e)) ++e;
      impl_->Shape(text, s, e, face[s], (levels[s] & 1) != 0, &advance);
      s = e;
    }

    // Greedy line breaks at spaces; a word longer than the line breaks where it must.
    std::vector<std::pair<size_t, size_t>> ranges;
    // No limit means one line per paragraph.
    if (rq.maxWidth <= 0) {
      ranges.emplace_back(0, n);
    } else {
      size_t start = 0;
      while (start < n) {
        float w = 0;
        size_t i = start, lastBreak = std::string::npos;
        while (i < n) {
          if (text[i] == ' ')
            lastBreak = i;
          // The first character is accepted even if it is too wide, so each line takes at least
          // one and the loop ends. Spaces may hang over the limit because they are trimmed later.
          if (w + advance[i] > rq.maxWidth && i > start && text[i] != ' ')
            break;
          w += advance[i];
          ++i;
        }
        size_t end = i;
        // Goes back to just after the last space. With characters 10 pixels wide and a limit of
        // 45, "aa bb cc" overflows at the second b, returns to the first space and ends up as
        // three lines.
        if (i < n && lastBreak != std::string::npos && lastBreak > start)
          end = lastBreak + 1;
        ranges.emplace_back(start, end);
        start = end;
      }
    }

    for (auto [ls, le] : ranges) {
      // Spaces at the end are left out, so they do not shift centred or right-aligned lines.
      size_t trimmed = le;
      while (trimmed > ls && text[trimmed - 1] == ' ') --trimmed;
      // Items of the line, shaped, then put in visual order by their levels.
      struct Segment {
        Impl::ShapedRun shaped;
        FriBidiLevel level;
        bool italic;
        int run;
      };
      std::vector<Segment> segments;
      FriBidiLevel maxLevel = 0, minOdd = 127;
      for (size_t s = ls; s < trimmed;) {
        size_t e = s + 1;
        while (e < trimmed && sameItem(s, e)) ++e;
        // A line break can cut an item in two, so the pieces are shaped again, this time for their
        // glyphs.
        Segment seg{impl_->Shape(text, s, e, face[s], (levels[s] & 1) != 0, nullptr), levels[s],
                    italic[s], para[s].run};
        maxLevel = std::max(maxLevel, levels[s]);
        if (levels[s] & 1)
          minOdd = std::min(minOdd, levels[s]);
        segments.push_back(std::move(seg));
        s = e;
      }
      // Reverses each stretch at or above a level, from the highest level down to the lowest odd
      // one. Segments A B C D E with levels 0 1 2 1 0 become A D C B E. Without an odd level,
      // minOdd stays 127 and nothing moves.
      for (FriBidiLevel lv = maxLevel; lv >= minOdd && lv > 0; --lv) {
        for (size_t i = 0; i < segments.size();) {
          if (segments[i].level < lv) {
            ++i;
            continue;
          }
          size_t j = i;
          while (j < segments.size() && segments[j].level >= lv) ++j;
          std::reverse(segments.begin() + static_cast<long>(i),
                       segments.begin() + static_cast<long>(j));
          i = j;
        }
      }
      Line line;
      for (const Segment& seg : segments) {
        const TextRun& run = rq.runs[seg.run];
        for (PlacedGlyph g : seg.shaped.glyphs) {
          g.position.x += line.width;
          // Shape left a paragraph index here, which now becomes an index into the whole text.
          g.charIndex = para[std::min<size_t>(static_cast<size_t>(g.charIndex), n - 1)].index;
          g.color = run.color;
          g.italic = seg.italic;
          line.glyphs.push_back(g);
        }
        line.width += seg.shaped.width;
      }
      lines.push_back(std::move(line));
    }
  }

  // Place the lines in the box.
  const float totalHeight =
      lineHeight + (lines.size() > 1 ? (lines.size() - 1) * lineHeight * rq.lineSpacing : 0.0f);
  float widest = 0;
  for (const Line& l : lines) widest = std::max(widest, l.width);
  // A box side that is not set shrinks to the text, so alignment has no effect along it.
  const glm::vec2 box{rq.box.x > 0 ? rq.box.x : widest, rq.box.y > 0 ? rq.box.y : totalHeight};
  const glm::vec2 align = AnchorFraction(rq.alignment);
  // A fraction of 1 starts at the top edge and 0 ends at the bottom one. Text 40 high in a box of
  // 100 starts at 30 for a fraction of 0.5.
  const float top = (box.y - totalHeight) * (1.0f - align.y);
  for (size_t i = 0; i < lines.size(); ++i) {
    const float x0 = (box.x - lines[i].width) * align.x;
    // Positions are baselines, so the first line starts one ascender below the top of the block.
    const float baseline = top + ascender + i * lineHeight * rq.lineSpacing;
    for (PlacedGlyph g : lines[i].glyphs) {
      g.position += glm::vec2(x0, baseline);
      layout.glyphs.push_back(g);
    }
    layout.lineWidths.push_back(lines[i].width);
  }
  // The reported size is that of the text itself, even when a larger box was given.
  layout.size = {widest, totalHeight};
  auto [it, inserted] = cache_.emplace(std::move(key), CacheEntry{std::move(layout), frame_});
  return it->second.layout;
}

GlyphBitmap TextShaper::Rasterize(int faceId, uint32_t glyph, bool italic) {
  GlyphBitmap out;
  // An unknown face gives an empty bitmap instead of an error.
  if (faceId < 0 || faceId >= static_cast<int>(impl_->faces.size()))
    return out;
  const Impl::SizedFace& f = impl_->faces[faceId];
  if (italic) {
    // The values are 16.16 fixed point, so 0x3333 is 0.2 and a point 10 pixels above the baseline
    // moves 2 to the right.
    FT_Matrix shear{0x10000, 0x3333, 0, 0x10000};  // about 11 degrees
    FT_Set_Transform(f.face, &shear, nullptr);
  }
  const bool loaded = FT_Load_Glyph(f.face, glyph, FT_LOAD_DEFAULT | FT_LOAD_NO_HINTING) == 0;
  // The face is shared with upright glyphs and with shaping, so the slant is removed before the
  // failure check can return.
  if (italic)
    FT_Set_Transform(f.face, nullptr, nullptr);
  if (!loaded)
    return out;
  FT_GlyphSlot slot = f.face->glyph;
  // The strength is in 1/64 pixel and grows with the size: 1.5 pixels at 48 px, and never less
  // than half a pixel, which is what 16 px gets.
  if (f.syntheticBold && slot->format == FT_GLYPH_FORMAT_OUTLINE)
    FT_Outline_Embolden(&slot->outline, std::max<FT_Pos>(32, f.px * 2));
  if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0)
    return out;
  const FT_Bitmap& bm = slot->bitmap;
  out.width = static_cast<int>(bm.width);
  out.height = static_cast<int>(bm.rows);
  out.left = slot->bitmap_left;
  out.top = slot->bitmap_top;
  out.pixels.resize(static_cast<size_t>(out.width) * out.height);
  for (int y = 0; y < out.height; ++y) {
    // FreeType may pad its rows, so they are copied one at a time into the tightly packed result.
    const uint8_t* row = bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch;
    std::memcpy(out.pixels.data() + static_cast<size_t>(y) * out.width, row,
                static_cast<size_t>(out.width));
  }
  return out;
}

// Goes through Layout, so the result is cached and is the width of the widest line if the text has
// breaks.
float TextShaper::ShapedWidth(std::string_view text, float pixelSize) {
  TextLayoutRequest rq;
  rq.runs.resize(1);
  rq.runs[0].text = std::string(text);
  rq.pixelSize = pixelSize;
  rq.rightToLeft = IsRightToLeftText(text);
  return Layout(rq).size.x;
}

// Shapes each character alone, so joining, ligatures and kerning have no effect on the sum.
// Comparing it with ShapedWidth shows how much shaping changes the text.
float TextShaper::IsolatedWidth(std::string_view text, float pixelSize) {
  float sum = 0;
  for (char32_t c : DecodeUtf8(text)) {
    std::string one;
    AppendUtf8(one, c);
    sum += ShapedWidth(one, pixelSize);
  }
  return sum;
}

std::vector<uint32_t> TextShaper::ShapedGlyphs(std::string_view text, float pixelSize) {
  TextLayoutRequest rq;
  rq.runs.resize(1);
  rq.runs[0].text = std::string(text);
  rq.pixelSize = pixelSize;
  rq.rightToLeft = IsRightToLeftText(text);
  std::vector<uint32_t> ids;
  // The glyphs come in visual order, so those of an Arabic word start with its last letter.
  for (const PlacedGlyph& g : Layout(rq).glyphs) ids.push_back(g.glyph);
  return ids;
}

}  // namespace kestrel::platform
