// The host's viewports: each a window rectangle with its own camera, the
// mapping between world points and window pixels, and the "LW Viewport
// Info 3" service record that hands both to the module.
//
// Window coordinates are pixels from the viewport's own top-left corner,
// y down. The third window coordinate is a depth: 0 on the camera's near
// plane, 1 on its far plane, linear in the distance along the view axis.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "host/api.h"

namespace simhost {

using Vec3 = std::array<double, 3>;

inline Vec3 operator+(const Vec3 &a, const Vec3 &b) {
  return {a[0] + b[0], a[1] + b[1], a[2] + b[2]};
}
inline Vec3 operator-(const Vec3 &a, const Vec3 &b) {
  return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}
inline Vec3 operator*(const Vec3 &a, double s) { return {a[0] * s, a[1] * s, a[2] * s}; }
inline double dot(const Vec3 &a, const Vec3 &b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

enum class Projection { Perspective, Orthographic };

// Axes of an orientation given as heading, pitch and bank in radians:
// heading turns about +y (positive towards +x), pitch tips the view axis
// (positive looks down), bank rolls about the view axis. With all three 0,
// right is +x, up is +y and forward is +z.
struct Orientation {
  Vec3 right, up, forward;
  // The world offset of amounts along right, up and forward.
  Vec3 along(const Vec3 &amounts) const {
    return right * amounts[0] + up * amounts[1] + forward * amounts[2];
  }
};
Orientation orient(double heading, double pitch, double bank);

struct Camera {
  Vec3 position{0, 0, 0};
  double heading = 0, pitch = 0, bank = 0;  // radians
  Projection projection = Projection::Perspective;
  double fieldOfView = 0.8;   // vertical, radians; perspective only
  double pixelsPerUnit = 40;  // orthographic only
  double nearDistance = 0.1;  // depth 0
  double farDistance = 100;   // depth 1
};

// A camera at position turned to look at target.
Camera lookAt(const Vec3 &position, const Vec3 &target, Projection projection);

struct Viewport {
  std::string name;
  int left = 0, top = 0;  // where the viewport sits in the host's window
  int width = 0, height = 0;
  Camera camera;
};

// A world point in the camera's frame: x right, y up, z the distance along the view axis.
Vec3 toCameraFrame(const Viewport &viewport, const Vec3 &world);
// A camera-frame point in window coordinates (x, y, depth); z must be
// positive for a perspective camera.
Vec3 cameraFrameToWindow(const Viewport &viewport, const Vec3 &inCamera);

class Viewports {
 public:
  // A large perspective view (800 x 600) and two smaller orthographic ones:
  // a top view (400 x 300) and a front view (320 x 240).
  Viewports();
  Viewports(const Viewports &) = delete;
  Viewports &operator=(const Viewports &) = delete;

  int count() const { return static_cast<int>(views_.size()); }
  // Throws std::out_of_range for an unknown index.
  Viewport &at(int view) { return views_.at(view); }
  const Viewport &at(int view) const { return views_.at(view); }
  // Adds a viewport; returns its index.
  int add(const Viewport &viewport);
  bool valid(int view) const { return view >= 0 && view < count(); }

  // World point to window point; false (and win untouched) for an unknown
  // view or, in a perspective view, a point not in front of the camera.
  bool project(int view, const double world[3], double win[3]) const;
  // Window point back to the world point that shows there at that depth;
  // false for an unknown view or a depth behind a perspective camera.
  bool unproject(int view, const double win[3], double world[3]) const;

  // The service record; the host registers it as "LW Viewport Info 3". Its
  // functions reach the viewports of the active host.
  ViewportInfo *info() { return &info_; }

 private:
  std::vector<Viewport> views_;
  ViewportInfo info_{};
};

}  // namespace simhost
