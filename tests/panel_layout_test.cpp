// The panel dialog hit-tests the boxes the panel painter drew: for every
// kind of control, the painted layout is the window's, the painted pixels
// sit on its boxes, and a press at a box's centre lands on that control,
// row, colour number or menu item, and just outside it does not.
#include <cairo.h>

#include <cmath>
#include <set>

#include "simhost/render/paint.h"
#include "view_fixture.h"

namespace simhost::view {
namespace {

// Whether the picture's pixel at (x, y) is the colour, to within rounding.
bool pixelIs(const Picture &picture, double x, double y, Rgb color) {
  const auto pixel = picture.pixel(static_cast<int>(x), static_cast<int>(y));
  auto near = [](std::uint8_t value, double wanted) { return std::abs(value - wanted * 255) < 1.5; };
  return near(pixel[0], color.r) && near(pixel[1], color.g) && near(pixel[2], color.b);
}

double middleX(const Box &b) { return b.x + b.width / 2; }
double middleY(const Box &b) { return b.y + b.height / 2; }

void expectSameBoxes(const ControlLayout &painted, const ControlLayout &hit) {
  EXPECT_EQ(painted.label, hit.label);
  EXPECT_EQ(painted.body, hit.body);
  EXPECT_EQ(painted.swatch, hit.swatch);
  EXPECT_EQ(painted.cells, hit.cells);
  EXPECT_EQ(painted.rows, hit.rows);
  EXPECT_EQ(painted.top, hit.top);
}

// The row of a list or tree painted highlighted, counted from the top row; none when out of sight.
int highlightedRow(const ControlLayout &l) {
  const Control &c = *l.control;
  int row = c.type == ControlType::ListBox ? static_cast<int>(c.integer) : -1;
  for (std::size_t i = 0; i < l.tree.size(); ++i)
    if (l.tree[i].picked) row = static_cast<int>(i);
  row -= l.top;
  return row >= 0 && row < static_cast<int>(l.rows.size()) ? row : -1;
}

}  // namespace

class PanelLayoutTest : public ViewTest {
 protected:
  // Paints the open panel dialog as the window does; the layout it painted.
  PanelLayout paintDialog(Picture &picture) {
    cairo_t *cr = cairo_create(picture.surface());
    PanelLayout painted = on.window().paint(cr, viewer->width(), viewer->height());
    cairo_destroy(cr);
    return painted;
  }

  // A press at the box's centre, in the window, lands on control `index`,
  // and just left of it and just below it does not.
  void expectHitsOnlyInside(const Box &box, int index) {
    EXPECT_EQ(on.window().hitAt(middleX(box), middleY(box)).control, index);
    EXPECT_NE(on.window().hitAt(box.x - 1, middleY(box)).control, index);
    EXPECT_NE(on.window().hitAt(middleX(box), box.y + box.height).control, index);
  }

