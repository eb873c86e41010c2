// Gestures on the overlay in the current viewport.
#include "simhost/session/commands.h"

#include <optional>
#include <string>

#include "simhost/host/renderer.h"
#include "simhost/host/usertext.h"
#include "simhost/session/inspect.h"

namespace simhost::commands {

namespace {

using enum ArgKind;

// Where a gesture presses: a handle by its index, or (handle -1) the title strip.
struct Target {
  // Window coordinates within the current viewport, the same ones that the press command takes.
  WindowPoint at;
  // dragFrom compares this with what the mouse says it grabbed, so for the title strip the mouse
  // has to report -1 as well.
  int handle;
};

// One size: every viewport takes it; more: the viewports in order take them.
void viewports(CommandContext &s, const Command &c) {
  const int views = s.host.viewports().count();
  // Arguments count from 0, so the index blamed is that of the first size too many: with 2
  // viewports and 3 sizes it is 2, the third one.
  if (static_cast<int>(c.count()) > views)
    c.fail(static_cast<std::size_t>(views),
           "there are only " + std::to_string(views) + " viewports");
  // All sizes are read and checked before a viewport is touched, so a bad second size leaves the
  // first viewport as it was.
  std::vector<PixelSize> sizes;
  for (std::size_t i = 0; i < c.count(); ++i) {
    const std::optional<PixelSize> size = parseSize(c.text(i));
    // The lines below dereference size, so they rely on c.fail not returning.
    if (!size) c.fail(i, "expected WIDTHxHEIGHT such as 1280x720");
    if (size->width > MAX_PICTURE_SIDE || size->height > MAX_PICTURE_SIDE)
      c.fail(i, "too big, at most " + std::to_string(MAX_PICTURE_SIDE) + " on a side");
    sizes.push_back(*size);
  }
  // With three viewports, one size gives sized = 3 and sizes[0] goes to each of them; two sizes
  // give sized = 2, and viewport 2 keeps the size it had.
  const int sized = sizes.size() == 1 ? views : static_cast<int>(sizes.size());
  for (int v = 0; v < sized; ++v) {
    const PixelSize &size = sizes[sizes.size() == 1 ? 0 : static_cast<std::size_t>(v)];
    s.host.viewports().at(v).width = size.width;
    s.host.viewports().at(v).height = size.height;
  }
  s.redraw();
}

// Only stores the choice, which later gestures and presses read from s.view. Nothing is drawn
// here; the redraw in beginGesture catches up before the next gesture.
void view(CommandContext &s, const Command &c) {
  const int view = c.integer(0);
  if (!s.host.viewports().valid(view))
    c.fail(0, "no viewport " + std::to_string(view) + "; there are " +
                  std::to_string(s.host.viewports().count()));
  s.view = view;
}

// Readies a gesture: the button must be up and the viewports show the
// scene as it is, the gesture's viewport drawn last.
void beginGesture(CommandContext &s, const Command &c) {
  // Gestures press and release by themselves, so they can't start inside a drag that the press
  // command began.
  if (s.mouse.buttonDown()) c.fail(0, "the button is still down; release it first");
  s.redraw();
}

// Presses at the target, drags by (dx, dy) and releases. A press that
// takes hold of anything but the target (nothing, another handle, another
// bank lying over the current one) is let go at once and is an error.
void dragFrom(CommandContext &s, const Command &c, Target target, double dx, double dy) {
  // The title strip has no handle of its own: taking hold of it counts as grabbing the panel.
  const Grab wanted = target.handle < 0 ? Grab::Panel : Grab::Handle;
  const Grab grabbed = s.mouse.press(s.view, target.at.x, target.at.y);
  // Holder and handle are read while the button is still held, so the check and the message don't
  // depend on what a release leaves behind.
  const int holder = s.mouse.grabbedInstance();
  const int handle = s.mouse.grabbedHandle();
  // The kind of grab alone is not enough. With bank 1 current and bank 2 lying over it, the press
  // may well grab a handle, but one of bank 2, and the script would change the wrong bank.
  if (grabbed != wanted || holder != s.bank || handle != target.handle) {
    // Let go before failing, or the button would stay down after the error.
    s.mouse.release();
    // Nothing is tested first, so that a holder is named only when there was a grab.
    const std::string what = grabbed == Grab::Nothing ? "nothing"
                             : holder != s.bank       ? "bank " + std::to_string(holder)
                                                      : "another part of the bank";
    c.fail(0, "the press at " + formatNumber(target.at.x) + ", " + formatNumber(target.at.y) +
                  " took hold of " + what);
  }
  // dragTo takes a position, not a distance: a press at 100, 40 with dx 25 and dy 0 moves to 125,
  // 40. Clicks pass 0, 0 and so end where they began.
  s.mouse.dragTo(target.at.x + dx, target.at.y + dy);
  s.mouse.release();
}

// The press point of one of the bank's handles, which must be shown; a
// hidden handle (a collapsed bank's rows and tool row) would do nothing.
Target handleTarget(CommandContext &s, const Command &c, const Handle &what,
                    const std::string &hidden) {
  const HandleMap handles = handleMap(s.host, s.bank);
  // A handle the bank lacks gives no index and passes this check; it ends in the "no such handle"
  // error below. Only a handle that exists but isn't shown gets the caller's explanation.
  const std::optional<int> index = handles.indexOf(what);
  if (index && !handles.shown(what)) c.fail(0, hidden);
  // The redraw has to come before the point is looked up, since an earlier command may have
  // switched the viewport without drawing it.
  beginGesture(s, c);
  const std::optional<WindowPoint> at =
      index ? s.mouse.handlePoint(s.bank, s.view, *index) : std::nullopt;
  if (!at) c.fail(0, "the bank offers no such handle now");
  // A point is found only when there is an index, so index holds a value here.
  return {*at, *index};
}

// Reads the slider number from argument 0, so a command with a distance has it in argument 1. In a
// bank of 5 the sliders 0 to 4 are accepted.
Target sliderTarget(CommandContext &s, const Command &c, SliderPart part) {
  const int slider = c.integer(0);
  const int count = bank(s, c)["count"].get<int>();
  if (slider < 0 || slider >= count)
    c.fail(0, "no slider " + std::to_string(slider) + "; the bank has " + std::to_string(count));
  return handleTarget(s, c, SliderHandle{slider, part},
                      "slider " + std::to_string(slider) +
                          " is hidden: the bank is collapsed or its row scrolled out");
}

// The other targets look at the bank through its dump first; this one does not, so it asks for a
// current bank itself before handleTarget uses s.bank.
Target panelTarget(CommandContext &s, const Command &c, PanelPart part) {
  s.requireBank(c);
  return handleTarget(s, c, part, "");
}

// A tool row that is switched off and one hidden by collapsing are told apart: the option is
// checked here, the collapse in handleTarget.
Target toolTarget(CommandContext &s, const Command &c, ToolPart part) {
  if (!bank(s, c)["poseTools"].get<bool>()) c.fail(0, "the bank shows no tool row");
  return handleTarget(s, c, part, "the bank shows no tool row: it is collapsed");
}

// Checked up front so that the error can say which option to change, instead of only that the
// handle is missing.
Target scrollTarget(CommandContext &s, const Command &c) {
  if (bank(s, c)["rows"] == "all") c.fail(0, "the bank shows every row: choose \"Rows\" first");
  return handleTarget(s, c, ScrollPart::Thumb, "the bank shows no scroll strip: it is collapsed");
}

// The thumb moves vertically only, so the one number is dy.
void dragScroll(CommandContext &s, const Command &c) {
  dragFrom(s, c, scrollTarget(s, c), 0, c.number(0));
}

// "drag knob 2 30" presses the knob of slider 2 and moves it 30 pixels along x; the slider number
// is read in sliderTarget.
void dragKnob(CommandContext &s, const Command &c) {
  dragFrom(s, c, sliderTarget(s, c, SliderPart::Knob), c.number(1), 0);
}

void clickPrev(CommandContext &s, const Command &c) {
  dragFrom(s, c, sliderTarget(s, c, SliderPart::PrevKey), 0, 0);
}

void clickNext(CommandContext &s, const Command &c) {
  dragFrom(s, c, sliderTarget(s, c, SliderPart::NextKey), 0, 0);
}

// Resizing follows x alone, unlike the move handle, which takes both distances.
void dragResize(CommandContext &s, const Command &c) {
  dragFrom(s, c, panelTarget(s, c, PanelPart::Resize), c.number(0), 0);
}

void dragMove(CommandContext &s, const Command &c) {
  dragFrom(s, c, panelTarget(s, c, PanelPart::Move), c.number(0), c.number(1));
}

void clickCollapse(CommandContext &s, const Command &c) {
  dragFrom(s, c, panelTarget(s, c, PanelPart::Collapse), 0, 0);
}

void clickGraph(CommandContext &s, const Command &c) {
  dragFrom(s, c, panelTarget(s, c, PanelPart::Graph), 0, 0);
}

// The option is looked at first so that a button switched off gets its own message, not the
// general one from handleTarget.
void clickPose(CommandContext &s, const Command &c) {
  if (!bank(s, c)["poseKey"].get<bool>()) c.fail(0, "the bank shows no pose-key button");
  dragFrom(s, c, panelTarget(s, c, PanelPart::PoseKey), 0, 0);
}

void dragTween(CommandContext &s, const Command &c) {
  dragFrom(s, c, toolTarget(s, c, ToolPart::Tween), c.number(0), 0);
}

void clickCopy(CommandContext &s, const Command &c) {
  dragFrom(s, c, toolTarget(s, c, ToolPart::Copy), 0, 0);
}

void clickPaste(CommandContext &s, const Command &c) {
  dragFrom(s, c, toolTarget(s, c, ToolPart::Paste), 0, 0);
}

// Labels can be grabbed only while Multi-Select is on, so that is checked before the slider
// number. One copy of the dump serves both checks.
void clickLabel(CommandContext &s, const Command &c) {
  const int slider = c.integer(0);
  const nlohmann::ordered_json b = bank(s, c);
  if (!b["multiSelect"].get<bool>())
    c.fail(0, "the bank's labels are no handles: Multi-Select is off");
  const int count = b["count"].get<int>();
  if (slider < 0 || slider >= count)
    c.fail(0, "no slider " + std::to_string(slider) + "; the bank has " + std::to_string(count));
  dragFrom(s, c,
           handleTarget(s, c, LabelHandle{slider},
                        "slider " + std::to_string(slider) + " is hidden: the bank is collapsed"),
           0, 0);
}

// Like toolTarget, with one more condition: there must be a left/right pair. The tool row is
// checked first, so a bank lacking both is told about the row.
Target mirrorTarget(CommandContext &s, const Command &c, MirrorPart part) {
  const nlohmann::ordered_json b = bank(s, c);
  if (!b["poseTools"].get<bool>()) c.fail(0, "the bank shows no tool row");
  if (b["pairs"].get<int>() == 0) c.fail(0, "the bank has no left/right pair to mirror");
  return handleTarget(s, c, part, "the bank shows no tool row: it is collapsed");
}

void clickMirrorLeft(CommandContext &s, const Command &c) {
  dragFrom(s, c, mirrorTarget(s, c, MirrorPart::LeftOntoRight), 0, 0);
}

void clickMirrorRight(CommandContext &s, const Command &c) {
  dragFrom(s, c, mirrorTarget(s, c, MirrorPart::RightOntoLeft), 0, 0);
}

// The middle of the title strip's grab area.
Target titleTarget(CommandContext &s, const Command &c) {
  const nlohmann::ordered_json b = bank(s, c);
  beginGesture(s, c);
  // The point is worked out from the panel's position and width, not from a handle, and there is
  // none when the strip is too narrow.
  const std::optional<TitlePoint> at =
      titleGrabPoint(b["x"].get<double>(), b["y"].get<double>(), b["width"].get<double>());
  if (!at) c.fail(0, "the title strip is too narrow to take hold of");
  // The -1 makes dragFrom expect a grab of the panel.
  return {{at->x, at->y}, -1};
}

// A press in the middle of the title strip's grab area drags the panel.
void dragTitle(CommandContext &s, const Command &c) {
  dragFrom(s, c, titleTarget(s, c), c.number(0), c.number(1));
}

// A press and release there that moves nothing: with Multi-Select it
// clears the selection.
void clickTitle(CommandContext &s, const Command &c) { dragFrom(s, c, titleTarget(s, c), 0, 0); }

// The raw form of a gesture, for scripts that need steps between press and release. It neither
// redraws nor checks what was grabbed, and the button stays down across commands, so gestures are
// refused until release.
void press(CommandContext &s, const Command &c) {
  if (s.mouse.buttonDown()) c.fail(0, "the button is already down; release it first");
  s.mouse.press(s.view, c.number(0), c.number(1));
}

// X and Y are a position in the viewport, not a distance from the press as in the drag commands.
void dragTo(CommandContext &s, const Command &c) {
  if (!s.mouse.buttonDown()) c.fail(0, "the button is up; press it first");
  s.mouse.dragTo(c.number(0), c.number(1));
}

void release(CommandContext &s, const Command &c) {
  if (!s.mouse.buttonDown()) c.fail(0, "the button is up; press it first");
  s.mouse.release();
}

}  // namespace

// The argument kinds of an entry have to agree with the indexes its handler reads: "drag knob"
// lists Integer, Number, and its handler reads integer(0) and number(1). The viewports handler
// goes by c.count(), as its later sizes are optional.
std::vector<CommandEntry> overlayCommands() {
  return {
      {"viewports",
       {Text, Text, Text},
       "WxH [WxH] [WxH]",
       "size every viewport WxH, or viewports 0, 1, 2 in turn (default 800x600 400x300 "
       "320x240); a session draws and keeps every bank within each",
       viewports},
      {"view", {Integer}, "N", "make viewport N current", view},
      {"drag knob", {Integer, Number}, "S DX", "drag slider S's knob DX pixels", dragKnob},
      {"click prev", {Integer}, "S", "slider S's previous-key button", clickPrev},
      {"click next", {Integer}, "S", "slider S's next-key button", clickNext},
      {"drag resize", {Number}, "DX", "drag the resize handle", dragResize},
      {"drag move", {Number, Number}, "DX DY", "drag the move handle", dragMove},
      {"drag title", {Number, Number}, "DX DY", "drag the title strip", dragTitle},
      {"click collapse", {}, "", "the collapse button", clickCollapse},
      {"click graph", {}, "", "the graph-editor button", clickGraph},
      {"click pose", {}, "", "the pose-key button", clickPose},
      {"drag tween", {Number}, "DX", "drag the tool row's tween knob DX pixels", dragTween},
      {"click copy", {}, "", "the tool row's copy button (remembers the pose)", clickCopy},
      {"click paste", {}, "", "the tool row's paste button (keys the remembered pose)", clickPaste},
      {"drag scroll",
       {Number},
       "DY",
       "drag the scroll strip's thumb DY pixels (whole rows)",
       dragScroll},
      {"click label",
       {Integer},
       "S",
       "slider S's label (Multi-Select: selects or deselects it)",
       clickLabel},
      {"click title",
       {},
       "",
       "the title strip, in place (Multi-Select: clears the selection)",
       clickTitle},
      {"click mirror-left", {}, "", "the tool row's left-onto-right button", clickMirrorLeft},
      {"click mirror-right", {}, "", "the tool row's right-onto-left button", clickMirrorRight},
      {"press", {Number, Number}, "X Y", "press the mouse button at X Y", press},
      {"drag-to", {Number, Number}, "X Y", "move the pressed mouse to X Y", dragTo},
      {"release", {}, "", "release the mouse button", release},
  };
}

}  // namespace simhost::commands
