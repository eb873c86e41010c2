/*
 * Turns drawing requests into calls on the host's drawing access, in viewport pixels with y
 * growing downward. Text and rectangles go straight to the host; icons and images first set a
 * texture and corner coordinates, then draw the same rectangle. Colour and texture are state of
 * the access that outlasts a call, so a caller sets the colour first and calls textureOff before
 * plain shapes that follow an icon.
 */
#include "overlay/paint.h"

#include "overlay/icons.h"
#include "overlay/layout.h"

namespace sliders {

namespace {

constexpr double KNOB_WIDTH = 2 * KNOB_HALF_WIDTH;
constexpr double KEY_BUTTON_SIZE = 14;

// Texture coordinates of a quad's corners: top-left, top-right,
// bottom-right, bottom-left; v = 0 is the image's first stored row.
using CornerUVs = double[4][2];
constexpr CornerUVs FIRST_ROW_AT_TOP = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
constexpr CornerUVs FIRST_ROW_AT_BOTTOM = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
// Only u is swapped against FIRST_ROW_AT_TOP: the top-left corner samples (1, 0), the right end of
// the first row, so left and right change places while the rows keep their order.
constexpr CornerUVs MIRRORED_LEFT_TO_RIGHT = {{1, 0}, {0, 0}, {0, 1}, {1, 1}};

void drawImageQuad(const DrawAccess *access, const double corner[3], const IconImage &image,
                   const CornerUVs &uvs, double w, double h) {
  access->setTexture(access->dispData, image.width, image.pixels);
  access->setUVs(access->dispData, uvs);
  drawRect(access, corner[0], corner[1], w, h, corner[2]);
}

void drawIconQuad(const DrawAccess *access, const double corner[3], int icon, const CornerUVs &uvs,
                  double w, double h) {
  // The test must come before OverlayIcons is indexed; a number outside the table leaves texture
  // and coordinates as they were.
  if (icon < 0 || icon >= ICON_COUNT) return;
  drawImageQuad(access, corner, OverlayIcons[icon], uvs, w, h);
}

}  // namespace

void setColor(const DrawAccess *access, const float rgba[4]) {
  access->setColor(access->dispData, rgba);
}

void textureOff(const DrawAccess *access) { access->setTexture(access->dispData, 0, nullptr); }

void drawText(const DrawAccess *access, double x, double y, double depth, const char *text,
              int justify) {
  const double anchor[3] = {x, y, depth};
  access->text(access->dispData, anchor, text, justify, CSYS_VIEWPORT);
}

void drawRect(const DrawAccess *access, double x, double y, double w, double h, double depth) {
  const double topLeft[3] = {x, y, depth};
  const double topRight[3] = {x + w, y, depth};
  const double bottomRight[3] = {x + w, y + h, depth};
  const double bottomLeft[3] = {x, y + h, depth};
  access->quad(access->dispData, topLeft, topRight, bottomRight, bottomLeft, CSYS_VIEWPORT);
}

void drawImage16(const DrawAccess *access, const double corner[3], const IconImage &image) {
  drawImageQuad(access, corner, image, FIRST_ROW_AT_TOP, ICON_SIZE, ICON_SIZE);
}

void drawIcon16(const DrawAccess *access, const double corner[3], int icon, int flip) {
  const CornerUVs &uvs = flip ? FIRST_ROW_AT_TOP : FIRST_ROW_AT_BOTTOM;
  drawIconQuad(access, corner, icon, uvs, ICON_SIZE, ICON_SIZE);
}

// flip works the other way round from drawIcon16: 0 puts the first stored row at the top here but
// at the bottom there, so a flip value cannot be carried from one to the other.
void drawIcon8x16(const DrawAccess *access, const double corner[3], int icon, int flip) {
  const CornerUVs &uvs = flip ? FIRST_ROW_AT_BOTTOM : FIRST_ROW_AT_TOP;
  drawIconQuad(access, corner, icon, uvs, KNOB_WIDTH, ICON_SIZE);
}

void drawIcon14(const DrawAccess *access, const double corner[3], int icon, int mirror) {
  const CornerUVs &uvs = mirror ? MIRRORED_LEFT_TO_RIGHT : FIRST_ROW_AT_TOP;
  drawIconQuad(access, corner, icon, uvs, KEY_BUTTON_SIZE, KEY_BUTTON_SIZE);
}

}  // namespace sliders