  void checkControl(const Picture &picture, const ControlLayout &painted, int index) {
    const Control &c = *painted.control;
    SCOPED_TRACE(c.typeName + " " + c.label);
    const Box at = on.window().origin();
    const ControlLayout hit = on.window().layout().of(c);
    expectSameBoxes(painted, hit);
    const Box body = painted.body.moved(at.x, at.y);
    EXPECT_EQ(body, on.window().bodyOf(c));
    expectHitsOnlyInside(body, index);

    const bool button = c.type == ControlType::Button || c.type == ControlType::PopDown;
    EXPECT_TRUE(pixelIs(picture, body.x, middleY(body), button ? EDGE : FIELD_EDGE));
    EXPECT_FALSE(pixelIs(picture, middleX(body), body.y - 1, button ? EDGE : FIELD_EDGE));
    if (c.type == ControlType::MiniRgb) {
      for (int i = 0; i < 3; ++i) {  // each number is edged, with background between them
        const Box cell = painted.cells[static_cast<std::size_t>(i)].moved(at.x, at.y);
        EXPECT_EQ(on.window().hitAt(middleX(cell), middleY(cell)).cell, i);
        EXPECT_EQ(on.window().hitAt(cell.x + cell.width, middleY(cell)).cell, -1);
        EXPECT_TRUE(pixelIs(picture, cell.x, middleY(cell), FIELD_EDGE));
        EXPECT_TRUE(pixelIs(picture, cell.x + cell.width - 1, middleY(cell), FIELD_EDGE));
        EXPECT_TRUE(pixelIs(picture, cell.x + cell.width, middleY(cell), PANEL_BACK));
      }
      EXPECT_EQ(on.window().hitAt(middleX(painted.swatch.moved(at.x, at.y)), middleY(body)).cell, -1);
    }
    if (c.type == ControlType::ListBox || c.type == ControlType::Channel) {
      ASSERT_FALSE(painted.rows.empty());
      for (std::size_t i = 0; i < painted.rows.size(); ++i) {
        const Box row = painted.rows[i].moved(at.x, at.y);
        EXPECT_EQ(on.window().rowRect(c, painted.top + static_cast<int>(i)), row);
        EXPECT_EQ(on.window().hitAt(middleX(row), middleY(row)).row, painted.top + static_cast<int>(i));
      }
      EXPECT_FALSE(on.window().rowRect(c, painted.top + static_cast<int>(painted.rows.size())));
      // The frame's edges are on no row.
      EXPECT_EQ(on.window().hitAt(middleX(body), body.y).row, -1);
      EXPECT_EQ(on.window().hitAt(middleX(body), body.y + body.height - 1).row, -1);
      const int shown = highlightedRow(painted);
      ASSERT_GE(shown, 0);
      const Box row = painted.rows[static_cast<std::size_t>(shown)].moved(at.x, at.y);
      EXPECT_TRUE(pixelIs(picture, row.x, row.y, HIGHLIGHT));
      EXPECT_TRUE(pixelIs(picture, row.x, row.y + row.height - 1, HIGHLIGHT));
      EXPECT_FALSE(pixelIs(picture, row.x, row.y - 1, HIGHLIGHT));
      EXPECT_FALSE(pixelIs(picture, row.x, row.y + row.height, HIGHLIGHT));
    }
  }

  PanelSteps on{*viewer, session};
};

TEST_F(PanelLayoutTest, EveryControlIsHitWhereItWasPainted) {
  ScriptedWindow window;
  std::set<ControlType> kinds;
  intptr_t chosen = -1;
  Scene &scene = session.host().scene();
  window.add({keyDown(SDLK_p)});
  window.add([&] { return on.clickTreeRow(scene.findGroup("Body"), nullptr); });
  window.add([&] {  // a picked channel, so that the tree has a highlighted row
    return on.clickTreeRow(nullptr, scene.findChannel("Body/Position.Y"));
  });
  window.add([&] {
    Picture picture(viewer->width(), viewer->height());
    const PanelLayout painted = paintDialog(picture);
    EXPECT_EQ(painted.controls.size(), on.panel().controls.size());
    for (std::size_t i = 0; i < painted.controls.size(); ++i) {
      checkControl(picture, painted.controls[i], static_cast<int>(i));
      kinds.insert(painted.controls[i].control->type);
    }
    return PanelSteps::clickIn(on.body("Color Preset"));  // opens its menu
  });
  window.add([&] {
    Picture picture(viewer->width(), viewer->height());
    paintDialog(picture);
    const Control &popDown = on.panel().control("Color Preset");
    const std::size_t count = popDown.items.size();
    EXPECT_GE(count, 2u);
    for (std::size_t i = 0; i < count; ++i) {
      const Rect item = *on.window().menuItem(static_cast<int>(i));
      EXPECT_TRUE(pixelIs(picture, item.x, middleY(item), EDGE));
      EXPECT_TRUE(pixelIs(picture, item.x + 1, item.y + 1,
                          static_cast<intptr_t>(i) == popDown.integer ? HIGHLIGHT : MENU_BACK));
    }
    EXPECT_FALSE(on.window().menuItem(static_cast<int>(count)));
    chosen = (popDown.integer + 1) % static_cast<intptr_t>(count);
    return PanelSteps::clickIn(*on.window().menuItem(static_cast<int>(chosen)));
  });
  window.add([&] {
    EXPECT_EQ(on.panel().control("Color Preset").integer, chosen);
    return PanelSteps::clickIn(on.body("Color Preset"));
  });
  window.add([&] {  // a press just right of the menu closes it and chooses nothing
    const Rect item = *on.window().menuItem(0);
    return click(item.x + item.width, middleY(item));
  });
  window.add([&] {
    EXPECT_FALSE(on.window().menuItem(0));
    EXPECT_EQ(on.panel().control("Color Preset").integer, chosen);
    return PanelSteps::clickIn(on.window().closeButton());
  });
  viewer->run(window);

  EXPECT_EQ(kinds.size(), 7u) << "every kind of control";
  EXPECT_TRUE(session.host().panels().faults.empty());
}

}  // namespace simhost::view
