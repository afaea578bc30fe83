/*
 * Draws win rate against gun set as a line chart with a line per level, once as SVG text and once
 * as RGB pixels. Both versions walk the report by level index and gun set index, and share the
 * margins, the palette and the geometry that turns a set index and a rate into image coordinates,
 * so their lines land in the same places. The pixel version brings its own small rasteriser: lines
 * and text are broken into filled rectangles, which end in one clipped pixel write. Later levels
 * are painted over earlier ones.
 */
#include "sim/BalanceChart.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace kestrel {

namespace {

// The margins leave a plot area of 800 - 70 - 150 = 580 by 480 - 30 - 60 = 390 pixels.
constexpr int kWidth = 800;
constexpr int kHeight = 480;
constexpr int kLeft = 70;
constexpr int kRight = 150;  // room for the legend
constexpr int kTop = 30;
constexpr int kBottom = 60;

constexpr uint32_t kPalette[10] = {0x1f77b4, 0xff7f0e, 0x2ca02c, 0xd62728, 0x9467bd,
                                   0x8c564b, 0xe377c2, 0x7f7f7f, 0xbcbd22, 0x17becf};

// Colours repeat after ten levels: index 10 gets the same blue as index 0.
uint32_t LevelColour(size_t index) {
  return kPalette[index % 10];
}

struct Geometry {
  size_t sets;
  // Spreads the sets from the left edge of the plot to the right: three sets land at 70, 360 and
  // 650. A single set goes to the middle, 360, and the same branch keeps `sets - 1` from being
  // zero or wrapping round.
  double X(size_t set) const {
    const double plot = kWidth - kLeft - kRight;
    return sets <= 1 ? kLeft + plot / 2 : kLeft + plot * static_cast<double>(set) / (sets - 1);
  }
  // Image rows grow downwards, so the rate is flipped: 1.0 gives 30, 0.5 gives 225 and 0.0 gives
  // 420.
  static double Y(double rate) { return kTop + (kHeight - kTop - kBottom) * (1.0 - rate); }
  // Levels with the same win rates would hide one another: each line sits a little apart.
  size_t lines;
  // Shifts are two pixels a line, centred on the true height: with three lines they are -2, 0 and
  // +2. `lines` must be at least 1, because `lines - 1` is unsigned; both callers clamp it.
  double Y(double rate, size_t line) const {
    return Y(rate) + 2.0 * (static_cast<double>(line) - 0.5 * static_cast<double>(lines - 1));
  }
};

std::string GunsLabel(const GunSet& g) {
  return std::to_string(g[0]) + "," + std::to_string(g[1]) + "," + std::to_string(g[2]);
}

// The buffer holds exactly "#", six digits and the terminator, so the colour must stay within 24
// bits. Leading zeros are kept, as in "#00ff00".
std::string Hex(uint32_t colour) {
  char text[8];
  std::snprintf(text, sizeof text, "#%06x", colour);
  return text;
}

// 3x5 glyphs, a row per 3 bits, top row first.
const uint16_t* Glyph(char c) {
  static const uint16_t digits[10][5] = {
      {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7}, {5, 5, 7, 1, 1},
      {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 1, 1, 1}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7}};
  static const uint16_t comma[5] = {0, 0, 0, 2, 4};
  static const uint16_t percent[5] = {5, 1, 2, 4, 5};
  static const uint16_t letterL[5] = {4, 4, 4, 4, 7};
  if (c >= '0' && c <= '9')
    return digits[c - '0'];
  if (c == ',')
    return comma;
  if (c == '%')
    return percent;
  if (c == 'L')
    return letterL;
  // Characters outside the font have no glyph; the text drawing then leaves a blank cell for them.
  return nullptr;
}

