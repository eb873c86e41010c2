#include "simhost/render/panelrender.h"

#include <cairo.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <vector>

#include "simhost/host/fonts.h"
#include "simhost/host/panels.h"
#include "simhost/render/color.h"
#include "simhost/render/render.h"
#include "simhost/scene/scene.h"

namespace simhost {

namespace {

constexpr Rgb WINDOW{0.30, 0.32, 0.35};
constexpr Rgb TITLE_BACK{0.18, 0.19, 0.21};
constexpr Rgb LABEL_TEXT{0.90, 0.90, 0.90};
constexpr Rgb FIELD_BACK{0.17, 0.18, 0.19};
constexpr Rgb FIELD_EDGE{0.11, 0.11, 0.12};
constexpr Rgb FIELD_TEXT{0.96, 0.96, 0.96};
constexpr Rgb BUTTON_BACK{0.45, 0.47, 0.51};
constexpr Rgb BUTTON_EDGE{0.60, 0.62, 0.66};
constexpr Rgb HIGHLIGHT{0.24, 0.44, 0.71};
constexpr Rgb DIM_TEXT{0.62, 0.64, 0.67};

using Surface = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;
using Context = std::unique_ptr<cairo_t, decltype(&cairo_destroy)>;

struct Box {
  double x, y, w, h;
};

void fillBox(cairo_t *cr, Box b, Rgb fill, Rgb edge) {
  cairo_rectangle(cr, b.x + 0.5, b.y + 0.5, b.w - 1, b.h - 1);
  setColor(cr, fill);
  cairo_fill_preserve(cr);
  setColor(cr, edge);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
}

enum class Align { Left, Center, Right };

// Draws Latin-1 text vertically centred in the box, clipped to it.
void drawText(cairo_t *cr, const std::string &latin1, Box b, Rgb color, Align align) {
  std::string text = latin1ToUtf8(latin1.c_str());
  cairo_text_extents_t extents;
  cairo_text_extents(cr, text.c_str(), &extents);
  cairo_font_extents_t font;
  cairo_font_extents(cr, &font);
  double x = b.x;
  if (align == Align::Center) x = b.x + (b.w - extents.x_advance) / 2;
  if (align == Align::Right) x = b.x + b.w - extents.x_advance;
  double baseline = b.y + (b.h + font.ascent - font.descent) / 2;
  cairo_save(cr);
  cairo_rectangle(cr, b.x, b.y, b.w, b.h);
  cairo_clip(cr);
  setColor(cr, color);
  cairo_move_to(cr, x, baseline);
  cairo_show_text(cr, text.c_str());
  cairo_restore(cr);
}

// The label of a control whose label hangs left of its body, right-aligned
// against the body.
void drawHangingLabel(cairo_t *cr, const Control &c) {
  Box label{static_cast<double>(c.x), static_cast<double>(c.y),
            static_cast<double>(c.labelWidth - LABEL_GAP / 2), ROW_HEIGHT};
  drawText(cr, c.label, label, LABEL_TEXT, Align::Right);
}

Box body(const Control &c) {
  double x = c.bodyX(), y = c.bodyY();
  double w = c.x + c.width - x;
  return {x, y, w, ROW_HEIGHT};
}

// The padding keeps text off the sides; top to bottom the text has the
// whole box inside the frame, so descenders and underscores show.
void drawField(cairo_t *cr, Box b, const std::string &text, Align align) {
  fillBox(cr, b, FIELD_BACK, FIELD_EDGE);
  drawText(cr, text, {b.x + FIELD_PADDING, b.y + 1, b.w - 2 * FIELD_PADDING, b.h - 2}, FIELD_TEXT,
           align);
}

std::string formatNumber(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.6g", value);
  return text;
}

void drawSwatch(cairo_t *cr, Box b, const int rgb[3]) {
  Rgb c{rgb[0] / 255.0, rgb[1] / 255.0, rgb[2] / 255.0};
  fillBox(cr, b, c, FIELD_EDGE);
}

void drawColorControl(cairo_t *cr, const Control &c) {
  drawHangingLabel(cr, c);
  Box b = body(c);
  drawSwatch(cr, {b.x, b.y + 1, SWATCH - 2, b.h - 2}, c.rgb);
  double x = b.x + SWATCH;
  double w = (b.w - SWATCH) / 3;
  for (int i = 0; i < 3; ++i)
    drawField(cr, {x + i * w, b.y, w - RGB_SPACING, b.h}, std::to_string(c.rgb[i]), Align::Right);
}

void drawPopDown(cairo_t *cr, const Control &c) {
  drawHangingLabel(cr, c);
  Box b = body(c);
  fillBox(cr, b, BUTTON_BACK, BUTTON_EDGE);
  bool chosen = c.integer >= 0 && c.integer < static_cast<intptr_t>(c.items.size());
  if (chosen) {
    const PopDownItem &item = c.items[static_cast<std::size_t>(c.integer)];
    if (item.hasSwatch) drawSwatch(cr, {b.x + 4, b.y + 4, SWATCH - 6, b.h - 8}, item.rgb);
    drawText(cr, item.name, {b.x + SWATCH + 2, b.y, b.w - SWATCH - ARROW, b.h}, FIELD_TEXT,
             Align::Left);
  }
  double ax = b.x + b.w - ARROW / 2.0 - 2, ay = b.y + b.h / 2;
  cairo_move_to(cr, ax - 4, ay - 2);
  cairo_line_to(cr, ax + 4, ay - 2);
  cairo_line_to(cr, ax, ay + 3);
  cairo_close_path(cr);
  setColor(cr, FIELD_TEXT);
  cairo_fill(cr);
}

void drawButton(cairo_t *cr, const Control &c) {
  Box b{static_cast<double>(c.x), static_cast<double>(c.y), static_cast<double>(c.width),
        ROW_HEIGHT};
  fillBox(cr, b, BUTTON_BACK, BUTTON_EDGE);
  drawText(cr, c.label, b, FIELD_TEXT, Align::Center);
}

// A framed box of text rows under a label strip; rows[i] is drawn at row i - top.
struct Row {
  std::string text;
  int depth = 0;
  bool highlighted = false;
  bool dim = false;
  TreeRow what;  // tree rows only
};

void drawRows(cairo_t *cr, const Control &c, Box frame, const std::vector<Row> &rows, int top) {
  drawText(cr, c.label, {static_cast<double>(c.x), static_cast<double>(c.y), frame.w, LABEL_STRIP},
           LABEL_TEXT, Align::Left);
  fillBox(cr, frame, FIELD_BACK, FIELD_EDGE);
  int visible = pixelInt((frame.h - 2) / LIST_ROW);
  for (int i = 0; i < visible && top + i < static_cast<int>(rows.size()); ++i) {
    const Row &row = rows[static_cast<std::size_t>(top + i)];
    Box line{frame.x + 1, frame.y + 1 + i * LIST_ROW, frame.w - 2, LIST_ROW};
    if (row.highlighted) {
      cairo_rectangle(cr, line.x, line.y, line.w, line.h);
      setColor(cr, HIGHLIGHT);
      cairo_fill(cr);
    }
    Box text{line.x + 4 + 12.0 * row.depth, line.y, line.w - 8 - 12.0 * row.depth, line.h};
    drawText(cr, row.text, text, row.dim ? DIM_TEXT : FIELD_TEXT, Align::Left);
  }
  if (static_cast<int>(rows.size()) > visible && !rows.empty()) {  // scroll position
    double length = frame.h * visible / rows.size();
    double y = frame.y + frame.h * top / rows.size();
    cairo_rectangle(cr, frame.x + frame.w - 5, y + 1, 3, length - 2);
    setColor(cr, BUTTON_EDGE);
    cairo_fill(cr);
  }
}

// The first row to show: the control's top row, moved so that row `shown`
// is visible unless the user scrolled.
int scrolledTop(const Control &c, int shown, int visible, int count) {
  int top = c.topRow;
  if (!c.scrolledByUser && shown >= 0 && (shown < top || shown >= top + visible))
    top = shown - visible / 2;
  return std::max(0, std::min(top, count - visible));
}

int treeVisibleRows(const Control &c) {
  return (c.height - LABEL_STRIP - CONTROL_GAP - 2) / LIST_ROW;
}

void drawList(cairo_t *cr, const Control &c) {
  std::vector<Row> rows;
  int count = c.rowCount();
  for (int i = 0; i < count; ++i) rows.push_back({c.rowText(i), 0, i == c.integer, false, {}});
  Box frame{static_cast<double>(c.x), static_cast<double>(c.bodyY()), static_cast<double>(c.width),
            static_cast<double>(c.visibleRows * LIST_ROW + 2)};
  int row = static_cast<int>(c.integer);
  drawRows(cr, c, frame, rows, scrolledTop(c, row, c.visibleRows, count));
}

// ---- The channel tree: top-level groups, opened down to the picked channel -------

bool groupHolds(const Scene &scene, GroupId group, ChannelId channel) {
  for (GroupId g = channel ? scene.channelParent(channel) : nullptr; g; g = scene.groupParent(g))
    if (g == group) return true;
  return false;
}

std::string nameOr(const char *name) { return name ? name : "(unnamed)"; }

// A group is open when it holds the picked channel or the user opened it.
bool groupOpen(const Scene &scene, const Control &c, GroupId group) {
  return groupHolds(scene, group, c.channel()) ||
         (group && std::find(c.expanded.begin(), c.expanded.end(), group) != c.expanded.end());
}

void treeRows(const Scene &scene, const Control &c, GroupId group, int depth,
              std::vector<Row> &rows) {
  for (GroupId g = scene.nextGroup(group, nullptr); g; g = scene.nextGroup(group, g)) {
    bool open = groupOpen(scene, c, g);
    rows.push_back({std::string(open ? "- " : "+ ") + nameOr(scene.groupName(g)), depth, false,
                    false, {g, nullptr}});
    if (open) treeRows(scene, c, g, depth + 1, rows);
  }
  if (!groupOpen(scene, c, group)) return;
  ChannelId picked = c.channel();
  for (ChannelId ch = scene.nextChannel(group, nullptr); ch; ch = scene.nextChannel(group, ch))
    rows.push_back({nameOr(scene.channelName(ch)), depth, ch == picked, ch != picked, {nullptr, ch}});
}

std::vector<Row> treeRowsOf(const Control &c, const Scene *scene) {
  std::vector<Row> rows;
  if (scene) treeRows(*scene, c, nullptr, 0, rows);
  return rows;
}

int pickedRow(const std::vector<Row> &rows) {
  for (std::size_t i = 0; i < rows.size(); ++i)
    if (rows[i].highlighted) return static_cast<int>(i);
  return -1;
}

void drawTree(cairo_t *cr, const Control &c, const Scene *scene) {
  std::vector<Row> rows = treeRowsOf(c, scene);
  Box frame{static_cast<double>(c.x), static_cast<double>(c.bodyY()), static_cast<double>(c.width),
            static_cast<double>(c.height - LABEL_STRIP - CONTROL_GAP)};
  drawRows(cr, c, frame, rows,
           scrolledTop(c, pickedRow(rows), treeVisibleRows(c), static_cast<int>(rows.size())));
}

void drawControl(cairo_t *cr, const Control &c, const Scene *scene) {
  switch (c.type) {
    case ControlType::Edit:
      drawHangingLabel(cr, c);
      drawField(cr, body(c), c.text, Align::Left);
      break;
    case ControlType::Float:
      drawHangingLabel(cr, c);
      drawField(cr, body(c), formatNumber(c.real), Align::Right);
      break;
    case ControlType::MiniRgb: drawColorControl(cr, c); break;
    case ControlType::PopDown: drawPopDown(cr, c); break;
    case ControlType::Button: drawButton(cr, c); break;
    case ControlType::ListBox: drawList(cr, c); break;
    case ControlType::Channel: drawTree(cr, c, scene); break;
  }
}

void drawFrame(cairo_t *cr, const Panel &panel, double width) {
  setColor(cr, WINDOW);
  cairo_paint(cr);
  cairo_rectangle(cr, 0, 0, width, PANEL_TITLE_BAR);
  setColor(cr, TITLE_BACK);
  cairo_fill(cr);
  drawText(cr, panel.title, {PANEL_MARGIN, 0, width - 2 * PANEL_MARGIN, PANEL_TITLE_BAR},
           FIELD_TEXT, Align::Left);
}

}  // namespace

int panelWidth(const Panel &panel) { return panel.contentWidth() + 2 * PANEL_MARGIN; }

int panelHeight(const Panel &panel) {
  return PANEL_TITLE_BAR + panel.contentHeight() + 2 * PANEL_MARGIN;
}

void paintPanel(cairo_t *cr, const Panel &panel, const Scene *scene) {
  cairo_save(cr);
  cairo_rectangle(cr, 0, 0, panelWidth(panel), panelHeight(panel));
  cairo_clip(cr);
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, PANEL_FONT_SIZE);
  drawFrame(cr, panel, panelWidth(panel));
  cairo_translate(cr, PANEL_MARGIN, PANEL_TITLE_BAR + PANEL_MARGIN);
  for (const auto &c : panel.controls) drawControl(cr, *c, scene);
  cairo_restore(cr);
}

std::vector<TreeRow> channelTreeRows(const Control &c, const Scene *scene) {
  std::vector<TreeRow> rows;
  for (const Row &row : treeRowsOf(c, scene)) rows.push_back(row.what);
  return rows;
}

int shownTopRow(const Control &c, const Scene *scene) {
  if (c.type == ControlType::ListBox)
    return scrolledTop(c, static_cast<int>(c.integer), c.visibleRows, c.rowCount());
  if (c.type != ControlType::Channel) return 0;
  std::vector<Row> rows = treeRowsOf(c, scene);
  return scrolledTop(c, pickedRow(rows), treeVisibleRows(c), static_cast<int>(rows.size()));
}

int visibleRowCount(const Control &c) {
  return c.type == ControlType::Channel ? treeVisibleRows(c) : c.visibleRows;
}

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
