// The painter the host draws pictures and measures panel text with. The
// render library provides it; a host built without that library (no 2D
// graphics library on the platform) has none, measures text with a fixed
// estimate and refuses every command that writes a picture.
//
// Exactly one definition of renderer() is linked into each program: the
// render library's, or the stand-in for builds without it. Neither the host
// nor the session library refers to the painters in any other way.
#pragma once

#include <string>

namespace simhost {

class Host;
class Panel;
class Scene;

// The widest and tallest picture the renderer paints, in pixels: a viewport
// of 8192 x 8192 takes 256 MB.
constexpr int MAX_PICTURE_SIDE = 8192;

struct Renderer {
  // Width in pixels, rounded to the nearest, of UTF-8 text in the panel font.
  int (*textWidth)(const char *utf8);
  // Height in pixels of a line of the panel font (ascent plus descent).
  int (*textHeight)();
  // Writes the viewport with its overlays as PNG; throws std::runtime_error
  // naming the path on failure.
  void (*writeViewportPng)(Host &host, int view, const std::string &path);
  // Writes the panel as PNG; scene gives the channel tree (may be none).
  // Throws std::runtime_error naming the path on failure.
  void (*writePanelPng)(const Panel &panel, const Scene *scene, const std::string &path);
};

// The linked renderer; none when the program was built without one.
const Renderer *renderer();

// The linked renderer; throws std::runtime_error saying that what (a
// command or option) needs a renderer this program was built without.
const Renderer &requireRenderer(const std::string &what);

}  // namespace simhost