// Draws into an image it does not own: the image must outlive it, and its `rgb` must already hold
// width * height * 3 bytes before the first pixel is written.
class Canvas {
 public:
  explicit Canvas(ChartImage& image) : image_(image) {}
  void Put(int x, int y, uint32_t colour) {
    // Clipping happens here, so the shapes above may run over the edge of the image without checks
    // of their own.
    if (x < 0 || y < 0 || x >= image_.width || y >= image_.height)
      return;
    uint8_t* p = &image_.rgb[(static_cast<size_t>(y) * image_.width + x) * 3];
    p[0] = static_cast<uint8_t>(colour >> 16);
    p[1] = static_cast<uint8_t>(colour >> 8);
    p[2] = static_cast<uint8_t>(colour);
  }
  // Both corners are included: 0 to 1 fills two pixels.
  void Fill(int x0, int y0, int x1, int y1, uint32_t colour) {
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) Put(x, y, colour);
  }
  void Line(double x0, double y0, double x1, double y1, int thickness, uint32_t colour) {
    // One step more than the longer side keeps neighbouring points at most a pixel apart, so the
    // line has no gaps, and makes a line of zero length still divide by 1.
    const int steps = static_cast<int>(std::max(std::fabs(x1 - x0), std::fabs(y1 - y0))) + 1;
    for (int i = 0; i <= steps; ++i) {
      const double t = static_cast<double>(i) / steps;
      const int x = static_cast<int>(std::lround(x0 + (x1 - x0) * t));
      const int y = static_cast<int>(std::lround(y0 + (y1 - y0) * t));
      // A square brush: thickness 1 covers just the point, thickness 2 covers the point and the
      // pixel before it on each axis.
      Fill(x - thickness / 2, y - thickness / 2, x + (thickness - 1) / 2, y + (thickness - 1) / 2,
           colour);
    }
  }
  // Text in the digit font at twice its size; `x` is where it starts.
  void Text(int x, int y, const std::string& text, uint32_t colour) {
    for (char c : text) {
      if (const uint16_t* g = Glyph(c)) {
        // Bit 4 is the left column, so a row of 6 (binary 110) lights the left and middle columns.
        // Each bit becomes a block of 2x2 pixels.
        for (int row = 0; row < 5; ++row)
          for (int col = 0; col < 3; ++col)
            if (g[row] & (4 >> col))
              Fill(x + col * 2, y + row * 2, x + col * 2 + 1, y + row * 2 + 1, colour);
      }
      // Six pixels of glyph and two of gap.
      x += 8;
    }
  }
  // The gap after the last character is left out: "100%" is 4 * 8 - 2 = 30 pixels wide.
  static int TextWidth(const std::string& text) { return static_cast<int>(text.size()) * 8 - 2; }

 private:
  ChartImage& image_;
};

}  // namespace

