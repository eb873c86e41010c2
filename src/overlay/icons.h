// The six small images the overlay draws: title-strip buttons, key
// buttons and the slider knob. Constant data, built at compile time.
#pragma once

namespace sliders {

constexpr int ICON_MOVE = 0;       // left end of the title strip
constexpr int ICON_RESIZE = 1;     // right end of the title strip
constexpr int ICON_EXPANDED = 2;   // collapse button while the panel is expanded
constexpr int ICON_COLLAPSED = 3;  // collapse button while collapsed; the key buttons
constexpr int ICON_GRAPH = 4;      // graph-editor button
constexpr int ICON_KNOB = 5;       // slider knob
constexpr int ICON_COUNT = 6;

constexpr int ICON_SIZE = 16;  // every icon is 16 x 16 pixels
constexpr int ICON_BYTES_PER_PIXEL = 4;

// An opaque grey RGBA image; rows stored one after another, the first row first.
struct IconImage {
  int width;
  int height;
  unsigned char pixels[ICON_SIZE * ICON_SIZE * ICON_BYTES_PER_PIXEL];
};

extern const IconImage OverlayIcons[ICON_COUNT];

// The pose-key button, shown only with BANK_POSE_KEY: a key diamond on the
// buttons' ground. Kept apart from the six, whose numbering stays as it is.
extern const IconImage PoseKeyIcon;

// The tool row's copy and paste buttons, shown only with BANK_POSE_TOOLS:
// two sheets, and a clipboard board.
extern const IconImage CopyPoseIcon;
extern const IconImage PastePoseIcon;

// The tool row's mirror buttons, shown with BANK_POSE_TOOLS while the bank
// has a left/right pair: an arrow rightward (left onto right) and leftward.
extern const IconImage MirrorLeftOntoRightIcon;
extern const IconImage MirrorRightOntoLeftIcon;

}  // namespace sliders
