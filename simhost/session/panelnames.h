// The module's configuration panel as a user's actions address its controls:
// by label, or by place ("#N") for the two colour controls, whose labels are
// blank. Script commands and the validator's fuzz both act through these.
#pragma once

namespace simhost::panelnames {

inline constexpr const char *CHANNEL_TREE = "All Channels";
inline constexpr const char *SELECTED_LIST = "Selected Channels";
inline constexpr const char *ADD = "Add Channel";
inline constexpr const char *UP = "Move Up";
inline constexpr const char *DOWN = "Move Down";
inline constexpr const char *REMOVE = "Remove Channel";
inline constexpr const char *RANGE_MIN = "Range Min";
inline constexpr const char *RANGE_MAX = "Range Max";
inline constexpr const char *LABEL = "Label";
inline constexpr const char *TITLE = "Panel Name";
inline constexpr const char *PRESET = "Color Preset";
inline constexpr const char *TITLE_COLOR = "#2";
inline constexpr const char *SLIDER_COLOR = "#13";
inline constexpr int PRESETS = 15;  // the colour presets, numbered from 0

// The animator options' pop-downs.
inline constexpr const char *AUTO_KEY = "Auto Key";
inline constexpr const char *RANGE = "Range";
inline constexpr const char *KEY_MARKS = "Key Marks";
inline constexpr const char *POSE_KEY = "Pose Key";
inline constexpr const char *POSE_TOOLS = "Pose Tools";
inline constexpr const char *ROWS = "Rows";
inline constexpr const char *MULTI_SELECT = "Multi-Select";
inline constexpr const char *SYMMETRY = "Symmetry";
inline constexpr const char *KEY_ONLY = "Key";

// The buttons that set up every slider at once.
inline constexpr const char *APPLY_RANGE = "Apply Range to All";
inline constexpr const char *SHORT_LABELS = "Short Labels";

// The typed value of the selected slider, right of "Range Min".
inline constexpr const char *VALUE = "Value";

}  // namespace simhost::panelnames
