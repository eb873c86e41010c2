// The reference host's panel service ("LWPanelServices"): headless panels
// with the control types the module makes, their attributes, values,
// measured sizes and events. A blocking open plays a queue of user actions
// given beforehand (type into a field, press a button, pick a channel, ...),
// each of which changes a control's value and calls its event operation as
// a real panel would; then the user "closes" the panel.
//
// Measured sizes, in panel pixels (c is the width of "0" in the panel font,
// l a control's label width):
//   label width    text width of the label + LABEL_GAP; 0 for buttons, whose
//                  label sits inside them
//   every control  its body plus CONTROL_GAP below it (part of its height)
//   edit field     width l + characters x c + 2 x FIELD_PADDING, body ROW_HEIGHT
//   float field    width l + FLOAT_CHARS x c + 2 x FIELD_PADDING, body ROW_HEIGHT
//   colour         width l + SWATCH + 3 x (RGB_CHARS x c + 2 x FIELD_PADDING
//                  + RGB_SPACING), body ROW_HEIGHT
//   pop-down       width l + SWATCH + widest item name + ARROW + 2 x FIELD_PADDING
//   button         the given width, or the label's text width + 2 x BUTTON_PADDING
//                  when none is given; body ROW_HEIGHT
//   channel tree   the given area, with LABEL_STRIP above it for the label
//   list           the given width; LABEL_STRIP + rows x LIST_ROW + 2
// Labels of edit, float, colour and pop-down controls hang left of the body;
// the tree and the list carry theirs above.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "host/api.h"

namespace simhost {

class Scene;

constexpr int LABEL_GAP = 8;
constexpr int CONTROL_GAP = 6;
constexpr int ROW_HEIGHT = 20;
constexpr int FIELD_PADDING = 4;
constexpr int FLOAT_CHARS = 10;
constexpr int RGB_CHARS = 3;
constexpr int RGB_SPACING = 2;
constexpr int SWATCH = 20;
constexpr int ARROW = 18;
constexpr int BUTTON_PADDING = 12;
constexpr int LABEL_STRIP = 18;
constexpr int LIST_ROW = 17;

enum class ControlType { Edit, MiniRgb, Channel, Button, ListBox, Float, PopDown };

// A pop-down item as the user sees it: an item text "\x03(i:140,N) Name"
// shows a colour swatch (N - 16777216 = 65536 R + 256 B + G) and the name.
struct PopDownItem {
  std::string text;  // exactly as the module gave it
  std::string name;  // what is shown beside the swatch
  bool hasSwatch = false;
  int rgb[3] = {0, 0, 0};
};
PopDownItem decodePopDownItem(const char *text);

class Panel;

// A control; the module holds a pointer to `record`, whose priv points here.
struct Control {
  PanelControl record{};
  Panel *panel = nullptr;
  ControlType type = ControlType::Edit;
  std::string typeName, label;
  int number = 0;  // place in the panel's creation order, from 1
  int x = 0, y = 0, width = 0, height = 0, labelWidth = 0;

  // What the description gave.
  int characters = 0;              // edit field width
  std::vector<PopDownItem> items;  // pop-down
  ListCountFunc countFn = nullptr;
  ListNameFunc nameFn = nullptr;
  int visibleRows = 0, topRow = 0;
  // A list or tree the user scrolled keeps its top row, even when the chosen
  // row is out of sight; otherwise it scrolls to show that row.
  bool scrolledByUser = false;
  // Tree groups the user opened; the groups above the picked channel are open anyway.
  std::vector<GroupId> expanded;

  // The value, by control type.
  std::string text;       // edit field
  intptr_t integer = 0;   // list row, pop-down index, channel tree (a ChannelId)
  double real = 0;        // float field
  int rgb[3] = {0, 0, 0};  // colour

  ControlEventFunc event = nullptr;
  void *userData = nullptr;
  int draws = 0;  // redraws the module asked for

  ChannelId channel() const { return reinterpret_cast<ChannelId>(integer); }
  // List rows through the module's count and item-text functions.
  int rowCount() const;
  std::string rowText(int row) const;
  // Top-left corner of the body (right of a hanging label, below a label strip).
  int bodyX() const;
  int bodyY() const;
};

class PanelService;

class Panel {
 public:
  PanelService *service = nullptr;
  std::string title;
  int heightSetting = -1;  // PAN_H as set (0: fit the controls), -1 when never set
  bool isOpen = false;
  bool destroyed = false;
  int controlsAsked = 0;  // addControl calls, failed ones included
  std::vector<std::unique_ptr<Control>> controls;

