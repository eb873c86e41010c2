// A box on a picture or a panel: its left, top, width and height in pixels.
#pragma once

namespace simhost {

struct Box {
  double x = 0, y = 0, width = 0, height = 0;

  // The left and top edges are in the box, the right and bottom edges out.
  bool contains(double px, double py) const {
    return px >= x && py >= y && px < x + width && py < y + height;
  }
  Box moved(double dx, double dy) const { return {x + dx, y + dy, width, height}; }
  bool operator==(const Box &) const = default;
};

}  // namespace simhost