// Reads back the byte order that the canvas writes. The coordinates are not checked and must lie
// inside the image.
uint32_t ChartImage::At(int x, int y) const {
  const uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
  return (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
}

std::string BalanceChartSvg(const BalanceReport& report) {
  // A report without levels still counts as one line, which keeps the offset arithmetic from
  // wrapping.
  const Geometry geo{report.gunSets().size(), std::max<size_t>(report.levels().size(), 1)};
  std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(kWidth) +
                    "\" height=\"" + std::to_string(kHeight) +
                    "\" font-family=\"sans-serif\" font-size=\"12\">\n"
                    "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
  char buf[256];
  for (int pct = 0; pct <= 100; pct += 25) {
    const double y = Geometry::Y(pct / 100.0);
    // SVG places text by its baseline, so 4 is added to bring the label's middle near the grid
    // line.
    std::snprintf(buf, sizeof buf,
                  "<line x1=\"%d\" y1=\"%.1f\" x2=\"%d\" y2=\"%.1f\" stroke=\"#dddddd\"/>\n"
                  "<text x=\"%d\" y=\"%.1f\" text-anchor=\"end\">%d%%</text>\n",
                  kLeft, y, kWidth - kRight, y, kLeft - 8, y + 4, pct);
    svg += buf;
  }
  for (size_t g = 0; g < report.gunSets().size(); ++g) {
    std::snprintf(buf, sizeof buf, "<text x=\"%.1f\" y=\"%d\" text-anchor=\"middle\">%s</text>\n",
                  geo.X(g), kHeight - kBottom + 20, GunsLabel(report.gunSets()[g]).c_str());
    svg += buf;
  }
  std::snprintf(buf, sizeof buf,
                "<text x=\"%d\" y=\"%d\" text-anchor=\"middle\">gun levels (small, medium, "
                "large)</text>\n<text x=\"%d\" y=\"%d\">win rate by level</text>\n",
                kLeft + (kWidth - kLeft - kRight) / 2, kHeight - 15, kLeft, kTop - 12);
  svg += buf;
  for (size_t l = 0; l < report.levels().size(); ++l) {
    const std::string colour = Hex(LevelColour(l));
    // Grows with the number of gun sets, so it is a string; the fixed buffer takes one point at a
    // time. A set without fights has a win rate of 0 and is plotted at the bottom.
    std::string points;
    for (size_t g = 0; g < report.gunSets().size(); ++g) {
      std::snprintf(buf, sizeof buf, "%s%.1f,%.1f", g == 0 ? "" : " ", geo.X(g),
                    geo.Y(report.row(l, g).winRate(), l));
      points += buf;
    }
    svg += "<polyline fill=\"none\" stroke-width=\"2\" stroke=\"" + colour + "\" points=\"" +
           points + "\"><title>level " + std::to_string(report.levels()[l]) +
           "</title></polyline>\n";
    const int y = kTop + 18 * static_cast<int>(l);
    std::snprintf(buf, sizeof buf,
                  "<rect x=\"%d\" y=\"%d\" width=\"14\" height=\"10\" fill=\"%s\"/>"
                  "<text x=\"%d\" y=\"%d\">level %d</text>\n",
                  kWidth - kRight + 20, y, colour.c_str(), kWidth - kRight + 40, y + 10,
                  report.levels()[l]);
    svg += buf;
  }
  svg += "</svg>\n";
  return svg;
}

ChartImage BalanceChartImage(const BalanceReport& report) {
  ChartImage image;
  image.width = kWidth;
  image.height = kHeight;
  // 0xff in all three channels makes the background white.
  image.rgb.assign(static_cast<size_t>(kWidth) * kHeight * 3, 0xff);
  Canvas canvas(image);
  const Geometry geo{report.gunSets().size(), std::max<size_t>(report.levels().size(), 1)};
  for (int pct = 0; pct <= 100; pct += 25) {
    const double y = Geometry::Y(pct / 100.0);
    canvas.Line(kLeft, y, kWidth - kRight, y, 1, pct == 0 ? 0x000000 : 0xdddddd);
    const std::string label = std::to_string(pct) + "%";
    // Labels end 8 pixels left of the axis, and 5 is half the glyph height of 10, which centres
    // them on the grid line.
    canvas.Text(kLeft - 8 - Canvas::TextWidth(label), static_cast<int>(y) - 5, label, 0x000000);
  }
  canvas.Line(kLeft, kTop, kLeft, kHeight - kBottom, 1, 0x000000);
  for (size_t g = 0; g < report.gunSets().size(); ++g) {
    const std::string label = GunsLabel(report.gunSets()[g]);
    canvas.Text(static_cast<int>(geo.X(g)) - Canvas::TextWidth(label) / 2, kHeight - kBottom + 12,
                label, 0x000000);
  }
  for (size_t l = 0; l < report.levels().size(); ++l) {
    const uint32_t colour = LevelColour(l);
    for (size_t g = 0; g < report.gunSets().size(); ++g) {
      const double x = geo.X(g), y = geo.Y(report.row(l, g).winRate(), l);
      // Each point is joined to the one before it, so the first set gets a marker but no segment.
      if (g > 0)
        canvas.Line(geo.X(g - 1), geo.Y(report.row(l, g - 1).winRate(), l), x, y, 2, colour);
      canvas.Fill(static_cast<int>(x) - 3, static_cast<int>(y) - 3, static_cast<int>(x) + 3,
                  static_cast<int>(y) + 3, colour);
    }
    const int y = kTop + 18 * static_cast<int>(l);
    canvas.Fill(kWidth - kRight + 20, y, kWidth - kRight + 33, y + 9, colour);
    // The built-in font has no letters but "L", hence the short form of the SVG legend's "level".
    canvas.Text(kWidth - kRight + 40, y, "L" + std::to_string(report.levels()[l]), 0x000000);
  }
  return image;
}

}  // namespace kestrel
