// Paints a headless panel to PNG: every control with its label and value,
// list rows through the module's item-text function with the selected row
// highlighted, the channel tree opened down to the picked channel.
#pragma once

#include <string>

namespace simhost {

class Panel;
class Scene;

// Writes the panel to a PNG file at scale (1 = one pixel per panel pixel);
// scene gives the channel tree (may be none). Throws std::runtime_error when
// the file cannot be written.
void renderPanel(const Panel &panel, const Scene *scene, const std::string &path,
                 double scale = 1.5);

}  // namespace simhost
