/*
 * Turns the drawing calls of overlays into a list of commands and reads that list back as boxes
 * for hit testing. drawOverlays makes one list and passes its access record to each active overlay
 * in turn; the callbacks find the list again through dispData and append one command per call. An
 * exception inside a callback ends up in the active host's faults, and that command is missing
 * from the list. drawnQuads then replays the commands in order to learn which quads had a texture
 * on, and iconAt searches its result.
 */
#include "simhost/host/displaylist.h"

#include <algorithm>
#include <utility>

#include "simhost/host/boundary.h"
#include "simhost/host/host.h"

namespace simhost {

namespace {

// disp must be the dispData that access() filled in, the address of a living DisplayList; the cast
// checks nothing.
DisplayList &listOf(void *disp) { return *static_cast<DisplayList *>(disp); }

DrawPoint pointOf(const double p[3]) { return {p[0], p[1], p[2]}; }

void recordColor(void *disp, const float rgba[4]) {
  DrawCommand command;
  command.op = DrawOp::SetColor;
  command.color = {rgba[0], rgba[1], rgba[2], rgba[3]};
  listOf(disp).record(std::move(command));
}

void recordPattern(void *disp, int pattern) {
  DrawCommand command;
  command.op = DrawOp::SetPattern;
  command.pattern = pattern;
  listOf(disp).record(std::move(command));
}

void recordTexture(void *disp, int size, const unsigned char *pixels) {
  DrawCommand command;
  command.op = DrawOp::SetTexture;
  command.textureSize = size;
  command.texturePixels = pixels;
  // Widening size before the multiplication keeps the byte count out of int arithmetic: size 16
  // gives 16 * 16 * 4 = 1024 bytes. With a null pointer or a size of 0 or less the copy stays
  // empty, while the command is still recorded.
  if (size > 0 && pixels) command.texture.assign(pixels, pixels + std::size_t(size) * size * 4);
  listOf(disp).record(std::move(command));
}

void recordUVs(void *disp, const double uv[4][2]) {
  DrawCommand command;
  command.op = DrawOp::SetUVs;
  for (int i = 0; i < 4; ++i) command.uvs[i] = {uv[i][0], uv[i][1]};
  listOf(disp).record(std::move(command));
}

void recordLine(void *disp, const double a[3], const double b[3], int csys) {
  DrawCommand command;
  command.op = DrawOp::Line;
  command.points = {pointOf(a), pointOf(b)};
  command.csys = csys;
  listOf(disp).record(std::move(command));
}

void recordQuad(void *disp, const double a[3], const double b[3], const double c[3],
                const double d[3], int csys) {
  DrawCommand command;
  command.op = DrawOp::Quad;
  command.points = {pointOf(a), pointOf(b), pointOf(c), pointOf(d)};
  command.csys = csys;
  listOf(disp).record(std::move(command));
}

void recordText(void *disp, const double anchor[3], const char *text, int justify, int csys) {
  DrawCommand command;
  command.op = DrawOp::Text;
  command.points = {pointOf(anchor)};
  command.text = text ? text : "";
  command.justify = justify;
  command.csys = csys;
  listOf(disp).record(std::move(command));
}

}  // namespace

DrawAccess DisplayList::access() {
  DrawAccess access{};
  access.dispData = this;
  access.view = view_;
  access.setColor = guarded<recordColor, &Host::activeFaults>;
  access.setPattern = guarded<recordPattern, &Host::activeFaults>;
  access.setTexture = guarded<recordTexture, &Host::activeFaults>;
  access.setUVs = guarded<recordUVs, &Host::activeFaults>;
  access.line = guarded<recordLine, &Host::activeFaults>;
  access.quad = guarded<recordQuad, &Host::activeFaults>;
  access.text = guarded<recordText, &Host::activeFaults>;
  return access;
}

DisplayList drawOverlays(Host &host, int view) {
  // The access points at this local list, so it is used only inside this function.
  DisplayList list(view);
  DrawAccess access = list.access();
  for (std::size_t i = 0; i < host.instanceCount(); ++i) {
    Instance &instance = host.instance(static_cast<int>(i));
    if (instance.overlayActive && instance.overlay.draw)
      instance.overlay.draw(instance.data, &access);
  }
  return list;
}

// A texture of size 0 turns texturing off; every quad after a texture of
// some size is drawn with it.
std::vector<DrawnQuad> drawnQuads(const DisplayList &list) {
  std::vector<DrawnQuad> quads;
  // The texture state runs on through the whole list, across the overlays of different instances.
  bool textured = false;
  for (std::size_t i = 0; i < list.size(); ++i) {
    const DrawCommand &command = list[i];
    if (command.op == DrawOp::SetTexture) textured = command.textureSize > 0;
    if (command.op != DrawOp::Quad || command.points.size() != 4) continue;
    const DrawPoint &first = command.points[0];
    // The box starts as a point at the first corner and grows over the others, so corner order
    // does not matter: x values 30, 10, 10, 30 give left 10 and right 30.
    DrawnQuad quad{first[0], first[1], first[0], first[1], textured, i};
    for (const DrawPoint &corner : command.points) {
      quad.left = std::min(quad.left, corner[0]), quad.right = std::max(quad.right, corner[0]);
      quad.top = std::min(quad.top, corner[1]), quad.bottom = std::max(quad.bottom, corner[1]);
    }
    quads.push_back(quad);
  }
  return quads;
}

std::optional<DrawnQuad> iconAt(const DisplayList &list, double x, double y) {
  constexpr double SLACK = 1;
  std::optional<DrawnQuad> icon;
  for (const DrawnQuad &quad : drawnQuads(list)) {
    // A box from 10 to 26 takes x from 9 to 27. Later matches overwrite earlier ones, so the icon
    // painted on top wins.
    if (quad.textured && x >= quad.left - SLACK && x <= quad.right + SLACK &&
        y >= quad.top - SLACK && y <= quad.bottom + SLACK)
      icon = quad;
  }
  return icon;
}

}  // namespace simhost