  // A control by "#n" (place in creation order), by exact label, or by label
  // with surrounding blanks ignored; the first match. none when there is none.
  Control *find(std::string_view ref);
  // The same; throws std::runtime_error naming ref when there is none.
  Control &control(std::string_view ref);
  // The first control of a type, or none.
  Control *first(ControlType type);
  // Width and height that hold every control.
  int contentWidth() const;
  int contentHeight() const;
};

// What the user does while a panel is open, one struct per kind. control is
// a reference as for Panel::find.
namespace user {
// Types text into an edit field and leaves it.
struct Type {
  std::string control, text;
};
// Types a number into a float field and leaves it.
struct Enter {
  std::string control;
  double number = 0;
};
// Picks a channel in a channel tree, by handle or by slash-joined path.
struct Pick {
  std::string control;
  ChannelId channel = nullptr;
};
struct PickPath {
  std::string control, path;
};
struct Press {
  std::string control;
};
// Chooses a list row or a pop-down item by index, or a pop-down item by name.
struct Choose {
  std::string control;
  int index = 0;
};
struct ChooseNamed {
  std::string control, name;
};
// Sets a colour control's three numbers.
struct Color {
  std::string control;
  int r = 0, g = 0, b = 0;
};
// Runs check with the open panel, between two actions.
struct Inspect {
  std::function<void(Panel &)> check;
};
// Renders the open panel to a PNG file.
struct Render {
  std::string path;
};
}  // namespace user

using PanelAction = std::variant<user::Type, user::Enter, user::Pick, user::PickPath, user::Press,
                                 user::Choose, user::ChooseNamed, user::Color, user::Inspect,
                                 user::Render>;

// The control an action works, or "" for one that only looks (Inspect, Render).
std::string_view actionControl(const PanelAction &action);

class PanelService {
 public:
  // scene gives the scene whose channels the channel trees list.
  explicit PanelService(std::function<const Scene *()> scene);
  ~PanelService();
  PanelService(const PanelService &) = delete;
  PanelService &operator=(const PanelService &) = delete;

  // The record to register as "LWPanelServices"; its functions reach the
  // panel service of the active host (Host::active()).
  PanelFuncs *funcs() { return &funcs_; }

  // ---- User actions ------------------------------------------------------------
  // Actions for the next blocking open, which plays them in order and empties
  // the queue. An action that cannot be done (no such control, the wrong
  // control type, an unknown path) is recorded in faults and ends the run.
  void queue(PanelAction action);
  void queue(std::vector<PanelAction> actions);
  std::size_t queued() const { return actions_.size(); }
  void clearActions() { actions_.clear(); }

  // ---- Failures for tests ------------------------------------------------------
  void failCreate(bool fail = true) { failCreate_ = fail; }
  // The nth addControl on every panel returns none (1 = the first); 0 turns it off.
  void failControlAt(int n) { failControlAt_ = n; }
  // What a blocking open returns after playing the actions (normally 1).
  void setOpenResult(int result) { openResult_ = result; }

  // ---- A person at the panel -----------------------------------------------------
  // A blocking open with no queued actions hands the open panel to run, which
  // lets a person work it until they close it, and returns what run returns.
  // Without it such an open returns at once.
  void setInteractive(std::function<int(Panel &)> run) { interactive_ = std::move(run); }
  // Does what the user did (sets the control's value, calls its event), as a
  // queued action would; throws std::runtime_error when it cannot be done.
  void perform(Panel &panel, const PanelAction &action) { play(panel, action); }

  // ---- Inspection --------------------------------------------------------------
  Panel *openPanel();  // the panel being shown, or none
  Panel *lastPanel();  // the most recently made panel; kept after destroy
  int livePanels() const;
  int panelsMade() const { return static_cast<int>(panels_.size()); }
  // Misuse by the module (a bad handle, a value of the wrong kind, a control
  // used after its panel was destroyed), actions that could not be done, and
  // exceptions caught at the record's entry points (boundary.h).
  std::vector<std::string> faults;

  const Scene *scene() const { return scene_(); }

  // The C side of the record.
  Panel *panel(PanelId id);
  PanelId create(const char *title);
  void destroy(PanelId id);
  int open(PanelId id, int flags);
  void set(PanelId id, int attribute, void *value);
  PanelControl *addControl(PanelId id, const char *typeName, LWPanControlDesc *desc,
                           const char *label);

 private:
  void play(Panel &panel, const PanelAction &action);

  std::function<const Scene *()> scene_;
  PanelFuncs funcs_{};
  std::vector<std::unique_ptr<Panel>> panels_;  // destroyed ones stay, marked
  std::vector<PanelAction> actions_;
  std::function<int(Panel &)> interactive_;
  bool failCreate_ = false;
  int failControlAt_ = 0;
  int openResult_ = 1;
};

}  // namespace simhost
