// The renderer: the scene behind the overlay, the display list painted far
// depth first with crisp icons and blended panels, and PNG files.
#include "simhost/render/render.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <filesystem>
#include <string>

#include "bank/binding.h"
#include "fixture.h"
#include "util/text.h"

namespace {

using Rgba = std::array<std::uint8_t, 4>;
using sliders::SliderBank;

constexpr Rgba BLACK{0, 0, 0, 255};

Rgba grey(int level) {
  auto v = static_cast<std::uint8_t>(level);
  return {v, v, v, 255};
}

// A channel value blended over base with alpha.
int over(int base, double value, double alpha) {
  // Takes base as a 0 to 255 level but value and alpha as fractions from 0 to 1, and adds 0.5 so
  // the cast rounds to nearest. over(200, 0.1, 0.1) is 180 + 2.55 + 0.5 = 183.05, giving 183.
  return static_cast<int>(base * (1 - alpha) + value * 255 * alpha + 0.5);
}

// Allows 2 levels of difference per channel, because over() rounds after each layer and a renderer
// may round elsewhere. Alpha is not compared.
void expectNear(const Rgba &actual, const std::array<int, 3> &expected, const char *what) {
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(actual[i], expected[i], 2) << what << " channel " << i;
}

class RenderTest : public fixture::ModuleTest {
 protected:
  // Goes from path to channel to envelope and sets a key there. The envelope is dereferenced
  // unchecked, so the channel has to exist before the call.
  void keyChannel(const std::string &path, double time, double value) {
    scene().envelope(scene().channelEnvelope(channel(path)))->set(time, value);
  }
  // Renders with an empty display list, which leaves just the scene. Tests use the result as the
  // background that blended or inked pixels are compared with, so it must be taken with the same
  // scene state as the picture under test.
  simhost::Picture sceneOnly(int view) {
    return simhost::renderViewport(host, view, simhost::DisplayList(view));
  }
};

TEST_F(RenderTest, PaintsTheOverlayBlendedWithCrispIcons) {
  scene().addObject("Box");
  SliderBank *bank = newBank();
  ASSERT_EQ(sliders::addChannel(bank, channel("Box/Position.X")), 1);
  sliders::SliderEntry &entry = bank->entries[0];
  // Halfway through the range is halfway along the track: 120 + 0.5 * 110 = 175, and the knob's
  // 171 lies 4 pixels left of that.
  entry.rangeMin = 0, entry.rangeMax = 1, entry.value = 0.5;
  // Pure red makes the knob checks below sharp: green and blue must come out as exactly 0.
  entry.color[0] = 1, entry.color[1] = 0, entry.color[2] = 0;
  bank->x = 40, bank->y = 40, bank->width = 300, bank->labelWidth = 60;
  // Track 120 .. 230; row 0 at y 76: knob at 171, key buttons at 238 and 252, top 63.

  simhost::Picture base = sceneOnly(0);
  simhost::Picture picture = simhost::renderViewport(host, 0);

  Rgba under = base.pixel(43, 64);  // below the title strip, left of the label
  // The scene shows through the panel, so the expected colour is worked out from the scene's own
  // pixel: 0.1 grey at alpha 0.1 over it.
  expectNear(picture.pixel(43, 64),
             {over(under[0], 0.1, 0.1), over(under[1], 0.1, 0.1), over(under[2], 0.1, 0.1)},
             "panel background");
  Rgba underStrip = base.pixel(70, 43);  // title strip between the move icon and the title
  std::array<int, 3> strip;
  // Two layers in paint order: the inner call lays white at 0.1 on the scene, the outer one the
  // panel grey on top. The order shows in the result: a scene level of 51 gives 71 and then 66,
  // while the reverse order gives 69, outside the tolerance.
  for (int i = 0; i < 3; ++i) strip[i] = over(over(underStrip[i], 1, 0.1), 0.1, 0.1);
  expectNear(picture.pixel(70, 43), strip, "title strip");

  // Icon pixels are compared exactly, without tolerance, since any blending with the scene or
  // smoothing between texels would change them.
  EXPECT_EQ(picture.pixel(40, 40), grey(80));   // move icon ring
  EXPECT_EQ(picture.pixel(41, 41), grey(187));  // its ground, first row at the top
  EXPECT_EQ(picture.pixel(47, 42), BLACK);      // its glyph's top row
  const int graphX = 40 + 300 - 48;             // the letter E, first row at the bottom
  // The rows at 52 and 51 are neighbours, black and then ground, so an icon drawn one row too high
  // or too low fails here.
  EXPECT_EQ(picture.pixel(graphX + 9, 40 + 12), BLACK);
  EXPECT_EQ(picture.pixel(graphX + 9, 40 + 11), grey(178));
  EXPECT_EQ(picture.pixel(graphX + 9, 40 + 4), BLACK);

  EXPECT_EQ(picture.pixel(171 + 3, 63 + 5), (Rgba{208, 0, 0, 255}));  // knob, slider colour
  EXPECT_EQ(picture.pixel(171 + 4, 63 + 5), (Rgba{134, 0, 0, 255}));
  // The two key buttons start 14 pixels apart, and mirroring turns column c into 13 - c: the black
  // column 5 becomes 8 and the ground column 3 becomes 10.
  EXPECT_EQ(picture.pixel(252 + 5, 63 + 7), BLACK);  // next key: upright side on the left
  EXPECT_EQ(picture.pixel(252 + 3, 63 + 7), grey(165));
  EXPECT_EQ(picture.pixel(238 + 8, 63 + 7), BLACK);  // previous key: mirrored
  EXPECT_EQ(picture.pixel(238 + 10, 63 + 7), grey(165));
}

TEST_F(RenderTest, PaintsFarDepthFirstAndCallOrderWithinADepth) {
  simhost::DisplayList list(0);
  DrawAccess access = list.access();
  // Colour is drawing state that later calls inherit, so it is set before each quad. Depth travels
  // as the third coordinate of every corner.
  auto square = [&](double x, double depth, const float rgba[4]) {
    access.setColor(access.dispData, rgba);
    const double a[3] = {x, 10, depth}, b[3] = {x + 20, 10, depth}, c[3] = {x + 20, 30, depth},
                 d[3] = {x, 30, depth};
    access.quad(access.dispData, a, b, c, d, CSYS_VIEWPORT);
  };
  const float red[4] = {1, 0, 0, 1}, green[4] = {0, 1, 0, 1}, blue[4] = {0, 0, 1, 1};
  // In x, red covers 10 to 30, green 30 to 50 and blue 25 to 45. The samples below hit red alone
  // at 22, red under blue at 27, green under blue at 38 and green alone at 47. Painting near
  // depths first would turn the pixel at 38 green.
  square(10, 0.1, red);    // near, called first
  square(30, 0.9, green);  // far, called later: painted below blue
  square(25, 0.1, blue);   // as near as red, called later: painted over red
  simhost::Picture picture = simhost::renderViewport(host, 0, list);
  EXPECT_EQ(picture.pixel(22, 20), (Rgba{255, 0, 0, 255}));
  EXPECT_EQ(picture.pixel(27, 20), (Rgba{0, 0, 255, 255}));
  EXPECT_EQ(picture.pixel(38, 20), (Rgba{0, 0, 255, 255}));
  EXPECT_EQ(picture.pixel(47, 20), (Rgba{0, 255, 0, 255}));
}

TEST(PixelInt, TruncatesAndSaturates) {
  constexpr double INF = std::numeric_limits<double>::infinity();
  // Casting a NaN or an out-of-range double to int is undefined in C++, so these results have to
  // be settled before the cast. The two values half a unit past the int limits cover the edge
  // itself, where truncation and saturation agree.
  const struct {
    double value;
    int pixel;
  } cases[] = {{2.9, 2},          {-2.9, -2},         {std::nan(""), 0},      {INF, INT_MAX},
               {-INF, INT_MIN},   {1e300, INT_MAX},   {-1e300, INT_MIN},      {2147483647.5, INT_MAX},
               {-2147483648.5, INT_MIN}};
  for (const auto &c : cases) EXPECT_EQ(simhost::pixelInt(c.value), c.pixel) << c.value;
}

// Points the module should never hand over, NaN and beyond every range,
// are painted without an undefined conversion (the asan preset checks
// float-to-int casts).
TEST_F(RenderTest, PaintsNonFiniteCoordinatesWithoutHarm) {
  constexpr double INF = std::numeric_limits<double>::infinity();
  const double NaN = std::nan("");
  // Room for 4 x 4 texels of four bytes: the first is all 255 and the other 60 bytes are zero.
  // Static storage keeps the pointer given to setTexture valid while the list is rendered.
  static const unsigned char texels[4 * 4 * 4] = {255, 255, 255, 255};
  const float white[4] = {1, 1, 1, 1};
  const double corners[][4][3] = {{{NaN, 10, 0}, {20, 10, 0}, {20, 30, 0}, {NaN, 30, 0}},
                                  {{-INF, 10, 0}, {INF, 10, 0}, {INF, 30, 0}, {-INF, 30, 0}},
                                  {{-1e300, -1e300, 0}, {1e300, -1e300, 0}, {1e300, 1e300, 0},
                                   {-1e300, 1e300, 0}},
                                  {{NaN, NaN, NaN}, {NaN, NaN, NaN}, {NaN, NaN, NaN}, {NaN, NaN, NaN}}};
  for (const auto &quad : corners) {
    simhost::DisplayList list(0);
    DrawAccess access = list.access();
    access.setColor(access.dispData, white);
    access.setTexture(access.dispData, 4, texels);
    // Texture coordinates are broken as well, so the texel lookup meets NaN and infinity even
    // where the corners are finite.
    const double uvs[4][2] = {{NaN, 0}, {INF, 0}, {1, -INF}, {0, 1}};
    access.setUVs(access.dispData, uvs);
    access.quad(access.dispData, quad[0], quad[1], quad[2], quad[3], CSYS_VIEWPORT);
    // Turns texturing off, so the same corners are drawn once more as a plain coloured quad.
    access.setTexture(access.dispData, 0, nullptr);
    access.quad(access.dispData, quad[0], quad[1], quad[2], quad[3], CSYS_VIEWPORT);
    access.line(access.dispData, quad[0], quad[1], CSYS_VIEWPORT);
    access.text(access.dispData, quad[0], "knob", JUSTIFY_CENTER, CSYS_VIEWPORT);
    // Which pixels get painted is left open; the render only has to return a picture of the full
    // width.
    EXPECT_EQ(simhost::renderViewport(host, 0, list).width(), 800);
  }
}

// Columns left and right of x where text differs from the scene behind it.
std::pair<int, int> inkAround(const simhost::Picture &picture, const simhost::Picture &base, int x,
                              int baseline) {
  int left = 0, right = 0;
  // Looks 60 columns to each side; column x itself counts as right.
  for (int column = x - 60; column < x + 60; ++column) {
    for (int y = baseline - 10; y <= baseline; ++y) {
      if (picture.pixel(column, y) == base.pixel(column, y)) continue;
      (column < x ? left : right)++;
      // One differing pixel is enough, so a column counts once however many of its 11 rows carry
      // ink.
      break;
    }
  }
  return {left, right};
}

TEST_F(RenderTest, JustifiesTextOnItsAnchor) {
  simhost::Picture base = sceneOnly(0);
  const float white[4] = {1, 1, 1, 1};
  for (int justify : {JUSTIFY_LEFT, JUSTIFY_CENTER, JUSTIFY_RIGHT}) {
    simhost::DisplayList list(0);
    DrawAccess access = list.access();
    access.setColor(access.dispData, white);
    const double anchor[3] = {200, 100, 0};
    // The last byte is above 127, which is negative where char is signed, so the glyph lookup is
    // tried outside ASCII too.
    access.text(access.dispData, anchor, "MMM\xB0", justify, CSYS_VIEWPORT);
    auto [left, right] = inkAround(simhost::renderViewport(host, 0, list), base, 200, 100);
    // Comparing two truth values covers all three cases: left-justified text has no ink left of
    // the anchor, right-justified text none right of it, and centred text has ink on both sides.
    EXPECT_EQ(left > 0, justify != JUSTIFY_LEFT) << "justify " << justify;
    EXPECT_EQ(right > 0, justify != JUSTIFY_RIGHT) << "justify " << justify;
  }
}

TEST_F(RenderTest, LongDotLinesLeaveGaps) {
  simhost::Picture base = sceneOnly(0);
  const float white[4] = {1, 1, 1, 1};
  // The solid line is the control: it must show no gap at all, so gaps in the other pattern come
  // from the pattern.
  for (int pattern : {PATTERN_SOLID, PATTERN_LONG_DOT}) {
    simhost::DisplayList list(0);
    DrawAccess access = list.access();
    access.setColor(access.dispData, white);
    access.setPattern(access.dispData, pattern);
    const double a[3] = {100, 50, 0}, b[3] = {200, 50, 0};
    access.line(access.dispData, a, b, CSYS_VIEWPORT);
    simhost::Picture picture = simhost::renderViewport(host, 0, list);
    int gaps = 0;
    // Counts columns where the scene shows through, leaving out both ends of the line.
    for (int x = 101; x < 199; ++x) gaps += picture.pixel(x, 50) == base.pixel(x, 50);
    EXPECT_EQ(gaps > 0, pattern == PATTERN_LONG_DOT) << "pattern " << pattern;
  }
}

TEST_F(RenderTest, ShowsObjectsWhereTheirChannelsPutThemNow) {
  simhost::Picture empty = sceneOnly(1);  // top view: +x right, +z up, 40 pixels a unit
  scene().addObject("Box");
  EXPECT_NE(sceneOnly(1).pixel(210, 140), empty.pixel(210, 140));

  keyChannel("Box/Position.X", 0, 0);
  // Three units at 40 pixels each move the box 120 pixels, from column 210 to 330. The old place
  // must then look empty again, so a box left at its time 0 position fails.
  keyChannel("Box/Position.X", 1, 3);
  host.setTime(1);
  simhost::Picture moved = sceneOnly(1);
  EXPECT_EQ(moved.pixel(210, 140), empty.pixel(210, 140));
  EXPECT_NE(moved.pixel(330, 140), empty.pixel(330, 140));
}

TEST_F(RenderTest, WritesAndReadsPng) {
  std::string path = ::testing::TempDir() + "render_test.png";
  simhost::Picture picture = sceneOnly(2);
  picture.writePng(path);
  simhost::Picture read = simhost::Picture::readPng(path);
  EXPECT_EQ(read.width(), 320);
  EXPECT_EQ(read.height(), 240);
  EXPECT_EQ(read.pixel(17, 33), picture.pixel(17, 33));
  std::filesystem::remove(path);
}

TEST_F(RenderTest, FailuresNameTheFile) {
  const std::string path = "/nonexistent-directory/overlay.png";
  try {
    sceneOnly(0).writePng(path);
    // Reached only if the write does not throw; without it, such a write would pass unnoticed.
    FAIL() << "no exception";
  } catch (const std::runtime_error &error) {
    EXPECT_NE(std::string(error.what()).find(path), std::string::npos) << error.what();
  }
  EXPECT_THROW(simhost::Picture::readPng(path), std::runtime_error);
}

// The picture of a sample bank over the scene, as the documentation shows
// it; with ZORVO_OVERLAY_PICTURE set to a path (docs/overlay.png) the
// picture is also written there.
TEST_F(RenderTest, SampleBankPicture) {
  simhost::setFixedCharWidth(0);  // labels measured in the real font
  ItemId head = scene().addObject("Head");
  GroupId face = scene().addGroup(scene().itemGroup(head), "MorphGroup");
  scene().addChannel(face, "Smile", CHANNEL_TYPE_PERCENT);
  keyChannel("Head/Rotation.H", 0, 0.6);
  keyChannel("Head/Position.X", 0, 0.75);
  keyChannel("Head/MorphGroup/Smile", 0, 0.4);

  SliderBank *bank = newBank();
  for (const char *path : {"Head/Rotation.H", "Head/MorphGroup/Smile", "Head/Position.X"}) {
    ASSERT_EQ(sliders::addChannel(bank, channel(path)), 1);
  }
  // Entries follow the order of the addChannel calls, so 1 is Smile and 2 is Position.X. Its keyed
  // 0.75 lies (0.75 + 2) / 4 = 0.6875 of the way through -2 to 2.
  bank->entries[1].rangeMin = 0, bank->entries[1].rangeMax = 1;
  bank->entries[2].rangeMin = -2, bank->entries[2].rangeMax = 2;
  sliders::copyBounded(bank->name, "Head Rig");
  bank->titleColor[2] = 0.4f;
  bank->x = 24, bank->y = 24, bank->width = 360;
  host.setTime(0);

  simhost::Picture picture = simhost::renderViewport(host, 0);
  std::string path = ::testing::TempDir() + "overlay.png";
  picture.writePng(path);
  EXPECT_TRUE(std::filesystem::exists(path));
  // getenv gives null when the variable is unset, so an ordinary run writes only to the temporary
  // directory.
  if (const char *copy = std::getenv("ZORVO_OVERLAY_PICTURE")) picture.writePng(copy);
  // The same ring grey as in the icon test, here at the bank's corner, confirms that the overlay
  // is in the picture.
  EXPECT_EQ(picture.pixel(24, 24), grey(80));
}

}  // namespace
