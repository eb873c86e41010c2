// Overlay drawing through the host: banks made by the host's instance
// table, drawn by the module's overlay into the host's display lists.
#include "overlay/draw.h"
#include "overlay/paint.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <new>
#include <string>
#include <vector>

#include "bank/binding.h"
#include "fixture.h"
#include "host/module.h"
#include "overlay/icons.h"
#include "simhost/host/displaylist.h"
#include "util/alloc.h"
#include "util/text.h"

// Every global operator new of the test program is counted, so a test can
// see that a callback allocates nothing. Each form of new has its delete
// here too, so that allocation and release always pair up.
namespace {
// The count includes what the test framework and the fixtures allocate, so only the difference
// between two readings means anything.
long globalNewCalls = 0;

// malloc(0) may return null, which would look like a failure, so a request for zero bytes asks for
// one. The throwing forms of new must not return null, hence the bad_alloc.
void *countedAllocation(std::size_t size) {
  ++globalNewCalls;
  if (void *block = std::malloc(size ? size : 1)) return block;
  throw std::bad_alloc();
}
}  // namespace

void *operator new(std::size_t size) { return countedAllocation(size); }
void *operator new[](std::size_t size) { return countedAllocation(size); }
// This form reports failure by returning null, so it cannot go through countedAllocation, which
// throws, and it counts the call itself.
void *operator new(std::size_t size, const std::nothrow_t &) noexcept {
  ++globalNewCalls;
  return std::malloc(size ? size : 1);
}
// The scalar form does the counting. Adding to the counter here as well would count an array
// allocation twice.
void *operator new[](std::size_t size, const std::nothrow_t &tag) noexcept {
  return operator new(size, tag);
}
// Each replaced new takes its block from malloc, so every form of delete has to give it back with
// free. The size or tag passed to the other forms is not needed for that.
void operator delete(void *block) noexcept { std::free(block); }
void operator delete[](void *block) noexcept { std::free(block); }
void operator delete(void *block, std::size_t) noexcept { std::free(block); }
void operator delete[](void *block, std::size_t) noexcept { std::free(block); }
void operator delete(void *block, const std::nothrow_t &) noexcept { std::free(block); }
void operator delete[](void *block, const std::nothrow_t &) noexcept { std::free(block); }

