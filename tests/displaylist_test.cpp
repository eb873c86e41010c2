// The recording drawing access and the host's overlay pass over instances.
#include "simhost/host/displaylist.h"

#include <gtest/gtest.h>

#include "fixture.h"
#include "util/text.h"

namespace {

using simhost::DrawOp;
using simhost::DrawPoint;

// The access handed out by a list writes into that list, one entry per call, so the expectations
// below index the nine calls in the order they were made. The view number given to the constructor
// comes back in the access.
TEST(DisplayList, RecordsEveryCallInOrderWithAllItsArguments) {
  simhost::DisplayList list(2);
  DrawAccess access = list.access();
  EXPECT_EQ(access.view, 2);
  const float rgba[4] = {0.25f, 0.5f, 0.75f, 1};
  const unsigned char pixels[2 * 2 * 4] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  const double uvs[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
  const double a[3] = {1, 2, 0.5}, b[3] = {3, 4, 0.25}, c[3] = {5, 6, 0}, d[3] = {7, 8, 1};

  access.setColor(access.dispData, rgba);
  access.setPattern(access.dispData, PATTERN_LONG_DOT);
  access.setTexture(access.dispData, 2, pixels);
  access.setUVs(access.dispData, uvs);
  access.quad(access.dispData, a, b, c, d, CSYS_VIEWPORT);
  // Turning the texture off is recorded like any other call. It takes index 5 and moves the line
  // to index 6.
  access.setTexture(access.dispData, 0, nullptr);
  access.line(access.dispData, a, b, 1);
  access.text(access.dispData, c, "90\xB0", JUSTIFY_RIGHT, CSYS_VIEWPORT);
  // A null text is recorded as an empty string, as the check of entry 8 shows, so code reading the
  // list needs no null test there.
  access.text(access.dispData, d, nullptr, JUSTIFY_LEFT, CSYS_VIEWPORT);

  ASSERT_EQ(list.size(), 9u);
  EXPECT_EQ(list[0].op, DrawOp::SetColor);
  EXPECT_EQ(list[0].color, (std::array<float, 4>{0.25f, 0.5f, 0.75f, 1}));
  EXPECT_EQ(list[1].op, DrawOp::SetPattern);
  EXPECT_EQ(list[1].pattern, PATTERN_LONG_DOT);
  EXPECT_EQ(list[2].op, DrawOp::SetTexture);
  EXPECT_EQ(list[2].textureSize, 2);
  // The caller's pointer is kept beside a copy of the 2 * 2 * 4 = 16 bytes. The pointer tells
  // which image was passed, the copy what it held.
  EXPECT_EQ(list[2].texturePixels, pixels);
  EXPECT_EQ(list[2].texture, std::vector<unsigned char>(pixels, pixels + 16));
  EXPECT_EQ(list[3].op, DrawOp::SetUVs);
  EXPECT_EQ(list[3].uvs[0], (simhost::TextureUV{0, 1}));
  EXPECT_EQ(list[3].uvs[2], (simhost::TextureUV{1, 0}));
  EXPECT_EQ(list[4].op, DrawOp::Quad);
  EXPECT_EQ(list[4].points,
            (std::vector<DrawPoint>{{1, 2, 0.5}, {3, 4, 0.25}, {5, 6, 0}, {7, 8, 1}}));
  EXPECT_EQ(list[4].csys, CSYS_VIEWPORT);
  EXPECT_EQ(list[5].textureSize, 0);
  EXPECT_EQ(list[5].texturePixels, nullptr);
  EXPECT_TRUE(list[5].texture.empty());
  EXPECT_EQ(list[6].op, DrawOp::Line);
  EXPECT_EQ(list[6].points, (std::vector<DrawPoint>{{1, 2, 0.5}, {3, 4, 0.25}}));
  EXPECT_EQ(list[6].csys, 1);
  EXPECT_EQ(list[7].op, DrawOp::Text);
  EXPECT_EQ(list[7].points, (std::vector<DrawPoint>{{5, 6, 0}}));
  EXPECT_EQ(list[7].text, "90\xB0");
  EXPECT_EQ(list[7].justify, JUSTIFY_RIGHT);
  EXPECT_EQ(list[8].text, "");
}

// Three quads: plain, under a texture of size 2 (corners given right to
// left, bottom up), and after the texture was turned off.
TEST(DisplayList, QuadsAreTheBoxesTheirCornersSpanAndIconsAreTheTexturedOnes) {
  simhost::DisplayList list;
  DrawAccess access = list.access();
  const unsigned char pixels[2 * 2 * 4] = {};
  // Corners go left top, right top, right bottom, left bottom. Passing left greater than right, or
  // top greater than bottom, reverses the winding without changing the box.
  const auto quad = [&](double l, double t, double r, double b) {
    const double p0[3] = {l, t, 0}, p1[3] = {r, t, 0}, p2[3] = {r, b, 0}, p3[3] = {l, b, 0};
    access.quad(access.dispData, p0, p1, p2, p3, CSYS_VIEWPORT);
  };
  quad(0, 0, 100, 50);
  access.setTexture(access.dispData, 2, pixels);
  quad(30, 20, 10, 10);
  access.setTexture(access.dispData, 0, nullptr);
  // This is the same box as the textured quad, so only the texture state at the time of the call
  // tells the two apart.
  quad(10, 10, 30, 20);

  const std::vector<simhost::DrawnQuad> quads = simhost::drawnQuads(list);
  ASSERT_EQ(quads.size(), 3u);
  // The index is the position in the whole list, not among the quads. The two texture calls at 1
  // and 3 put the quads at 0, 2 and 4.
  const struct {
    double left, top, right, bottom;
    bool textured;
    std::size_t index;
  } expected[] = {{0, 0, 100, 50, false, 0}, {10, 10, 30, 20, true, 2}, {10, 10, 30, 20, false, 4}};
  for (std::size_t i = 0; i < quads.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(quads[i].left, expected[i].left);
    EXPECT_EQ(quads[i].top, expected[i].top);
    EXPECT_EQ(quads[i].right, expected[i].right);
    EXPECT_EQ(quads[i].bottom, expected[i].bottom);
    EXPECT_EQ(quads[i].textured, expected[i].textured);
    EXPECT_EQ(quads[i].index, expected[i].index);
  }
  EXPECT_EQ(quads[0].width(), 100);
  EXPECT_EQ(quads[0].height(), 50);

  // The icon is the textured quad alone, a pixel's slack around it.
  for (const auto &[x, y] : {std::pair{20.0, 15.0}, {9.0, 9.0}, {31.0, 21.0}}) {
    const std::optional<simhost::DrawnQuad> icon = simhost::iconAt(list, x, y);
    ASSERT_TRUE(icon) << x << ", " << y;
    EXPECT_EQ(icon->index, 2u);
  }
  // At 8.5 the point is 1.5 pixels left of the box, beyond the slack.
  EXPECT_FALSE(simhost::iconAt(list, 8.5, 15));
  EXPECT_FALSE(simhost::iconAt(list, 50, 40));  // only the plain quad there
}

class DrawOverlays : public fixture::ModuleTest {};

TEST_F(DrawOverlays, DrawsEveryInstanceWithAnActiveOverlay) {
  for (const char *title : {"First", "Second", "Third"}) {
    sliders::SliderBank *bank = newBank();
    ASSERT_NE(bank, nullptr);
    sliders::copyBounded(bank->name, title);
  }
  // Index 1 is the second bank made. Its title must be absent below, while the others keep their
  // order.
  host.instance(1).overlayActive = false;

  simhost::DisplayList list = simhost::drawOverlays(host, 1);
  EXPECT_EQ(list.view(), 1);
  std::vector<std::string> titles;
  for (const simhost::DrawCommand &c : list.commands()) {
    if (c.op == DrawOp::Text) titles.push_back(c.text);
  }
  EXPECT_EQ(titles, (std::vector<std::string>{"First", "Third"}));
  // Drawing writes the viewport's width into the bank, so the third bank shows which view it was
  // drawn for.
  EXPECT_EQ(bankAt(2)->viewWidth, 400);  // drawn for viewport 1
}

}  // namespace
