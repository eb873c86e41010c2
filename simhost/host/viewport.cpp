/*
 * Maps points between the world and a viewport's window, and offers that mapping to the module
 * through the service record. Projecting goes from world to camera frame to window: the camera's
 * axes give right, up and distance, then a scale in pixels per unit gives x and y, and the
 * distance gives the depth. Unprojecting runs the same steps backwards, starting from the depth,
 * since a perspective scale depends on the distance. The service functions look up the active
 * host's viewports at each call.
 */
#include "simhost/host/viewport.h"

#include <cmath>

#include "simhost/host/boundary.h"
#include "simhost/host/host.h"

namespace simhost {

namespace {

Orientation cameraAxes(const Camera &camera) {
  return orient(camera.heading, camera.pitch, camera.bank);
}

// Pixels per world unit at distance 1 from a perspective camera.
double focalLength(const Viewport &viewport) {
  // Half the height over the tangent of half the angle: 600 pixels and 0.8 radians give 300 /
  // tan(0.4), about 710. The width plays no part, so a wider viewport shows more at the sides.
  return viewport.height / 2.0 / std::tan(viewport.camera.fieldOfView / 2);
}

// Linear and not clamped: with near 0.1 and far 100, distance 50.05 gives 0.5, and points outside
// the planes give depths below 0 or above 1. distanceAt is the exact inverse and must change with
// it.
double depthOf(const Camera &camera, double distance) {
  return (distance - camera.nearDistance) / (camera.farDistance - camera.nearDistance);
}

double distanceAt(const Camera &camera, double depth) {
  return camera.nearDistance + depth * (camera.farDistance - camera.nearDistance);
}

// Pixels per world unit at the given distance along the view axis.
double scaleAt(const Viewport &viewport, double distance) {
  if (viewport.camera.projection == Projection::Orthographic) return viewport.camera.pixelsPerUnit;
  return focalLength(viewport) / distance;
}

// A perspective scale divides by the distance, so zero or less must be refused before scaleAt is
// called. An orthographic scale is constant, and points behind the camera still map.
bool inFrontOfCamera(const Viewport &viewport, double distance) {
  return viewport.camera.projection == Projection::Orthographic || distance > 0;
}

Viewport perspectiveView() {
  Viewport view{"Perspective", 0, 0, 800, 600, {}};
  view.camera = lookAt({4.5, 3.5, -7}, {0, 0.5, 0}, Projection::Perspective);
  return view;
}

Viewport topView() {
  Viewport view{"Top", 800, 0, 400, 300, {}};
  // Looking straight down gives heading 0 and pitch pi/2, so +x points right in the window and +z
  // points up.
  view.camera = lookAt({0, 20, 0}, {0, 0, 0}, Projection::Orthographic);
  return view;
}

Viewport frontView() {
  Viewport view{"Front", 800, 300, 320, 240, {}};
  view.camera = lookAt({0, 1, -20}, {0, 1, 0}, Projection::Orthographic);
  return view;
}

// ---- The service record's functions -------------------------------------------

int serviceRect(int view, int *left, int *top, int *width, int *height) {
  const Viewports &views = Host::active().viewports();
  // For an unknown view the four outputs stay unwritten.
  if (!views.valid(view)) return 0;
  const Viewport &viewport = views.at(view);
  *left = viewport.left;
  *top = viewport.top;
  *width = viewport.width;
  *height = viewport.height;
  return 1;
}

int serviceProject(int view, const double world[3], double win[3]) {
  return Host::active().viewports().project(view, world, win) ? 1 : 0;
}

int serviceUnproject(int view, const double win[3], double world[3]) {
  return Host::active().viewports().unproject(view, win, world) ? 1 : 0;
}

}  // namespace

Orientation orient(double heading, double pitch, double bank) {
  double ch = std::cos(heading), sh = std::sin(heading);
  double cp = std::cos(pitch), sp = std::sin(pitch);
  double cb = std::cos(bank), sb = std::sin(bank);
  Vec3 forward{sh * cp, -sp, ch * cp};
  Vec3 level{ch, 0, -sh};             // right before the bank
  Vec3 raised{sh * sp, cp, ch * sp};  // up before the bank
  // The bank turns right and up within their own plane and leaves forward alone. At a bank of
  // pi/2, right becomes the former up, and up becomes the former left.
  return {level * cb + raised * sb, raised * cb - level * sb, forward};
}

// Bank stays 0, so the horizon is level. Only the direction to target counts, not its distance; if
// the two points coincide, both angles come out as 0 or a signed equivalent of it from atan2.
Camera lookAt(const Vec3 &position, const Vec3 &target, Projection projection) {
  Vec3 d = target - position;
  Camera camera;
  camera.position = position;
  camera.heading = std::atan2(d[0], d[2]);
  camera.pitch = std::atan2(-d[1], std::hypot(d[0], d[2]));
  camera.projection = projection;
  return camera;
}

Vec3 toCameraFrame(const Viewport &viewport, const Vec3 &world) {
  Orientation axes = cameraAxes(viewport.camera);
  Vec3 d = world - viewport.camera.position;
  return {dot(d, axes.right), dot(d, axes.up), dot(d, axes.forward)};
}

Vec3 cameraFrameToWindow(const Viewport &viewport, const Vec3 &inCamera) {
  double scale = scaleAt(viewport, inCamera[2]);
  // Window y grows downwards, so the camera's up is subtracted from the middle.
  return {viewport.width / 2.0 + inCamera[0] * scale, viewport.height / 2.0 - inCamera[1] * scale,
          depthOf(viewport.camera, inCamera[2])};
}

Viewports::Viewports() {
  info_.rect = guarded<serviceRect, &Host::activeFaults>;
  info_.project = guarded<serviceProject, &Host::activeFaults>;
  info_.unproject = guarded<serviceUnproject, &Host::activeFaults>;
  add(perspectiveView());
  add(topView());
  add(frontView());
}

int Viewports::add(const Viewport &viewport) {
  views_.push_back(viewport);
  // The module reads the count from the record, so it has to follow every change of views_.
  info_.numViewports = count();
  return count() - 1;
}

bool Viewports::project(int view, const double world[3], double win[3]) const {
  if (!valid(view)) return false;
  const Viewport &viewport = views_[view];
  Vec3 inCamera = toCameraFrame(viewport, {world[0], world[1], world[2]});
  if (!inFrontOfCamera(viewport, inCamera[2])) return false;
  Vec3 window = cameraFrameToWindow(viewport, inCamera);
  for (int i = 0; i < 3; ++i) win[i] = window[i];
  return true;
}

bool Viewports::unproject(int view, const double win[3], double world[3]) const {
  if (!valid(view)) return false;
  const Viewport &viewport = views_[view];
  double distance = distanceAt(viewport.camera, win[2]);
  // This refuses distances of zero or less, not all negative depths: with near 0.1 and far 100,
  // depth -0.0005 is still about 0.05 in front of the camera.
  if (!inFrontOfCamera(viewport, distance)) return false;
  double scale = scaleAt(viewport, distance);
  // Undoes cameraFrameToWindow: in an 800 x 600 view, the window point (400, 300) at depth 0.5
  // becomes (0, 0, 50.05) with the default planes.
  Vec3 inCamera{(win[0] - viewport.width / 2.0) / scale, (viewport.height / 2.0 - win[1]) / scale,
                distance};
  Vec3 point = viewport.camera.position + cameraAxes(viewport.camera).along(inCamera);
  for (int i = 0; i < 3; ++i) world[i] = point[i];
  return true;
}

}  // namespace simhost
