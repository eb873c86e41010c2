// Where everything of a panel sits: the frame, and for each control its
// label, its body and the parts inside it (a colour's swatch and three
// numbers, the rows of a list or channel tree in sight, a pop-down's menu).
// The panel painter draws these boxes and the window hit-tests the same
// boxes, so a click lands on what was painted under it.
//
// Control boxes are in panel coordinates, the controls' own: from the
// top-left of the area inside the frame's title bar and margin.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "host/api.h"
#include "simhost/render/box.h"

namespace simhost {

class Panel;
class Scene;
struct Control;

// The frame around the controls: a title bar, then a margin on every side.
constexpr int PANEL_MARGIN = 12;
constexpr int PANEL_TITLE_BAR = 26;

// The panel's size with its frame, in panel pixels.
int panelWidth(const Panel &panel);
int panelHeight(const Panel &panel);

// A row of a channel tree: a group (which the user opens and closes) or a channel.
struct TreeRow {
  GroupId group = nullptr;
  ChannelId channel = nullptr;
};

// A channel tree's row as shown: "+ " or "- " before a closed or open group's name.
struct TreeLine {
  TreeRow what;
  std::string text;  // Latin-1
  int depth = 0;
  bool picked = false;  // the control's channel
};

struct ControlLayout {
  const Control *control = nullptr;
  // A hanging label's box, right of which the body starts, or the strip
  // above a list or tree; empty for a button, whose label is in its body.
  Box label;
  // A field, button, pop-down, or a list or tree frame: a press here reaches the control.
  Box body;
  // A colour's swatch, or the swatch of a pop-down's chosen item.
  Box swatch;
  // A colour's three numbers, red, green, blue.
  std::array<Box, 3> cells{};

  // Lists and trees: how many rows there are, the first in sight, how many
  // the frame has room for, and the boxes of the rows in sight: rows[i]
  // shows row top + i.
  int rowCount = 0, top = 0, visible = 0;
  std::vector<Box> rows;
  std::optional<Box> scrollThumb;  // when not every row is in sight
  std::vector<TreeLine> tree;      // trees: every row, from the first
};

struct PanelLayout {
  std::vector<ControlLayout> controls;  // in the panel's order

  // The control's layout; throws std::out_of_range for a control of another panel.
  const ControlLayout &of(const Control &c) const;
};

PanelLayout layoutPanel(const Panel &panel, const Scene *scene);

// Where a point in panel coordinates falls: on which control (its place in
// the panel), and on which row or colour number of it.
struct PanelHit {
  int control = -1;
  int row = -1;   // lists and trees; none between or below the rows in sight
  int cell = -1;  // colours; none on the swatch or between numbers
};
PanelHit hitTest(const PanelLayout &layout, double x, double y);

// An item's colour swatch on a pop-down's body or a menu row.
Box itemSwatch(const Box &row);
// Where an item's name is written on a pop-down's body or a menu row.
Box itemName(const Box &row);
// The rows of a pop-down's open menu, one per item, under its body; a menu
// that would reach below `bottom` opens upwards instead, but not above `top`.
std::vector<Box> menuItems(const ControlLayout &popDown, double top, double bottom);

// Every row of a channel tree, from the first.
std::vector<TreeRow> channelTreeRows(const Control &c, const Scene *scene);
// The first row a list or channel tree shows; 0 for other controls.
int shownTopRow(const Control &c, const Scene *scene);
// How many rows a list or channel tree shows.
int visibleRowCount(const Control &c);

}  // namespace simhost
