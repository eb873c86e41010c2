/*
 * Turns a panel's controls into boxes that both the painter and hitTest read. layoutPanel calls
 * layOut for each control in order; for a channel tree this first flattens the scene's groups into
 * lines, then scrolledTop picks the first row and layOutRows places the rows in sight. A
 * ControlLayout points at its Control and copies the tree's lines, so a layout must not outlive
 * the panel and has to be made again after the controls or the scene change. shownTopRow and
 * channelTreeRows repeat parts of the same work without making boxes.
 */
#include "simhost/render/panellayout.h"

#include <algorithm>
#include <stdexcept>

#include "simhost/host/panels.h"
#include "simhost/render/render.h"
#include "simhost/scene/scene.h"

namespace simhost {

namespace {

// ---- The channel tree: top-level groups, opened down to the picked channel -------

bool groupHolds(const Scene &scene, GroupId group, ChannelId channel) {
  // Climbs from the channel's own group to the root. A null channel gives no group to start from,
  // so nothing holds it.
  for (GroupId g = channel ? scene.channelParent(channel) : nullptr; g; g = scene.groupParent(g))
    if (g == group) return true;
  return false;
}

std::string nameOr(const char *name) { return name ? name : "(unnamed)"; }

// A group is open when it holds the picked channel or the user opened it.
bool groupOpen(const Scene &scene, const Control &c, GroupId group) {
  // The picked channel comes first: a group on its path stays open even when it is not in the
  // expanded list.
  return groupHolds(scene, group, c.channel()) ||
         (group && std::find(c.expanded.begin(), c.expanded.end(), group) != c.expanded.end());
}

// Appends the rows under one group, depth first: each subgroup with its contents, then the group's
// own channels. With A open, holding a closed group B and a channel c, the rows are "- A" at depth
// 0, then "+ B" and "c" at depth 1.
void treeLines(const Scene &scene, const Control &c, GroupId group, int depth,
               std::vector<TreeLine> &lines) {
  for (GroupId g = scene.nextGroup(group, nullptr); g; g = scene.nextGroup(group, g)) {
    bool open = groupOpen(scene, c, g);
    lines.push_back({{g, nullptr}, std::string(open ? "- " : "+ ") + nameOr(scene.groupName(g)),
                     depth, false});
    if (open) treeLines(scene, c, g, depth + 1, lines);
  }
  // The outermost call passes a null group, which never counts as open, so depth 0 has groups
  // only.
  if (!groupOpen(scene, c, group)) return;
  ChannelId picked = c.channel();
  for (ChannelId ch = scene.nextChannel(group, nullptr); ch; ch = scene.nextChannel(group, ch))
    lines.push_back({{nullptr, ch}, nameOr(scene.channelName(ch)), depth, ch == picked});
}

std::vector<TreeLine> treeLinesOf(const Control &c, const Scene *scene) {
  std::vector<TreeLine> lines;
  if (scene) treeLines(*scene, c, nullptr, 0, lines);
  return lines;
}

int pickedLine(const std::vector<TreeLine> &lines) {
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (lines[i].picked) return static_cast<int>(i);
  // Also the answer when a channel is picked but has no row; scrolledTop then keeps the control's
  // own top row.
  return -1;
}

// The first row to show: the control's top row, moved so that row `shown`
// is visible unless the user scrolled.
int scrolledTop(const Control &c, int shown, int visible, int count) {
  // A row out of sight is brought to about the middle: with 5 of 20 rows visible and top 0, row 12
  // gives top 10. Row 19 would give 17, which is cut to 15 so that the last page is full. When all
  // rows fit, count - visible is zero or negative, and the outer max has to come last to make the
  // top 0.
  int top = c.topRow;
  if (!c.scrolledByUser && shown >= 0 && (shown < top || shown >= top + visible))
    top = shown - visible / 2;
  return std::max(0, std::min(top, count - visible));
}

int treeVisibleRows(const Control &c) {
  // Has to agree with the frame height layOut gives a tree, since scrolling is worked out from
  // this count and the row boxes from that height. The 2 is the frame's edge, a pixel above and
  // below; a partial row is not counted.
  return (c.height - LABEL_STRIP - CONTROL_GAP - 2) / LIST_ROW;
}

// ---- Controls --------------------------------------------------------------------------

// A label that hangs left of the body, right-aligned against it.
Box hangingLabel(const Control &c) {
  return {static_cast<double>(c.x), static_cast<double>(c.y),
          static_cast<double>(c.labelWidth - LABEL_GAP / 2), ROW_HEIGHT};
}

// The row boxes of a list or tree frame, the scroll position beside them.
void layOutRows(ControlLayout &l, int count, int top) {
  const Control &c = *l.control;
  const Box &frame = l.body;
  l.label = {static_cast<double>(c.x), static_cast<double>(c.y), frame.width, LABEL_STRIP};
  l.rowCount = count;
  l.top = top;
  l.visible = pixelInt((frame.height - 2) / LIST_ROW);
  for (int i = 0; i < l.visible && top + i < count; ++i)
    l.rows.push_back({frame.x + 1, frame.y + 1 + i * LIST_ROW, frame.width - 2, LIST_ROW});
  // The thumb takes the same share of the frame as the rows in sight take of all rows, less a
  // pixel at each end. In a frame 100 high with 5 of 20 rows shown from row 10, the share runs
  // from 50 to 75 and the thumb from 51 to 74.
  if (count > l.visible && count > 0) {
    const auto all = static_cast<std::size_t>(count);
    double length = frame.height * l.visible / all;
    double y = frame.y + frame.height * top / all;
    l.scrollThumb = Box{frame.x + frame.width - 5, y + 1, 3, length - 2};
  }
}

ControlLayout layOut(const Control &c, const Scene *scene) {
  ControlLayout l;
  l.control = &c;
  const double x = c.bodyX(), y = c.bodyY();
  switch (c.type) {
    case ControlType::Edit:
    case ControlType::Float:
    case ControlType::MiniRgb:
    case ControlType::PopDown:
      l.label = hangingLabel(c);
      // The body begins right of the label and ends at the control's right edge, so a wider label
      // makes a narrower field.
      l.body = {x, y, c.x + c.width - x, ROW_HEIGHT};
      break;
    case ControlType::Button:
      l.body = {static_cast<double>(c.x), static_cast<double>(c.y), static_cast<double>(c.width),
                ROW_HEIGHT};
      break;
    case ControlType::ListBox: {
      l.body = {x, y, static_cast<double>(c.width), static_cast<double>(c.visibleRows * LIST_ROW + 2)};
      const int count = c.rowCount();
      layOutRows(l, count, scrolledTop(c, static_cast<int>(c.integer), c.visibleRows, count));
      break;
    }
    case ControlType::Channel: {
      l.body = {x, y, static_cast<double>(c.width),
                static_cast<double>(c.height - LABEL_STRIP - CONTROL_GAP)};
      // The lines must exist before the rows are laid out: both the row count and the picked row
      // come from them. Without a scene there are none.
      l.tree = treeLinesOf(c, scene);
      const int count = static_cast<int>(l.tree.size());
      layOutRows(l, count, scrolledTop(c, pickedLine(l.tree), treeVisibleRows(c), count));
      break;
    }
  }
  const Box &b = l.body;
  if (c.type == ControlType::MiniRgb) {
    l.swatch = {b.x, b.y + 1, SWATCH - 2, b.height - 2};
    // What the swatch leaves is cut in three equal shares, each ending in a gap: 90 pixels give
    // cells starting 0, 30 and 60 from the swatch's end, each 30 - RGB_SPACING wide.
    const double left = b.x + SWATCH, width = (b.width - SWATCH) / 3;
    for (int i = 0; i < 3; ++i) l.cells[i] = {left + i * width, b.y, width - RGB_SPACING, b.height};
  }
  if (c.type == ControlType::PopDown) l.swatch = itemSwatch(b);
  return l;
}

}  // namespace

int panelWidth(const Panel &panel) { return panel.contentWidth() + 2 * PANEL_MARGIN; }

int panelHeight(const Panel &panel) {
  return PANEL_TITLE_BAR + panel.contentHeight() + 2 * PANEL_MARGIN;
}

const ControlLayout &PanelLayout::of(const Control &c) const {
  // Found by address, so a copy of a control does not match.
  for (const ControlLayout &l : controls)
    if (l.control == &c) return l;
  throw std::out_of_range("the control is not on this panel");
}

PanelLayout layoutPanel(const Panel &panel, const Scene *scene) {
  PanelLayout layout;
  for (const auto &c : panel.controls) layout.controls.push_back(layOut(*c, scene));
  return layout;
}

PanelHit hitTest(const PanelLayout &layout, double x, double y) {
  PanelHit hit;
  // Stops at the first body that holds the point, so where bodies overlap the earlier control gets
  // the hit. Labels outside the body are not tested.
  for (std::size_t i = 0; i < layout.controls.size() && hit.control < 0; ++i) {
    const ControlLayout &l = layout.controls[i];
    if (!l.body.contains(x, y)) continue;
    hit.control = static_cast<int>(i);
    for (std::size_t row = 0; row < l.rows.size(); ++row)
      if (l.rows[row].contains(x, y)) hit.row = l.top + static_cast<int>(row);
    if (l.control->type == ControlType::MiniRgb)
      for (int cell = 0; cell < 3; ++cell)
        if (l.cells[cell].contains(x, y)) hit.cell = cell;
  }
  return hit;
}

Box itemSwatch(const Box &row) { return {row.x + 4, row.y + 4, SWATCH - 6, row.height - 8}; }

Box itemName(const Box &row) {
  return {row.x + SWATCH + 2, row.y, row.width - SWATCH - ARROW, row.height};
}

std::vector<Box> menuItems(const ControlLayout &popDown, double top, double bottom) {
  const Box &body = popDown.body;
  const std::size_t count = popDown.control->items.size();
  const double height = static_cast<double>(count) * ROW_HEIGHT;
  double first = body.y + body.height;
  // The menu is moved up just enough to end at bottom, so it may cover its own body: 80 high under
  // a body ending at 100, with bottom 150, it starts at 70. If top were 90 it would start there
  // and run past bottom.
  if (first + height > bottom) first = std::max(top, bottom - height);  // opens upwards
  std::vector<Box> items;
  for (std::size_t i = 0; i < count; ++i)
    items.push_back({body.x, first + static_cast<double>(i) * ROW_HEIGHT, body.width, ROW_HEIGHT});
  return items;
}

std::vector<TreeRow> channelTreeRows(const Control &c, const Scene *scene) {
  std::vector<TreeRow> rows;
  // Same order as the tree in a layout, so a row number from hitTest indexes this list as long as
  // the control and the scene are unchanged.
  for (const TreeLine &line : treeLinesOf(c, scene)) rows.push_back(line.what);
  return rows;
}

int shownTopRow(const Control &c, const Scene *scene) {
  // These arguments have to match those in layOut, or the row reported here would differ from the
  // first one painted.
  if (c.type == ControlType::ListBox)
    return scrolledTop(c, static_cast<int>(c.integer), c.visibleRows, c.rowCount());
  if (c.type != ControlType::Channel) return 0;
  std::vector<TreeLine> lines = treeLinesOf(c, scene);
  return scrolledTop(c, pickedLine(lines), treeVisibleRows(c), static_cast<int>(lines.size()));
}

int visibleRowCount(const Control &c) {
  return c.type == ControlType::Channel ? treeVisibleRows(c) : c.visibleRows;
}

}  // namespace simhost
