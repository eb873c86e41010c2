// Paints a headless panel to PNG: every control with its label and value,
// list rows through the module's item-text function with the selected row
// highlighted, the channel tree opened down to the picked channel.
#pragma once

#include <string>
#include <vector>

#include "host/api.h"

typedef struct _cairo cairo_t;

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
// Paints the panel with its frame at the context's origin, one unit per
// panel pixel; controls sit at (PANEL_MARGIN, PANEL_TITLE_BAR + PANEL_MARGIN)
// plus their own position.
void paintPanel(cairo_t *cr, const Panel &panel, const Scene *scene);

// A row of a channel tree: a group (which the user opens and closes) or a channel.
struct TreeRow {
  GroupId group = nullptr;
  ChannelId channel = nullptr;
};
// Every row of a channel tree as painted, from the first.
std::vector<TreeRow> channelTreeRows(const Control &c, const Scene *scene);
// The first row a list or channel tree shows; 0 for other controls.
int shownTopRow(const Control &c, const Scene *scene);
// How many rows a list or channel tree shows.
int visibleRowCount(const Control &c);

// Writes the panel to a PNG file at scale (1 = one pixel per panel pixel);
// scene gives the channel tree (may be none). Throws std::runtime_error when
// the file cannot be written.
void renderPanel(const Panel &panel, const Scene *scene, const std::string &path,
                 double scale = 1.5);

}  // namespace simhost
