/*
 * Paints a viewport in layers, later ones over earlier: background, ground grid, object boxes, the
 * viewport's name, then the overlay's display list. There is no depth buffer, so both object faces
 * and overlay primitives are sorted far to near and painted in that order. An object's channels
 * become a pose, the pose becomes faces in the camera's frame, and these are clipped at the near
 * plane before projection. Display list commands are replayed into a running DrawState, which is
 * copied into each primitive so that sorting cannot mix up their colours or textures. Picture owns
 * the Cairo surface that receives the result, and PNG data is built in memory before a file is
 * written.
 */
#include "simhost/render/render.h"

#include <cairo.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <stdexcept>
#include <utility>
#include <vector>

#include "simhost/host/files.h"
#include "simhost/host/host.h"
#include "simhost/host/latin1.h"
#include "simhost/host/renderer.h"
#include "simhost/host/viewport.h"
#include "simhost/render/color.h"
#include "simhost/render/paint.h"

namespace simhost {

// ---- Picture ---------------------------------------------------------------------------

namespace {

// Cairo's surface constructors report failure through the returned surface's status, not through
// null. This takes over the surface: it is handed back when usable, or destroyed before the throw,
// so a caller has nothing to release on failure.
cairo_surface_t *checkedSurface(cairo_surface_t *surface, const std::string &what) {
  cairo_status_t status = cairo_surface_status(surface);
  if (status == CAIRO_STATUS_SUCCESS) return surface;
  cairo_surface_destroy(surface);
  throw std::runtime_error(what + ": " + cairo_status_to_string(status));
}

// Cairo stores colour already multiplied by alpha; this divides it out again, and adding alpha / 2
// rounds to nearest. Channel 64 at alpha 128 gives (16320 + 64) / 128 = 128. The cap at 255 covers
// a channel larger than its alpha, which would not fit the byte.
std::uint8_t unpremultiply(std::uint32_t channel, std::uint32_t alpha) {
  if (alpha == 0) return 0;
  return static_cast<std::uint8_t>(
      std::min<std::uint32_t>(255, (channel * 255 + alpha / 2) / alpha));
}

}  // namespace

// The size is checked before Cairo is asked for memory. If either step throws, the destructor does
// not run, which is fine because checkedSurface has already released a failed surface.
Picture::Picture(int width, int height) {
  const std::string size = std::to_string(width) + "x" + std::to_string(height);
  if (width < 1 || height < 1 || width > MAX_PICTURE_SIDE || height > MAX_PICTURE_SIDE)
    throw std::runtime_error("cannot paint a picture of " + size + " pixels; at most " +
                             std::to_string(MAX_PICTURE_SIDE) + " on each side");
  surface_ = checkedSurface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height),
                            "cannot paint a picture of " + size + " pixels");
}

// The surface is null after the picture has been moved from.
Picture::~Picture() {
  if (surface_) cairo_surface_destroy(surface_);
}

Picture::Picture(Picture &&other) noexcept : surface_(std::exchange(other.surface_, nullptr)) {}

// Swapping hands the old surface to the other picture, whose destructor releases it. Assigning a
// picture to itself changes nothing.
Picture &Picture::operator=(Picture &&other) noexcept {
  std::swap(surface_, other.surface_);
  return *this;
}

int Picture::width() const { return cairo_image_surface_get_width(surface_); }

int Picture::height() const { return cairo_image_surface_get_height(surface_); }

std::array<std::uint8_t, 4> Picture::pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width() || y >= height())
    throw std::out_of_range("pixel outside the picture");
  // Flushing makes Cairo finish pending drawing before the memory is read directly. The stride is
  // in bytes, so the row is found on the byte pointer before the cast to 32-bit pixels.
  cairo_surface_flush(surface_);
  const unsigned char *row =
      cairo_image_surface_get_data(surface_) + y * cairo_image_surface_get_stride(surface_);
  // Cairo keeps a pixel as one native-endian 32-bit number, so the shifts below hold on either
  // byte order. In a format without alpha the top byte carries no meaning, so alpha is taken as
  // 255.
  std::uint32_t argb = reinterpret_cast<const std::uint32_t *>(row)[x];
  std::uint32_t alpha =
      cairo_image_surface_get_format(surface_) == CAIRO_FORMAT_ARGB32 ? argb >> 24 : 255;
  return {unpremultiply((argb >> 16) & 0xFF, alpha), unpremultiply((argb >> 8) & 0xFF, alpha),
          unpremultiply(argb & 0xFF, alpha), static_cast<std::uint8_t>(alpha)};
}

