/*
 * Turns a panel into pixels in two steps: layoutPanel works out the boxes, then the drawing
 * functions fill them from one ControlLayout at a time. renderPanel makes the surface and sets the
 * scale; paintPanel clips, selects the font, paints the frame and moves the origin inside it
 * before the controls. drawControl then picks the drawing by control type. The Cairo context
 * carries the clip, origin and font between these steps, so their order matters.
 */
#include "simhost/render/panelrender.h"

#include <cairo.h>

#include <memory>
#include <string>

#include "simhost/host/panels.h"
#include "simhost/render/paint.h"
#include "simhost/render/render.h"

namespace simhost {

namespace {

constexpr double TREE_INDENT = 12;  // per level of a tree row

using Surface = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;
using Context = std::unique_ptr<cairo_t, decltype(&cairo_destroy)>;

// The padding keeps text off the sides; top to bottom the text has the
// whole box inside the frame, so descenders and underscores show.
void drawField(cairo_t *cr, const Box &b, const std::string &text, Align align) {
  drawBox(cr, b, FIELD_BACK, FIELD_EDGE);
  drawClippedText(cr, text,
                  {b.x + FIELD_PADDING, b.y + 1, b.width - 2 * FIELD_PADDING, b.height - 2},
                  TEXT, align);
}

// Cairo takes colours from 0 to 1, so 51 becomes 0.2. Dividing by 255.0 rather than 255 matters:
// integer division would turn every value from 0 to 254 into 0.
void drawSwatch(cairo_t *cr, const Box &b, const int rgb[3]) {
  drawBox(cr, b, {rgb[0] / 255.0, rgb[1] / 255.0, rgb[2] / 255.0}, FIELD_EDGE);
}

void drawPopDown(cairo_t *cr, const ControlLayout &l) {
  const Control &c = *l.control;
  const Box &b = l.body;
  drawBox(cr, b, BUTTON_BACK, EDGE);
  // The size is cast to a signed type so that a value of -1 compares as negative. With three
  // items, 0 to 2 are chosen while -1 and 3 are not; with no items nothing is. The index below
  // relies on this test.
  bool chosen = c.integer >= 0 && c.integer < static_cast<intptr_t>(c.items.size());
  if (chosen) {
    const PopDownItem &item = c.items[static_cast<std::size_t>(c.integer)];
    if (item.hasSwatch) drawSwatch(cr, l.swatch, item.rgb);
    drawClippedText(cr, item.name, itemName(b), TEXT, Align::Left);
  } else {  // a value past the items (a colour set by hand): the box says so, not blank
    drawClippedText(cr, NO_ITEM_TEXT, itemName(b), DIM_TEXT, Align::Left);
  }
  // The arrow points down: 8 wide at the top, 5 high. With ay at 20 it runs from 18 to 23.
  double ax = b.x + b.width - ARROW / 2.0 - 2, ay = b.y + b.height / 2;
  cairo_move_to(cr, ax - 4, ay - 2);
  cairo_line_to(cr, ax + 4, ay - 2);
  cairo_line_to(cr, ax, ay + 3);
  cairo_close_path(cr);
  setColor(cr, TEXT);
  cairo_fill(cr);
}

// A list's or tree's frame under its label strip, the rows in sight, and
// where they are among all rows.
void drawRows(cairo_t *cr, const ControlLayout &l) {
  const Control &c = *l.control;
  drawClippedText(cr, c.label, l.label, LABEL_TEXT, Align::Left);
  drawBox(cr, l.body, FIELD_BACK, FIELD_EDGE);
  for (std::size_t i = 0; i < l.rows.size(); ++i) {
    // Both rowText and l.tree count from the first row of the whole list, not from the first in
    // sight, so the loop index must not be used for them directly.
    const int row = l.top + static_cast<int>(i);
    std::string text;
    int depth = 0;
    bool highlighted = false, dim = false;
    if (c.type == ControlType::ListBox) {
      text = c.rowText(row);
      highlighted = row == c.integer;
    } else {
      const TreeLine &line = l.tree[static_cast<std::size_t>(row)];
      text = line.text;
      depth = line.depth;
      highlighted = line.picked;
      dim = line.what.channel && !line.picked;
    }
    const Box &box = l.rows[i];
    // The highlight goes down before the text, which it would otherwise cover.
    if (highlighted) {
      cairo_rectangle(cr, box.x, box.y, box.width, box.height);
      setColor(cr, HIGHLIGHT);
      cairo_fill(cr);
    }
    // The indent comes off the width as well as moving the start, so the right edge stays put. In
    // a box 200 wide, depth 2 gives text from 28 to 196, and depth 0 from 4 to 196.
    const double indent = TREE_INDENT * depth;
    drawClippedText(cr, text, {box.x + 4 + indent, box.y, box.width - 8 - indent, box.height},
                    dim ? DIM_TEXT : TEXT, Align::Left);
  }
  if (l.scrollThumb) {
    const Box &thumb = *l.scrollThumb;
    cairo_rectangle(cr, thumb.x, thumb.y, thumb.width, thumb.height);
    setColor(cr, EDGE);
    cairo_fill(cr);
  }
}

void drawControl(cairo_t *cr, const ControlLayout &l) {
  const Control &c = *l.control;
  // These labels hang to the left and are right-aligned towards the body. Buttons and lists place
  // their labels differently and draw them in the second switch.
  switch (c.type) {
    case ControlType::Edit:
    case ControlType::Float:
    case ControlType::MiniRgb:
    case ControlType::PopDown:
      drawClippedText(cr, c.label, l.label, LABEL_TEXT, Align::Right);
      break;
    default: break;
  }
  switch (c.type) {
    case ControlType::Edit: drawField(cr, l.body, c.text, Align::Left); break;
    case ControlType::Float: drawField(cr, l.body, fieldNumber(c.real), Align::Right); break;
    case ControlType::MiniRgb:
      drawSwatch(cr, l.swatch, c.rgb);
      for (int i = 0; i < 3; ++i) drawField(cr, l.cells[i], std::to_string(c.rgb[i]), Align::Right);
      break;
    case ControlType::PopDown: drawPopDown(cr, l); break;
    case ControlType::Button:
      drawBox(cr, l.body, BUTTON_BACK, EDGE);
      drawClippedText(cr, c.label, l.body, TEXT, Align::Center);
      break;
    case ControlType::ListBox:
    case ControlType::Channel: drawRows(cr, l); break;
  }
}

// cairo_paint fills the whole clip region, so this relies on the clip paintPanel has set; without
// it the back colour would cover whatever surrounds the panel.
void drawFrame(cairo_t *cr, const Panel &panel, double width) {
  setColor(cr, PANEL_BACK);
  cairo_paint(cr);
  cairo_rectangle(cr, 0, 0, width, PANEL_TITLE_BAR);
  setColor(cr, TITLE_BACK);
  cairo_fill(cr);
  drawClippedText(cr, panel.title, {PANEL_MARGIN, 0, width - 2 * PANEL_MARGIN, PANEL_TITLE_BAR},
                  TEXT, Align::Left);
}

}  // namespace

PanelLayout paintPanel(cairo_t *cr, const Panel &panel, const Scene *scene) {
  PanelLayout layout = layoutPanel(panel, scene);
  cairo_save(cr);
  cairo_rectangle(cr, 0, 0, panelWidth(panel), panelHeight(panel));
  cairo_clip(cr);
  selectPanelFont(cr);
  drawFrame(cr, panel, panelWidth(panel));
  // The frame is drawn from the panel's outer corner, so the origin moves only now. A control at
  // (0, 0) lands at (12, 38).
  cairo_translate(cr, PANEL_MARGIN, PANEL_TITLE_BAR + PANEL_MARGIN);
  for (const ControlLayout &l : layout.controls) drawControl(cr, l);
  cairo_restore(cr);
  return layout;
}

// The scaled size is truncated to whole pixels: a width of 301 at 1.5 gives 451. Cairo reports a
// failed creation through an error status, not a null pointer, and drawing on such a surface does
// nothing; the failure then surfaces as the exception from writeSurfacePng.
void renderPanel(const Panel &panel, const Scene *scene, const std::string &path, double scale) {
  Surface surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, pixelInt(panelWidth(panel) * scale),
                                             pixelInt(panelHeight(panel) * scale)),
                  cairo_surface_destroy);
  Context context(cairo_create(surface.get()), cairo_destroy);
  cairo_t *cr = context.get();
  cairo_scale(cr, scale, scale);
  paintPanel(cr, panel, scene);
  writeSurfacePng(surface.get(), path);
}

}  // namespace simhost