namespace {

using simhost::DrawCommand;
using simhost::DrawOp;
using simhost::DrawPoint;
using sliders::SliderBank;
using sliders::SliderEntry;

// %g keeps six significant digits, so a float colour of 0.1, which widens to 0.10000000149, still
// prints as "0.1" and whole numbers print without a decimal point.
std::string number(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

std::string point(const DrawPoint &p) {
  return "(" + number(p[0]) + "," + number(p[1]) + "," + number(p[2]) + ")";
}

// Icons are told apart by the address of their pixels in the icon table, not by content. A copy of
// an icon's pixels would give -1.
int iconOf(const unsigned char *pixels) {
  for (int icon = 0; icon < sliders::ICON_COUNT; ++icon) {
    if (pixels == sliders::OverlayIcons[icon].pixels) return icon;
  }
  return -1;
}

// One recorded call as a line of text naming every argument.
std::string describe(const DrawCommand &c) {
  std::string text;
  switch (c.op) {
    case DrawOp::SetColor:
      text = "color";
      for (float component : c.color) text += " " + number(component);
      return text;
    case DrawOp::SetPattern:
      return "pattern " + std::to_string(c.pattern);
    case DrawOp::SetTexture:
      // Off means both size 0 and null pixels. A call with just one of them gets the long form, so
      // it cannot pass for a proper switch-off.
      if (c.textureSize == 0 && !c.texturePixels) return "texture off";
      return "texture " + std::to_string(c.textureSize) + " icon " +
             std::to_string(iconOf(c.texturePixels));
    case DrawOp::SetUVs:
      text = "uvs";
      for (const auto &uv : c.uvs) text += " " + number(uv[0]) + "," + number(uv[1]);
      return text;
    case DrawOp::Line:
      text = "line";
      break;
    case DrawOp::Quad:
      text = "quad";
      break;
    case DrawOp::Text:
      // The point goes before the text here, so text commands skip the loop over points below.
      // Otherwise their position would appear twice.
      text = "text " + point(c.points[0]) + " '" + c.text + "' " + std::to_string(c.justify);
      break;
  }
  if (c.op != DrawOp::Text) {
    for (const DrawPoint &p : c.points) text += " " + point(p);
  }
  // The coordinate system is named only when it is not the viewport's. An expected line without
  // "csys" therefore also asserts viewport coordinates.
  if (c.csys != CSYS_VIEWPORT) text += " csys " + std::to_string(c.csys);
  return text;
}

std::vector<std::string> describeAll(const simhost::DisplayList &list) {
  std::vector<std::string> lines;
  for (const DrawCommand &command : list.commands()) lines.push_back(describe(command));
  return lines;
}

// The icon of every textured quad, in drawing order.
std::vector<int> iconsDrawn(const simhost::DisplayList &list) {
  std::vector<int> icons;
  int texture = -1;
  for (const DrawCommand &c : list.commands()) {
    // The texture stays in force until the next SetTexture, so it is carried along the list.
    // Pixels from outside the icon table count as no icon, and their quads are left out.
    if (c.op == DrawOp::SetTexture) texture = c.texturePixels ? iconOf(c.texturePixels) : -1;
    if (c.op == DrawOp::Quad && texture >= 0) icons.push_back(texture);
  }
  return icons;
}

// The pointers lead to the commands of the list passed in, so that list must outlive them. Keep it
// in a variable rather than passing a temporary and reading the result later.
std::vector<const DrawCommand *> commandsOf(const simhost::DisplayList &list, DrawOp op) {
  std::vector<const DrawCommand *> found;
  for (const DrawCommand &c : list.commands()) {
    if (c.op == op) found.push_back(&c);
  }
  return found;
}

std::vector<std::string> textsDrawn(const simhost::DisplayList &list) {
  std::vector<std::string> texts;
  for (const DrawCommand *c : commandsOf(list, DrawOp::Text)) texts.push_back(c->text);
  return texts;
}

// Plain (untextured) quads: the title strip, then the background.
std::vector<const DrawCommand *> panelQuads(const simhost::DisplayList &list) {
  std::vector<const DrawCommand *> quads;
  bool textured = false;
  for (const DrawCommand &c : list.commands()) {
    if (c.op == DrawOp::SetTexture) textured = c.texturePixels != nullptr;
    if (c.op == DrawOp::Quad && !textured) quads.push_back(&c);
  }
  return quads;
}

// Corner 2 is the bottom right and corner 0 the top left, so the result is positive for quads
// wound as the overlay draws them.
double quadHeight(const DrawCommand &quad) { return quad.points[2][1] - quad.points[0][1]; }

class DrawTest : public fixture::ModuleTest {
 protected:
  // The base set-up comes first because the scene and the bank depend on it. A fatal failure here
  // keeps the test body from running with a null bank.
  void SetUp() override {
    ModuleTest::SetUp();
    scene().addObject("Box");
    bank = newBank();
    ASSERT_NE(bank, nullptr);
  }

  // Adds a slider on a channel of "Box" with an exact label, range and value.
  SliderEntry &addSlider(const std::string &channelName, const char *label, double rangeMin,
                         double rangeMax, double value) {
    // A new entry goes to the end, so it is found at count - 1. EXPECT is used because ASSERT
    // cannot stand in a function that returns a value.
    EXPECT_EQ(sliders::addChannel(bank, channel("Box/" + channelName)), 1);
    SliderEntry &entry = bank->entries[bank->count - 1];
    sliders::copyBounded(entry.label, label);
    entry.rangeMin = rangeMin;
    entry.rangeMax = rangeMax;
    entry.value = value;
    return entry;
  }

  // Adding a slider widens labelWidth to its label; place the panel after.
  void placePanel(double x, double y, double width, int labelWidth) {
    bank->x = x;
    bank->y = y;
    bank->width = width;
    bank->labelWidth = static_cast<int16_t>(labelWidth);
  }

  // The host draws each active instance. A test that makes no further bank therefore gets the
  // calls of this bank alone.
  simhost::DisplayList drawIn(int view = 0) { return simhost::drawOverlays(host, view); }

  SliderBank *bank = nullptr;
};

// The comparison fixes the order of the calls as well as their arguments: row texts first, then
// title icons, strip, background and title, then track, knob and key buttons row by row.
TEST_F(DrawTest, TwoSliderBankMakesExactlyTheseCalls) {
  SliderEntry &slide = addSlider("Position.X", "Slide", 0, 1, 0.5);
  slide.color[0] = 1, slide.color[1] = 0, slide.color[2] = 0;
  SliderEntry &turn = addSlider("Rotation.H", "Turn", -1, 1, 0);
  turn.color[0] = 0, turn.color[1] = 1, turn.color[2] = 0;
  // The fractional origin shows what is truncated: the icons and row heights start from 10 and 20,
  // while strip, background and track keep 10.5 and 20.25. The track gets 300 - 130 - 50 = 120.
  placePanel(10.5, 20.25, 300, 50);
  sliders::copyBounded(bank->name, "Bank");
  bank->titleColor[1] = 0.5f;
  bank->titleColor[2] = 0;

  // Rows: yi 20 + 36 + 20 i; track from 10.5 + 20 + 50 = 80.5, 120 long.
  const std::vector<std::string> expected = {
      "color 1 0 0 1",
      "text (20,56,0.05) 'Slide' 0",
      "text (300.5,56,0.05) '0.500' 2",
      "color 0 1 0 1",
      "text (20,76,0.05) 'Turn' 0",
      "text (300.5,76,0.05) '0.00\xB0' 2",
      "color 1 1 1 1",
      "texture 16 icon 0",
      "uvs 0,0 1,0 1,1 0,1",
      "quad (10,20,0.03) (26,20,0.03) (26,36,0.03) (10,36,0.03)",
      "texture 16 icon 4",
      "uvs 0,1 1,1 1,0 0,0",
      "quad (262,20,0.03) (278,20,0.03) (278,36,0.03) (262,36,0.03)",
      "texture 16 icon 2",
      "uvs 0,1 1,1 1,0 0,0",
      "quad (278,20,0.03) (294,20,0.03) (294,36,0.03) (278,36,0.03)",
      "texture 16 icon 1",
      "uvs 0,1 1,1 1,0 0,0",
      "quad (294,20,0.03) (310,20,0.03) (310,36,0.03) (294,36,0.03)",
      "texture off",
      "color 1 0.5 0 0.1",
      "quad (10.5,20.25,0.95) (310.5,20.25,0.95) (310.5,36.25,0.95) (10.5,36.25,0.95)",
      "color 0.1 0.1 0.1 0.1",
      "quad (10.5,20.25,0.09) (310.5,20.25,0.09) (310.5,96.25,0.09) (10.5,96.25,0.09)",
      "color 1 0.5 0 1",
      "text (110.5,32.25,0.02) 'Bank' 1",
      "texture off",
      "color 1 0 0 1",
      "pattern 3",
      "line (80.5,51,0.03) (200.5,51,0.03)",
      "texture 16 icon 5",
      "uvs 0,0 1,0 1,1 0,1",
      "quad (136.5,43,0.03) (144.5,43,0.03) (144.5,59,0.03) (136.5,59,0.03)",
      "color 1 1 1 1",
      "texture 16 icon 3",
      "uvs 1,0 0,0 0,1 1,1",
      "quad (208.5,43,0.03) (222.5,43,0.03) (222.5,57,0.03) (208.5,57,0.03)",
      "texture 16 icon 3",
      "uvs 0,0 1,0 1,1 0,1",
      "quad (222.5,43,0.03) (236.5,43,0.03) (236.5,57,0.03) (222.5,57,0.03)",
      "color 0 1 0 1",
      "pattern 3",
      "line (80.5,71,0.03) (200.5,71,0.03)",
      "texture 16 icon 5",
      "uvs 0,0 1,0 1,1 0,1",
      "quad (136.5,63,0.03) (144.5,63,0.03) (144.5,79,0.03) (136.5,79,0.03)",
      "color 1 1 1 1",
      "texture 16 icon 3",
      "uvs 1,0 0,0 0,1 1,1",
      "quad (208.5,63,0.03) (222.5,63,0.03) (222.5,77,0.03) (208.5,77,0.03)",
      "texture 16 icon 3",
      "uvs 0,0 1,0 1,1 0,1",
      "quad (222.5,63,0.03) (236.5,63,0.03) (236.5,77,0.03) (222.5,77,0.03)",
  };
  // Both values lie in the middle of their range, so each knob is centred at 80.5 + 60 = 140.5 and
  // its 8 pixel quad starts at 136.5.
  EXPECT_EQ(describeAll(drawIn()), expected);
  // Drawing also leaves its layout in the bank. The height is 36 + 2 * 20 = 76, and the track and
  // viewport size are those just used.
  EXPECT_EQ(bank->height, 76);
  EXPECT_EQ(bank->trackX, 80.5);
  EXPECT_EQ(bank->trackLength, 120);
  EXPECT_EQ(bank->viewWidth, 800);
  EXPECT_EQ(bank->viewHeight, 600);
}

// The four title icons, strip and background quads and the title, and no slider row.
void expectTitleOnly(const simhost::DisplayList &list, int collapseIcon, double backgroundHeight) {
  // The order is that of drawing, with the collapse icon third. It is the one title icon that
  // changes with the state of the bank.
  EXPECT_EQ(iconsDrawn(list), (std::vector<int>{sliders::ICON_MOVE, sliders::ICON_GRAPH,
                                                collapseIcon, sliders::ICON_RESIZE}));
  auto quads = panelQuads(list);
  ASSERT_EQ(quads.size(), 2u);
  EXPECT_EQ(quadHeight(*quads[0]), 16);
  EXPECT_EQ(quadHeight(*quads[1]), backgroundHeight);
  EXPECT_EQ(textsDrawn(list), std::vector<std::string>{"zorvo_MasterPanel"});
  EXPECT_TRUE(commandsOf(list, DrawOp::Line).empty());
}

TEST_F(DrawTest, EmptyBankDrawsTitleStripIconsAndA36PixelBackground) {
  simhost::DisplayList list = drawIn();
  expectTitleOnly(list, sliders::ICON_EXPANDED, 36);
  // With no rows to follow, the list ends by switching the texture off after the title. A bank
  // with sliders ends on a key button instead.
  EXPECT_EQ(describe(list.commands().back()), "texture off");
}

TEST_F(DrawTest, CollapsedBankDrawsOnlyItsTitleStrip) {
  addSlider("Position.X", "Slide", 0, 1, 0.5);
  addSlider("Position.Y", "Lift", 0, 1, 0.5);
  bank->collapsed = 1;
  // Expanded, two sliders would make the panel 36 + 2 * 20 = 76 high. Collapsed, the background
  // shrinks to the 16 of the strip.
  expectTitleOnly(drawIn(), sliders::ICON_COLLAPSED, 16);
  EXPECT_EQ(bank->height, 16);
}

struct ValueCase {
  const char *channel;
  uint32_t flags;
  double value;
  const char *text;
};

// GoogleTest finds this overload by the type's namespace and uses it to print the parameter.
// Without it a failing case would be shown as raw bytes.
void PrintTo(const ValueCase &c, std::ostream *out) {
  *out << c.channel << " flags " << c.flags << " value " << c.value;
}

// DrawTest is already a test fixture, so the parameter comes from WithParamInterface.
// TestWithParam would bring in a second Test base.
class ValueText : public DrawTest, public ::testing::WithParamInterface<ValueCase> {};

TEST_P(ValueText, IsFormattedInTheSlidersUnit) {
  const ValueCase &c = GetParam();
  SliderEntry &entry = addSlider(c.channel, "Value", -100, 100, c.value);
  // The whole flag word is replaced, so the case alone decides the unit, whatever addChannel chose
  // for the channel.
  entry.flags = c.flags;
  placePanel(0, 0, 256, 0);
  simhost::DisplayList list = drawIn();
  auto texts = commandsOf(list, DrawOp::Text);
  ASSERT_EQ(texts.size(), 3u);  // label, value, title
  EXPECT_EQ(texts[1]->text, c.text);
  EXPECT_EQ(texts[1]->justify, JUSTIFY_RIGHT);
  // Values end 10 pixels before the right edge: 0 + 256 - 10 = 246. The first row stands at 36.
  EXPECT_EQ(texts[1]->points[0], (DrawPoint{246, 36, 0.05}));
}

// One radian is 57.2958 degrees and shows as 57.30, while -1234.5678 rounds to three decimals as
// -1234.568. Degrees and percent have two decimals, and degrees win when both flags are set.
INSTANTIATE_TEST_SUITE_P(
    Table, ValueText,
    ::testing::Values(ValueCase{"Rotation.H", sliders::ENTRY_DEGREES, 1, "57.30\xB0"},
                      ValueCase{"Position.X", sliders::ENTRY_PERCENT, 0.25, "25.00%"},
                      ValueCase{"Position.X", 0, 0.5, "0.500"},
                      ValueCase{"Position.X", 0, -1234.5678, "-1234.568"},
                      ValueCase{"Rotation.H", sliders::ENTRY_DEGREES | sliders::ENTRY_PERCENT, 1,
                                "57.30\xB0"}));

TEST_F(DrawTest, UnboundSliderKeepsItsRowButShowsNoValue) {
  SliderEntry &entry = addSlider("Position.X", "Lost", 0, 1, 0.5);
  host.scene().deleteChannel(entry.channel);
  // Deleting the channel clears the entry's pointer but leaves the entry in the bank, which is why
  // its label, track and buttons are still drawn.
  ASSERT_EQ(entry.channel, nullptr);
  simhost::DisplayList list = drawIn();
  EXPECT_EQ(textsDrawn(list), (std::vector<std::string>{"Lost", "zorvo_MasterPanel"}));
  EXPECT_EQ(commandsOf(list, DrawOp::Line).size(), 1u);
  EXPECT_EQ(iconsDrawn(list).size(), 4u + 3u);  // title icons, knob, two key buttons
}

// The knob's left edge for each slider row, from the knob quads drawn.
std::vector<double> knobLefts(const simhost::DisplayList &list) {
  std::vector<double> lefts;
  std::vector<int> icons = iconsDrawn(list);
  std::vector<const DrawCommand *> quads = commandsOf(list, DrawOp::Quad);
  std::size_t textured = 0;
  for (const DrawCommand *quad : quads) {
    // Strip and background are known by their depths, 0.95 and 0.09. They must be skipped before
    // the counter moves, because iconsDrawn has no entry for them and the two lists would fall out
    // of step. The remaining quads are taken to be icons.
    bool isPanel = quad->points[0][2] == 0.95 || quad->points[0][2] == 0.09;
    if (isPanel) continue;
    if (icons[textured++] == sliders::ICON_KNOB) lefts.push_back(quad->points[0][0]);
  }
  return lefts;
}

TEST_F(DrawTest, ValueOutsideItsRangeShowsTheKnobAtTheNearerEnd) {
  addSlider("Position.X", "High", 0, 1, 5);
  addSlider("Position.Y", "Low", 0, 1, -3);
  placePanel(0, 0, 300, 0);  // track 20 .. 190
  simhost::DisplayList list = drawIn();
  // The knob is centred on its point, so its left edge is 4 pixels before the track's end or
  // start: 186 and 16.
  EXPECT_EQ(knobLefts(list), (std::vector<double>{190 - 4, 20 - 4}));
  auto texts = textsDrawn(list);
  // Each row draws its label and then its value, so the values are texts 1 and 3. They show the
  // real value, not the one the knob was held to.
  EXPECT_EQ(texts[1], "5.000");
  EXPECT_EQ(texts[3], "-3.000");
}

// Ranges whose width overflows a double still place the knob along the
// track, and whatever the range or value, every coordinate is finite.
TEST_F(DrawTest, ExtremeRangesDrawTheKnobAtFiniteCoordinates) {
  // The width from -1e308 to 1e308 would be 2e308, above the largest double of about 1.8e308. A
  // plain subtraction gives infinity.
  constexpr double HUGE_VALUE = 1e308, INF = std::numeric_limits<double>::infinity();
  constexpr double LARGEST = std::numeric_limits<double>::max();
  constexpr double NOT_A_NUMBER = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char *name;
    // The track's middle is 105. Half the largest double lies three quarters along its range, so
    // the centre is 105 + 42.5 = 147.5 and the left edge 143.5. Infinite bounds and a value that
    // is not a number put the knob at the track's start.
    double rangeMin, rangeMax, value, knobLeft;
  } cases[] = {
      {"widest range, middle", -HUGE_VALUE, HUGE_VALUE, 0, 105 - 4},
      {"widest range, top", -HUGE_VALUE, HUGE_VALUE, HUGE_VALUE, 190 - 4},
      {"widest range, bottom", -HUGE_VALUE, HUGE_VALUE, -HUGE_VALUE, 20 - 4},
      {"largest doubles, three quarters along", -LARGEST, LARGEST, LARGEST / 2, 105 + 85.0 / 2 - 4},
      {"infinite bounds", -INF, INF, 0, 20 - 4},
      {"value not a number", 0, 1, NOT_A_NUMBER, 20 - 4},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Each case needs a bank with a single slider. Destroying the instances ends the old bank, so
    // the pointer must be renewed before addSlider uses it.
    host.destroyAllInstances();
    bank = newBank();
    addSlider("Position.X", "Wide", c.rangeMin, c.rangeMax, c.value);
    placePanel(0, 0, 300, 0);  // track 20 .. 190
    simhost::DisplayList list = drawIn();
    ASSERT_EQ(knobLefts(list).size(), 1u);
    // The position comes from rounded arithmetic on huge numbers, so a tiny tolerance is allowed
    // here, unlike the exact comparisons elsewhere.
    EXPECT_NEAR(knobLefts(list)[0], c.knobLeft, 1e-9);
    for (const DrawCommand &command : list.commands())
      for (const DrawPoint &p : command.points)
        for (double coordinate : p) EXPECT_TRUE(std::isfinite(coordinate)) << describe(command);
  }
}

TEST_F(DrawTest, EmptyOrInvertedRangeDrawsNoKnobButTrackAndButtons) {
  addSlider("Position.X", "Empty", 1, 1, 1);
  addSlider("Position.Y", "Inverted", 1, -1, 0);
  simhost::DisplayList list = drawIn();
  EXPECT_TRUE(knobLefts(list).empty());
  EXPECT_EQ(commandsOf(list, DrawOp::Line).size(), 2u);
  // Each row keeps its two key buttons: 4 + 2 * 2 = 8 icons. Knobs would have made it 10.
  EXPECT_EQ(iconsDrawn(list).size(), 4u + 2u * 2u);
}

TEST_F(DrawTest, NarrowPanelCrowdsKnobAndButtonsAtTheTrackStart) {
  addSlider("Position.X", "Narrow", 0, 1, 1);
  placePanel(0, 0, 100, 0);
  simhost::DisplayList list = drawIn();
  // The length would be 100 - 130 - 0 = -30, so the lower limit of 0.1 takes over and keeps the
  // track longer than zero.
  EXPECT_EQ(bank->trackLength, 0.1);
  EXPECT_EQ(knobLefts(list), std::vector<double>{20 + 0.1 - 4});
  auto quads = commandsOf(list, DrawOp::Quad);
  // The key buttons are the last two quads of a row. They are placed from the track's end, 8 and
  // 22 pixels on, so they move with it and are not held to the panel's width.
  EXPECT_EQ(quads[quads.size() - 2]->points[0][0], 20 + 0.1 + 8);
  EXPECT_EQ(quads.back()->points[0][0], 20 + 0.1 + 22);
}

struct ClampCase {
  double x, y;
  double clampedX, clampedY;
};

void PrintTo(const ClampCase &c, std::ostream *out) { *out << "origin " << c.x << "," << c.y; }

class OriginClamp : public DrawTest, public ::testing::WithParamInterface<ClampCase> {};

// The limits are 800 - 16 = 784 and 600 - 16 = 584, which leave the 16 pixel move icon inside the
// view so the panel can still be taken hold of. The clamped origin is written back to the bank.
TEST_P(OriginClamp, KeepsTheTopLeftCornerInsideTheViewport) {
  const ClampCase &c = GetParam();
  bank->x = c.x;
  bank->y = c.y;
  simhost::DisplayList list = drawIn(0);  // 800 x 600
  EXPECT_EQ(bank->x, c.clampedX);
  EXPECT_EQ(bank->y, c.clampedY);
  // The move icon is the first quad drawn. Its corner is the clamped origin cut to whole pixels,
  // so 10.75, 20.5 gives 10, 20 while the bank keeps the fractions.
  const DrawCommand *moveIcon = commandsOf(list, DrawOp::Quad).front();
  EXPECT_EQ(moveIcon->points[0],
            (DrawPoint{double(int(c.clampedX)), double(int(c.clampedY)), 0.03}));
}

// The cases cover both sides of each axis and their mixtures. 784.5 is just past the limit, and
// the last origin lies inside and must stay exactly as it is.
INSTANTIATE_TEST_SUITE_P(Table, OriginClamp,
                         ::testing::Values(ClampCase{-5, -7, 0, 0}, ClampCase{784.5, 100, 784, 100},
                                           ClampCase{790, 300, 784, 300},
                                           ClampCase{100, 595, 100, 584},
                                           ClampCase{1e9, 1e9, 784, 584},
                                           ClampCase{-5, 1000, 0, 584},
                                           ClampCase{10.75, 20.5, 10.75, 20.5}));

TEST_F(DrawTest, EachViewportClampsTheSharedOriginToItsOwnSize) {
  bank->x = 500;
  bank->y = 300;
  simhost::DisplayList large = drawIn(0);
  EXPECT_EQ(large.view(), 0);
  EXPECT_EQ(bank->x, 500);
  EXPECT_EQ(bank->viewWidth, 800);

  // The limits here are 320 - 16 = 304 and 240 - 16 = 224. The bank has one origin for all views,
  // so this draw changes what the next one in view 0 starts from.
  simhost::DisplayList small = drawIn(2);  // 320 x 240
  EXPECT_EQ(bank->viewWidth, 320);
  EXPECT_EQ(bank->viewHeight, 240);
  EXPECT_EQ(bank->x, 304);
  EXPECT_EQ(bank->y, 224);
  EXPECT_EQ(commandsOf(small, DrawOp::Quad).front()->points[0], (DrawPoint{304, 224, 0.03}));

  drawIn(0);  // the smaller viewport has moved the panel for good
  EXPECT_EQ(bank->x, 304);
  EXPECT_EQ(bank->viewWidth, 800);
}

enum class IconCall { Icon16, Icon8x16, Icon14 };

struct UVCase {
  IconCall call;
  int flag;
  double width, height;
  std::string uvs;
};

void PrintTo(const UVCase &c, std::ostream *out) {
  *out << "size " << c.width << "x" << c.height << " flag " << c.flag;
}

class IconQuads : public ::testing::TestWithParam<UVCase> {};

TEST_P(IconQuads, PassTheirCornerUVsInCornerOrder) {
  const UVCase &c = GetParam();
  simhost::DisplayList list;
  DrawAccess access = list.access();
  const double corner[3] = {30, 40, 0.5};
  // The loop runs one past the last icon on purpose of the count below, which would be three too
  // high if that index drew anything.
  for (int icon = 0; icon <= sliders::ICON_COUNT; ++icon) {
    if (c.call == IconCall::Icon16) sliders::drawIcon16(&access, corner, icon, c.flag);
    if (c.call == IconCall::Icon8x16) sliders::drawIcon8x16(&access, corner, icon, c.flag);
    if (c.call == IconCall::Icon14) sliders::drawIcon14(&access, corner, icon, c.flag);
  }
  ASSERT_EQ(list.size(), 3u * sliders::ICON_COUNT);  // icon 6 draws nothing
  // An icon is three commands, texture, coordinates and quad, so icon i starts at 3 * i. The
  // quad's size comes from the function called, though the texture is 16 in each case.
  for (int icon = 0; icon < sliders::ICON_COUNT; ++icon) {
    EXPECT_EQ(describe(list[3 * icon]), "texture 16 icon " + std::to_string(icon));
    EXPECT_EQ(describe(list[3 * icon + 1]), "uvs " + c.uvs);
    double right = 30 + c.width, bottom = 40 + c.height;
    EXPECT_EQ(list[3 * icon + 2].points,
              (std::vector<DrawPoint>{
                  {30, 40, 0.5}, {right, 40, 0.5}, {right, bottom, 0.5}, {30, bottom, 0.5}}));
  }
}

// The flag does not mean the same everywhere. It turns the 8x16 icon upside down, while the 16x16
// icon is upside down without it, and for the 14x14 icon it swaps left and right.
INSTANTIATE_TEST_SUITE_P(Table, IconQuads,
                         ::testing::Values(UVCase{IconCall::Icon8x16, 0, 8, 16, "0,0 1,0 1,1 0,1"},
                                           UVCase{IconCall::Icon8x16, 1, 8, 16, "0,1 1,1 1,0 0,0"},
                                           UVCase{IconCall::Icon16, 0, 16, 16, "0,1 1,1 1,0 0,0"},
                                           UVCase{IconCall::Icon16, 1, 16, 16, "0,0 1,0 1,1 0,1"},
                                           UVCase{IconCall::Icon14, 0, 14, 14, "0,0 1,0 1,1 0,1"},
                                           UVCase{IconCall::Icon14, 1, 14, 14, "1,0 0,0 0,1 1,1"}));

// The indices lie just below the table, exactly at its end and far beyond. No texture call may
// remain either, since the list must be empty.
TEST(IconQuadsOutOfTable, DrawNothing) {
  simhost::DisplayList list;
  DrawAccess access = list.access();
  const double corner[3] = {0, 0, 0};
  sliders::drawIcon16(&access, corner, -1, 0);
  sliders::drawIcon8x16(&access, corner, 6, 0);
  sliders::drawIcon14(&access, corner, 1000, 1);
  EXPECT_EQ(list.size(), 0u);
}

// A drawing access that only counts its calls, so that nothing but the
// module itself could allocate during a draw.
long countedCalls = 0;
void countColor(void *, const float *) { ++countedCalls; }
void countPattern(void *, int) { ++countedCalls; }
void countTexture(void *, int, const unsigned char *) { ++countedCalls; }
void countUVs(void *, const double (*)[2]) { ++countedCalls; }
void countLine(void *, const double *, const double *, int) { ++countedCalls; }
void countQuad(void *, const double *, const double *, const double *, const double *, int) {
  ++countedCalls;
}
void countText(void *, const double *, const char *, int, int) { ++countedCalls; }

TEST_F(DrawTest, DrawingAFullBankAllocatesNothing) {
  // Each object supplies one set of motion channels, so objects are added until the bank is full.
  // The inner check stops partway through a set, where addChannel would otherwise be asked for one
  // slider too many.
  for (int object = 0; bank->count < sliders::MAX_SLIDERS; ++object) {
    std::string name = "Part" + std::to_string(object);
    scene().addObject(name);
    for (const char *motion : simhost::MOTION_CHANNELS) {
      if (bank->count == sliders::MAX_SLIDERS) break;
      ASSERT_EQ(sliders::addChannel(bank, channel(name + "/" + motion)), 1);
      // In fixed notation 1e300 has 301 digits before the point, which makes the value texts as
      // demanding as the ranges. The sign alternates from slider to slider.
      bank->entries[bank->count - 1].value = 1e300 * (bank->count % 2 ? 1 : -1);
    }
  }
  // The counting functions ignore their first argument, so the access can carry a null dispData.
  DrawAccess access{nullptr,      0,        0,         countColor, countPattern,
                    countTexture, countUVs, countLine, countQuad,  countText};
  // Both counters are read after the bank is filled, as filling it allocates. One covers the
  // module's own allocator, the other operator new.
  long moduleAllocations = sliders::allocationCount();
  long globalAllocations = globalNewCalls;
  // The overlay is called directly, because drawIn would record into a display list, whose growing
  // vectors and strings would be counted too.
  host.instance(0).overlay.draw(bank, &access);
  EXPECT_EQ(sliders::allocationCount() - moduleAllocations, 0);
  EXPECT_EQ(globalNewCalls - globalAllocations, 0);
  // This proves that the draw did its work, as an early return would allocate nothing either. A
  // row with a knob takes 16 calls in the two-slider test above.
  EXPECT_GT(countedCalls, 64 * 10);
}

TEST_F(DrawTest, HelpIsTheSameTextForEveryEvent) {
  ToolEvent event{};
  EXPECT_STREQ(host.instance(0).overlay.help(bank, &event), "GizmoTests");
  // Movement and view are changed to show that neither has a part in the text.
  event.dx = 7;
  event.view = 2;
  EXPECT_STREQ(host.instance(0).overlay.help(bank, &event), "GizmoTests");
}

}  // namespace

// A later handler activation that finds no viewport service leaves none
// kept; banks made before it still draw, at the last viewport size.
TEST_F(DrawTest, DrawingWithoutTheViewportServiceKeepsTheLastSize) {
  // This first draw stores 800 x 600 in the bank, the size that the later draw has to fall back
  // on.
  drawIn(0);
  // The service must be gone before the handler is activated, since activation is what looks it
  // up. The activation then reports AFUNC_BADGLOBAL, yet the existing instance stays and can be
  // drawn.
  host.setServiceMissing(SERVICE_VIEWPORTS);
  InstanceFuncs instanceFuncs{};
  ItemFuncs itemFuncs{};
  MasterHandler handler{&instanceFuncs, &itemFuncs, 0, nullptr, nullptr};
  ASSERT_EQ(
      sliders::activateHandler(SERVER_API_VERSION, simhost::Host::lookup(), &handler, nullptr),
      AFUNC_BADGLOBAL);

  simhost::DisplayList list = drawIn(0);
  EXPECT_GT(list.size(), 0u);
  EXPECT_EQ(bank->viewWidth, 800);
  EXPECT_EQ(bank->viewHeight, 600);
}
