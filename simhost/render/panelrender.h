// Paints a headless panel to PNG: every control with its label and value,
// list rows through the module's item-text function with the selected row
// highlighted, the channel tree opened down to the picked channel. Where
// each thing goes comes from the panel's layout.
#pragma once

#include <string>

#include "simhost/render/panellayout.h"

typedef struct _cairo cairo_t;

namespace simhost {

// What a pop-down shows when its value selects none of its items.
constexpr const char *NO_ITEM_TEXT = "(none)";

// Paints the panel with its frame at the context's origin, one unit per
// panel pixel; controls sit at (PANEL_MARGIN, PANEL_TITLE_BAR + PANEL_MARGIN)
// plus their own position. Returns the layout it painted.
PanelLayout paintPanel(cairo_t *cr, const Panel &panel, const Scene *scene);

// Writes the panel to a PNG file at scale (1 = one pixel per panel pixel);
// scene gives the channel tree (may be none). Throws std::runtime_error when
// the file cannot be written.
void renderPanel(const Panel &panel, const Scene *scene, const std::string &path,
                 double scale = 1.5);

}  // namespace simhost