void Picture::writePng(const std::string &path) const { writeSurfacePng(surface_, path); }

// NaN has to be tested first: it fails both comparisons and would reach the cast. Because the cast
// drops the fraction, -2.7 becomes -2; callers that need the pixel to the left apply floor before
// calling.
int pixelInt(double value) {
  if (std::isnan(value)) return 0;
  if (value <= static_cast<double>(INT_MIN)) return INT_MIN;
  if (value >= static_cast<double>(INT_MAX)) return INT_MAX;
  return static_cast<int>(value);
}

void writeSurfacePng(cairo_surface_t *surface, const std::string &path) {
  // The whole PNG is collected here first, so an encoding error throws before the target file is
  // touched.
  std::string png;
  // Cairo calls this repeatedly with pieces of the file. It captures nothing, so that it converts
  // to a plain function pointer; the string arrives through closure instead.
  auto append = [](void *closure, const unsigned char *data, unsigned int length) {
    static_cast<std::string *>(closure)->append(reinterpret_cast<const char *>(data), length);
    return CAIRO_STATUS_SUCCESS;
  };
  cairo_surface_flush(surface);
  const cairo_status_t status = cairo_surface_write_to_png_stream(surface, append, &png);
  if (status != CAIRO_STATUS_SUCCESS)
    throw std::runtime_error(path + ": cannot encode the picture: " +
                             cairo_status_to_string(status));
  writeWholeFile(path, png);
}

Picture Picture::readPng(const std::string &path) {
  return Picture(
      checkedSurface(cairo_image_surface_create_from_png(path.c_str()), "cannot read PNG " + path));
}

// ---- The scene behind the overlay -------------------------------------------------------

