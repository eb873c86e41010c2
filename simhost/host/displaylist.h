// The drawing access the host hands an overlay for one viewport: every
// call is recorded, in order and with all its arguments, as a display list
// that the renderer paints and tests read.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "host/api.h"

namespace simhost {

class Host;

enum class DrawOp { SetColor, SetPattern, SetTexture, SetUVs, Line, Quad, Text };

using DrawPoint = std::array<double, 3>;  // x, y and depth as handed over
using TextureUV = std::array<double, 2>;  // u along a stored row, v across the rows

// One recorded call; only the fields of its kind are filled.
struct DrawCommand {
  DrawOp op = DrawOp::SetColor;
  std::array<float, 4> color{};                  // SetColor: RGBA
  int pattern = 0;                               // SetPattern
  int textureSize = 0;                           // SetTexture: size x size; 0 turns texturing off
  const unsigned char *texturePixels = nullptr;  // SetTexture: the pointer handed over
  std::vector<unsigned char> texture;            // SetTexture: a copy of the RGBA pixels
  std::array<TextureUV, 4> uvs{};                // SetUVs: in corner order
  std::vector<DrawPoint> points;  // Line: 2; Quad: 4 in corner order; Text: the anchor
  int csys = 0;                   // Line, Quad, Text
  std::string text;               // Text: the bytes handed over (Latin-1)
  int justify = 0;                // Text: JUSTIFY_
};

class DisplayList {
 public:
  explicit DisplayList(int view = 0) : view_(view) {}

  // A drawing access for this list's viewport whose calls append here; it
  // stays valid while the list lives at the same address.
  DrawAccess access();

  int view() const { return view_; }
  const std::vector<DrawCommand> &commands() const { return commands_; }
  std::size_t size() const { return commands_.size(); }
  const DrawCommand &operator[](std::size_t i) const { return commands_.at(i); }
  void clear() { commands_.clear(); }

  void record(DrawCommand command) { commands_.push_back(std::move(command)); }

 private:
  int view_;
  std::vector<DrawCommand> commands_;
};

// A quad as recorded: the box its corners span (y grows down), whether a
// texture was on for it (an icon), and its place in the list.
struct DrawnQuad {
  double left = 0, top = 0, right = 0, bottom = 0;
  bool textured = false;
  std::size_t index = 0;

  double width() const { return right - left; }
  double height() const { return bottom - top; }
};

// Every quad of the list, in drawing order.
std::vector<DrawnQuad> drawnQuads(const DisplayList &list);

// The icon drawn last whose box holds the point, give or take a pixel (a
// handle's point comes back through the viewport's projection); none when
// no textured quad is there.
std::optional<DrawnQuad> iconAt(const DisplayList &list, double x, double y);

// Draws the overlay of every instance that has an active one into a new
// display list for viewport view, in instance order.
DisplayList drawOverlays(Host &host, int view);

}  // namespace simhost