namespace {

constexpr Rgb BACKGROUND_TOP{0.30, 0.31, 0.34};
constexpr Rgb BACKGROUND_BOTTOM{0.42, 0.43, 0.45};
constexpr Rgb GRID{0.52, 0.53, 0.55};
constexpr Rgb GRID_AXIS{0.62, 0.63, 0.66};
// Objects take these in scene order and start over after the fifth.
constexpr Rgb OBJECT_COLORS[] = {{0.86, 0.56, 0.26},
                                 {0.36, 0.60, 0.86},
                                 {0.50, 0.76, 0.40},
                                 {0.82, 0.42, 0.62},
                                 {0.80, 0.78, 0.36}};
constexpr int GRID_EXTENT = 10;  // lines from -10 to 10 world units
// A direction in the world, not of unit length; lightAmount normalises it.
constexpr Vec3 TOWARDS_LIGHT{-0.42, 0.80, -0.43};

// Where an object's motion channels put it at one time.
struct Pose {
  Vec3 position{0, 0, 0};
  Vec3 rotation{0, 0, 0};  // heading, pitch, bank
  Vec3 scale{1, 1, 1};
};

// Evaluates the object's motion envelopes at the given time. An object without a channel group
// keeps the neutral pose, and channels with other names are passed over.
Pose poseAt(const Scene &scene, ItemId object, double time) {
  Pose pose;
  Vec3 *motions[3] = {&pose.position, &pose.rotation, &pose.scale};  // as MOTION_CHANNELS
  const GroupRecord *group = scene.group(scene.itemGroup(object));
  if (!group) return pose;
  for (ChannelId id : group->channels) {
    const ChannelRecord *channel = scene.channel(id);
    // The envelope is null when the channel is, so the test below also guards the channel's use
    // after it.
    const Envelope *envelope = channel ? scene.envelope(channel->envelope) : nullptr;
    // A channel without keys keeps the neutral value (scale 1, else 0).
    if (!envelope || envelope->keys().empty() || !channel->name) continue;
    // Position k in MOTION_CHANNELS selects the vector with k / 3 and its component with k % 3.
    // For k = 5 that is motions[1][2], the bank.
    for (int k = 0; k < 9; ++k) {
      if (*channel->name == MOTION_CHANNELS[k]) (*motions[k / 3])[k % 3] = envelope->evaluate(time);
    }
  }
  return pose;
}

// A polygon in the camera's frame with the colour it is filled with.
struct Face {
  // In order around the outline, so they can be traced as a path.
  std::vector<Vec3> corners;
  Rgb color;
  double distance;  // of its centre along the view axis
};

// A side turned away from the light keeps 0.35 of its colour, and one facing it squarely gets 1. A
// cosine of 0.5 gives 0.35 + 0.325 = 0.675. The normal is taken to be of unit length.
double lightAmount(const Vec3 &normal) {
  Vec3 light = TOWARDS_LIGHT * (1 / std::sqrt(dot(TOWARDS_LIGHT, TOWARDS_LIGHT)));
  return 0.35 + 0.65 * std::max(0.0, dot(normal, light));
}

Rgb shade(const Rgb &color, double amount) {
  return {color.r * amount, color.g * amount, color.b * amount};
}

// The eight corners of an object's box, standing on its origin: one unit
// wide and deep, one unit high, before scaling. Corner i has x from bit 0,
// y from bit 1 and z from bit 2.
std::array<Vec3, 8> boxCorners(const Pose &pose, const Orientation &axes) {
  std::array<Vec3, 8> corners;
  for (int i = 0; i < 8; ++i) {
    Vec3 unscaled{(i & 1) ? 0.5 : -0.5, (i & 2) ? 1.0 : 0.0, (i & 4) ? 0.5 : -0.5};
    // Scaling comes before the turn, so it stretches the box along its own axes. Corner 6 (bits
    // 110) with scale (2, 3, 1) starts at (-0.5, 1, 0.5) and becomes (-1, 3, 0.5).
    Vec3 local{unscaled[0] * pose.scale[0], unscaled[1] * pose.scale[1],
               unscaled[2] * pose.scale[2]};
    corners[i] = pose.position + axes.along(local);
  }
  return corners;
}

// One side of the box, with corners numbered as in boxCorners.
struct BoxSide {
  std::array<int, 4> corners;
  int axis;     // 0 right, 1 up, 2 forward
  double sign;  // direction of the outward normal along the axis
};

// Neighbours in a side's corner list differ in one bit, so each step follows an edge of the box
// and not a diagonal. The direction of travel is not the same as seen from outside for every side,
// so facing is decided from the normal, not from the winding.
constexpr BoxSide BOX_SIDES[6] = {{{0, 2, 6, 4}, 0, -1}, {{1, 3, 7, 5}, 0, 1},
                                  {{0, 1, 5, 4}, 1, -1}, {{2, 3, 7, 6}, 1, 1},
                                  {{0, 1, 3, 2}, 2, -1}, {{4, 5, 7, 6}, 2, 1}};

// A negative scale mirrors the box, and the side then lies on the opposite end of its axis. With x
// scale -2, the corners of the +1 side sit at -1, so its outward normal points against axes.right.
Vec3 outwardNormal(const BoxSide &side, const Orientation &axes, const Pose &pose) {
  const Vec3 &axis = side.axis == 0 ? axes.right : side.axis == 1 ? axes.up : axes.forward;
  return axis * (pose.scale[side.axis] < 0 ? -side.sign : side.sign);
}

// A side is visible when its normal points against the line of sight; one seen exactly edge-on is
// dropped. In perspective that line runs from the camera to the side, and any point of the side
// gives the same sign, so the centre will do. In orthographic view it is the same for the whole
// picture.
bool facesCamera(const Viewport &viewport, const Vec3 &normal, const Vec3 &centre) {
  Orientation view = orient(viewport.camera.heading, viewport.camera.pitch, viewport.camera.bank);
  Vec3 sight = view.forward;
  if (viewport.camera.projection == Projection::Perspective) {
    sight = centre - viewport.camera.position;
  }
  return dot(normal, sight) < 0;
}

void addBoxFaces(const Viewport &viewport, const Pose &pose, const Rgb &color,
                 std::vector<Face> &faces) {
  Orientation axes = orient(pose.rotation[0], pose.rotation[1], pose.rotation[2]);
  std::array<Vec3, 8> corners = boxCorners(pose, axes);
  for (const BoxSide &side : BOX_SIDES) {
    Vec3 centre{0, 0, 0};
    for (int c : side.corners) centre = centre + corners[c] * 0.25;
    Vec3 normal = outwardNormal(side, axes, pose);
    // Facing and lighting use world coordinates, so turning the camera does not change a side's
    // shade. The camera frame is used from here on, where component 2 is the distance along the
    // view axis.
    if (!facesCamera(viewport, normal, centre)) continue;
    Face face{{}, shade(color, lightAmount(normal)), toCameraFrame(viewport, centre)[2]};
    for (int c : side.corners) face.corners.push_back(toCameraFrame(viewport, corners[c]));
    faces.push_back(std::move(face));
  }
}

// Cuts away the part of a polygon in the camera's frame that lies nearer
// than the near plane, so that a perspective projection stays finite.
std::vector<Vec3> clipToNearPlane(const Viewport &viewport, const std::vector<Vec3> &polygon) {
  // An orthographic projection does not divide by distance, so nothing needs cutting.
  if (viewport.camera.projection == Projection::Orthographic) return polygon;
  double nearZ = viewport.camera.nearDistance;
  std::vector<Vec3> kept;
  // Walks the edges from each corner to the next, wrapping at the end. Corners at or beyond the
  // plane are kept, and an edge that crosses it adds the crossing point, so the outline's order
  // survives. Losing one corner of four leaves five.
  for (std::size_t i = 0; i < polygon.size(); ++i) {
    const Vec3 &a = polygon[i];
    const Vec3 &b = polygon[(i + 1) % polygon.size()];
    if (a[2] >= nearZ) kept.push_back(a);
    if ((a[2] >= nearZ) != (b[2] >= nearZ)) {
      // The two ends lie on different sides, so the divisor is not zero. With the plane at 1, a at
      // 3 and b at -1, t is -2 / -4 = 0.5.
      double t = (nearZ - a[2]) / (b[2] - a[2]);
      kept.push_back(a + (b - a) * t);
    }
  }
  return kept;
}

void tracePolygon(cairo_t *cr, const Viewport &viewport, const std::vector<Vec3> &polygon,
                  bool closed) {
  // Drops a path or current point left by earlier drawing, such as text. With no current point,
  // the first cairo_line_to acts as a move, so the first corner needs no special case.
  cairo_new_path(cr);
  for (const Vec3 &corner : polygon) {
    Vec3 window = cameraFrameToWindow(viewport, corner);
    cairo_line_to(cr, window[0], window[1]);
  }
  if (closed) cairo_close_path(cr);
}

void paintBackground(cairo_t *cr, const Viewport &viewport) {
  cairo_pattern_t *gradient = cairo_pattern_create_linear(0, 0, 0, viewport.height);
  cairo_pattern_add_color_stop_rgb(gradient, 0, BACKGROUND_TOP.r, BACKGROUND_TOP.g,
                                   BACKGROUND_TOP.b);
  cairo_pattern_add_color_stop_rgb(gradient, 1, BACKGROUND_BOTTOM.r, BACKGROUND_BOTTOM.g,
                                   BACKGROUND_BOTTOM.b);
  cairo_set_source(cr, gradient);
  cairo_paint(cr);
  // The context holds its own reference to the gradient, so this gives up only ours.
  cairo_pattern_destroy(gradient);
}

void paintGridLine(cairo_t *cr, const Viewport &viewport, const Vec3 &from, const Vec3 &to,
                   const Rgb &color) {
  // The clipper treats the two ends as a closed outline and visits the line twice. A line crossing
  // the near plane therefore comes back as three points, with the crossing point repeated; the
  // path runs back over itself within one stroke. A line wholly in front of the camera keeps two
  // points, one wholly behind the plane none.
  std::vector<Vec3> segment =
      clipToNearPlane(viewport, {toCameraFrame(viewport, from), toCameraFrame(viewport, to)});
  if (segment.size() < 2) return;
  tracePolygon(cr, viewport, segment, false);
  cairo_set_source_rgb(cr, color.r, color.g, color.b);
  cairo_stroke(cr);
}

void paintGrid(cairo_t *cr, const Viewport &viewport) {
  cairo_set_line_width(cr, 1);
  for (int i = -GRID_EXTENT; i <= GRID_EXTENT; ++i) {
    const Rgb &color = i == 0 ? GRID_AXIS : GRID;
    double at = i, extent = GRID_EXTENT;
    paintGridLine(cr, viewport, {at, 0, -extent}, {at, 0, extent}, color);
    paintGridLine(cr, viewport, {-extent, 0, at}, {extent, 0, at}, color);
  }
}

void paintObjects(cairo_t *cr, const Viewport &viewport, const Scene &scene, double time) {
  std::vector<Face> faces;
  std::size_t index = 0;
  for (ItemId object : scene.objects()) {
    const Rgb &color = OBJECT_COLORS[index++ % std::size(OBJECT_COLORS)];
    addBoxFaces(viewport, poseAt(scene, object, time), color, faces);
  }
  // Faces of all objects are sorted together, so boxes can overlap one another correctly where the
  // order of their centres matches what is in front. The stable sort leaves faces at equal
  // distance in scene order.
  std::stable_sort(faces.begin(), faces.end(),
                   [](const Face &a, const Face &b) { return a.distance > b.distance; });
  cairo_set_line_width(cr, 1);
  for (const Face &face : faces) {
    std::vector<Vec3> polygon = clipToNearPlane(viewport, face.corners);
    // Clipping can remove a face entirely, and fewer than three corners enclose no area.
    if (polygon.size() < 3) continue;
    tracePolygon(cr, viewport, polygon, true);
    cairo_set_source_rgb(cr, face.color.r, face.color.g, face.color.b);
    // Keeps the path for the outline stroke; a plain cairo_fill would clear it.
    cairo_fill_preserve(cr);
    Rgb edge = shade(face.color, 0.6);
    cairo_set_source_rgb(cr, edge.r, edge.g, edge.b);
    cairo_stroke(cr);
  }
}

void paintViewportName(cairo_t *cr, const Viewport &viewport) {
  selectPanelFont(cr);
  cairo_set_source_rgba(cr, 0.85, 0.86, 0.88, 0.8);
  cairo_move_to(cr, 8, viewport.height - 8);
  cairo_show_text(cr, viewport.name.c_str());
}

// ---- The overlay's display list ----------------------------------------------------------

constexpr std::array<TextureUV, 4> WHOLE_IMAGE{{{0, 0}, {1, 0}, {1, 1}, {0, 1}}};

// The drawing state in force when a line, quad or text was recorded.
struct DrawState {
  std::array<float, 4> color{1, 1, 1, 1};
  int pattern = PATTERN_SOLID;
  // Points at the SetTexture command inside the display list, which holds the texels, so the list
  // must outlive the state.
  const DrawCommand *texture = nullptr;  // none: untextured
  std::array<TextureUV, 4> uvs = WHOLE_IMAGE;
};

// The command is a pointer into the display list; the state is a copy, frozen at the moment of
// recording.
struct Primitive {
  const DrawCommand *command;
  DrawState state;
  // The first point's depth stands for the whole primitive. It needs at least one point, which
  // primitivesFarFirst makes sure of.
  double depth() const { return command->points.front()[2]; }
};

void applyStateChange(const DrawCommand &command, DrawState &state) {
  switch (command.op) {
    case DrawOp::SetColor:
      state.color = command.color;
      break;
    case DrawOp::SetPattern:
      state.pattern = command.pattern;
      break;
    case DrawOp::SetTexture:
      // An empty texture switches texturing off for the quads that follow.
      state.texture = command.texture.empty() ? nullptr : &command;
      break;
    case DrawOp::SetUVs:
      state.uvs = command.uvs;
      break;
    default:
      break;
  }
}

// Lines, quads and texts with their state, far depth first and in call
// order within one depth. Corner UVs apply to the next quad only. Only
// viewport pixels are a coordinate system this host paints; points in any
// other are left out.
std::vector<Primitive> primitivesFarFirst(const DisplayList &list) {
  std::vector<Primitive> primitives;
  DrawState state;
  for (const DrawCommand &command : list.commands()) {
    applyStateChange(command, state);
    bool drawn =
        command.op == DrawOp::Line || command.op == DrawOp::Quad || command.op == DrawOp::Text;
    if (!drawn || command.points.empty() || command.csys != CSYS_VIEWPORT) continue;
    // Copying the state here is what makes the sort possible: a later SetColor cannot reach a
    // primitive recorded before it.
    primitives.push_back({&command, state});
    if (command.op == DrawOp::Quad) state.uvs = WHOLE_IMAGE;
  }
  // Depths 5, 0, 5 in call order are painted first, third, second. The stable sort lets a caller
  // layer things at one depth by the order of its calls.
  std::stable_sort(primitives.begin(), primitives.end(),
                   [](const Primitive &a, const Primitive &b) { return a.depth() > b.depth(); });
  return primitives;
}

void setSource(cairo_t *cr, const std::array<float, 4> &rgba) {
  cairo_set_source_rgba(cr, rgba[0], rgba[1], rgba[2], rgba[3]);
}

void setLinePattern(cairo_t *cr, int pattern) {
  static const double longDot[] = {6, 3};
  // Dashes of 6 pixels with gaps of 3. The other branch passes no dashes, which makes Cairo draw a
  // solid line.
  if (pattern == PATTERN_LONG_DOT) {
    cairo_set_dash(cr, longDot, 2, 0);
  } else {
    cairo_set_dash(cr, nullptr, 0, 0);
  }
}

void paintLine(cairo_t *cr, const Primitive &line) {
  const DrawPoint &a = line.command->points[0];
  const DrawPoint &b = line.command->points[1];
  setSource(cr, line.state.color);
  setLinePattern(cr, line.state.pattern);
  cairo_set_line_width(cr, 1);
  // A stroke one pixel wide reaches half a pixel to either side. At y = 10 it would cover 9.5 to
  // 10.5 and blur over two rows; at 10.5 it fills the row from 10 to 11.
  cairo_move_to(cr, a[0] + 0.5, a[1] + 0.5);  // pixel centres: a crisp one-pixel line
  cairo_line_to(cr, b[0] + 0.5, b[1] + 0.5);
  cairo_stroke(cr);
  // The dash pattern stays in the context, and strokes made elsewhere would inherit it.
  setLinePattern(cr, PATTERN_SOLID);
}

void paintPlainQuad(cairo_t *cr, const Primitive &quad) {
  cairo_new_path(cr);
  for (const DrawPoint &corner : quad.command->points) cairo_line_to(cr, corner[0], corner[1]);
  cairo_close_path(cr);
  setSource(cr, quad.state.color);
  // Without antialiasing a pixel is either filled or left alone, so quads that share an edge show
  // no blended seam. The default comes back afterwards for lines drawn later.
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  cairo_fill(cr);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
}

// Texture coordinates at quad parameters (s along the top edge, t down the
// left edge), interpolated between the four corners.
TextureUV uvAt(const std::array<TextureUV, 4> &uvs, double s, double t) {
  // Corners run top left, top right, bottom right, bottom left, and their weights add up to 1. At
  // s = 0.25, t = 0.5 the weights are 0.375, 0.125, 0.125, 0.375, which for WHOLE_IMAGE gives
  // (0.25, 0.5).
  TextureUV uv;
  for (int i = 0; i < 2; ++i) {
    uv[i] = (1 - s) * (1 - t) * uvs[0][i] + s * (1 - t) * uvs[1][i] + s * t * uvs[2][i] +
            (1 - s) * t * uvs[3][i];
  }
  return uv;
}

// The texel nearest to (u, v), v = 0 on the first stored row, modulated by colour.
std::array<double, 4> sampleTexel(const DrawCommand &texture, const TextureUV &uv,
                                  const std::array<float, 4> &color) {
  // The texture is square, with four bytes per texel stored row by row.
  int size = texture.textureSize;
  // At size 64, u = 0.5 picks column 32. u = 1 would give 64, one past the end, and is held at 63;
  // coordinates outside 0 to 1 repeat the edge texel in the same way.
  int col = std::clamp(pixelInt(std::floor(uv[0] * size)), 0, size - 1);
  int row = std::clamp(pixelInt(std::floor(uv[1] * size)), 0, size - 1);
  const unsigned char *texel = &texture.texture[(std::size_t(row) * size + col) * 4];
  std::array<double, 4> rgba;
  for (int i = 0; i < 4; ++i) rgba[i] = texel[i] / 255.0 * color[i];
  return rgba;
}

// Packs a colour as Cairo's ARGB32 wants it, with colour multiplied by alpha before rounding. (1,
// 0.5, 0, 0.5) gives alpha 128, red 128, green 64 and blue 0. The clamp keeps an out-of-range
// component from spilling into its neighbour's bits, and the unsigned type leaves room for alpha
// in the top byte.
std::uint32_t premultipliedArgb(const std::array<double, 4> &rgba) {
  auto byte = [](double v) {
    return static_cast<std::uint32_t>(std::clamp(pixelInt(std::round(v * 255)), 0, 255));
  };
  double a = rgba[3];
  return byte(a) << 24 | byte(rgba[0] * a) << 16 | byte(rgba[1] * a) << 8 | byte(rgba[2] * a);
}

// Pixels whose centres lie in the quad (taken as the parallelogram of its
// first, second and fourth corners) sample the texture nearest-neighbour.
void paintTexturedQuad(cairo_t *cr, const Primitive &quad) {
  const auto &p = quad.command->points;
  double ex[2] = {p[1][0] - p[0][0], p[1][1] - p[0][1]};  // along the top edge
  double ey[2] = {p[3][0] - p[0][0], p[3][1] - p[0][1]};  // down the left edge
  // The signed area spanned by the two edges. Zero means they are parallel or one has no length,
  // so a pixel has no unique s and t and there is nothing to paint.
  double det = ex[0] * ey[1] - ex[1] * ey[0];
  if (det == 0) return;
  double minX = p[0][0], maxX = p[0][0], minY = p[0][1], maxY = p[0][1];
  for (const DrawPoint &corner : p) {
    minX = std::min(minX, corner[0]), maxX = std::max(maxX, corner[0]);
    minY = std::min(minY, corner[1]), maxY = std::max(maxY, corner[1]);
  }
  // The patch covers the whole pixels around the corners. Floor is needed because pixelInt alone
  // would round negative coordinates towards zero and shift the patch.
  int left = pixelInt(std::floor(minX)), top = pixelInt(std::floor(minY));
  int width = pixelInt(std::ceil(maxX) - std::floor(minX)),
      height = pixelInt(std::ceil(maxY) - std::floor(minY));
  // Bounds the memory and the loop below: a quad with a larger extent is left out as a whole, not
  // cut down.
  if (width <= 0 || height <= 0 || width > 4096 || height > 4096) return;

  // Cairo clears a new image surface, so pixels the loop skips stay transparent and let what lies
  // beneath show through.
  cairo_surface_t *patch = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_surface_flush(patch);
  unsigned char *data = cairo_image_surface_get_data(patch);
  int stride = cairo_image_surface_get_stride(patch);
  for (int y = 0; y < height; ++y) {
    auto *row = reinterpret_cast<std::uint32_t *>(data + y * stride);
    for (int x = 0; x < width; ++x) {
      double dx = left + x + 0.5 - p[0][0], dy = top + y + 0.5 - p[0][1];
      // Solves offset = s * ex + t * ey for the pixel's centre. With first corner (10, 20), ex (4,
      // 0) and ey (0, 2), det is 8; the pixel at (11, 20) has offset (1.5, 0.5), so s = 3 / 8 =
      // 0.375 and t = 2 / 8 = 0.25.
      double s = (dx * ey[1] - dy * ey[0]) / det;
      double t = (ex[0] * dy - ex[1] * dx) / det;
      // Leaving out 1 but not 0 gives a pixel centre on an edge shared by two adjoining quads laid
      // out the same way to one of them, so a translucent pair does not paint it twice.
      if (s < 0 || s >= 1 || t < 0 || t >= 1) continue;
      row[x] = premultipliedArgb(
          sampleTexel(*quad.state.texture, uvAt(quad.state.uvs, s, t), quad.state.color));
    }
  }
  // Cairo has to be told that the pixels were changed behind its back before it uses the patch as
  // a source.
  cairo_surface_mark_dirty(patch);
  cairo_set_source_surface(cr, patch, left, top);
  cairo_paint(cr);
  cairo_surface_destroy(patch);
}

void paintText(cairo_t *cr, const Primitive &text) {
  const DrawPoint &anchor = text.command->points[0];
  // The display list holds Latin-1, while Cairo's text functions take UTF-8.
  std::string utf8 = latin1ToUtf8(text.command->text.c_str());
  selectPanelFont(cr);
  cairo_text_extents_t extents;
  cairo_text_extents(cr, utf8.c_str(), &extents);
  // How far left of the anchor the text starts. For an advance of 50 that is 0 when left-aligned,
  // 25 when centred and 50 when right-aligned. The font must be selected before measuring, or the
  // advance would belong to another one.
  double shift = 0;
  if (text.command->justify == JUSTIFY_CENTER) shift = extents.x_advance / 2;
  if (text.command->justify == JUSTIFY_RIGHT) shift = extents.x_advance;
  setSource(cr, text.state.color);
  cairo_move_to(cr, anchor[0] - shift, anchor[1]);  // the anchor is on the baseline
  cairo_show_text(cr, utf8.c_str());
}

void paintPrimitive(cairo_t *cr, const Primitive &primitive) {
  switch (primitive.command->op) {
    case DrawOp::Line:
      paintLine(cr, primitive);
      break;
    case DrawOp::Quad:
      // The texture is the one in force when the quad was recorded, not the list's last.
      if (primitive.state.texture) {
        paintTexturedQuad(cr, primitive);
      } else {
        paintPlainQuad(cr, primitive);
      }
      break;
    case DrawOp::Text:
      paintText(cr, primitive);
      break;
    default:
      break;
  }
}

void paintDisplayList(cairo_t *cr, const DisplayList &list) {
  for (const Primitive &primitive : primitivesFarFirst(list)) paintPrimitive(cr, primitive);
}

}  // namespace

// The clip must be set before the background, which paints everything the clip allows. The overlay
// comes last and is not compared with the objects' distances, so it covers them whatever its own
// depths. Restoring the context undoes the clip, font and line width for the caller.
void paintViewport(cairo_t *cr, Host &host, int view, const DisplayList &overlay) {
  const Viewport &viewport = host.viewports().at(view);
  cairo_save(cr);
  cairo_rectangle(cr, 0, 0, viewport.width, viewport.height);
  cairo_clip(cr);
  paintBackground(cr, viewport);
  paintGrid(cr, viewport);
  paintObjects(cr, viewport, host.scene(), host.time());
  paintViewportName(cr, viewport);
  paintDisplayList(cr, overlay);
  cairo_restore(cr);
}

Picture renderViewport(Host &host, int view, const DisplayList &overlay) {
  const Viewport &viewport = host.viewports().at(view);
  Picture picture(viewport.width, viewport.height);
  cairo_t *cr = cairo_create(picture.surface());
  paintViewport(cr, host, view, overlay);
  // Done before the picture is handed out: the context holds its own reference to the surface,
  // which would otherwise keep it alive after the Picture is gone.
  cairo_destroy(cr);
  return picture;
}

// The overlays are drawn into a display list first, as an argument, so painting begins once that
// list is complete.
Picture renderViewport(Host &host, int view) {
  return renderViewport(host, view, drawOverlays(host, view));
}

void renderViewportPng(Host &host, int view, const std::string &path) {
  renderViewport(host, view).writePng(path);
}

}  // namespace simhost
