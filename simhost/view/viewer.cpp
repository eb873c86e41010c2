/*
 * Runs the window: it takes input from the frontend, passes it to the parts that handle gestures,
 * playback, undo steps and dialogs, and paints the result into one picture. These parts work on a
 * shared window state holding the host, the mouse, the current bank and view, and the frontend.
 * The main loop handles pending input, moves playback on, collects the module's messages and then
 * presents a picture if something shown may have changed. A configuration panel runs a second loop
 * nested inside the first, because the call that opens it blocks until it closes. Whatever changes
 * the banks under the pointer hides or looks up the hovered handle again.
 */
#include "simhost/view/viewer.h"

#include <cairo.h>

#include <algorithm>
#include <utility>

#include "simhost/host/displaylist.h"
#include "simhost/session/inspect.h"
#include "simhost/view/summary.h"

namespace simhost::view {

namespace {

// The longest the loop sleeps without input, and so about how late an expired notice leaves the
// status line.
constexpr int IDLE_WAIT_MS = 50;
// Short, so that playback moves on by small amounts of real time.
constexpr int PLAYING_WAIT_MS = 1;

std::string fixed(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

}  // namespace

std::string windowTitle(const std::filesystem::path &scenePath) {
  return "simhost view - " + scenePath.string();
}

Viewer::Viewer(Host &host, Mouse &mouse, std::filesystem::path scenePath, int width, int height)
    : window_(host, mouse, width, height),
      notices_(host),
      playback_(window_, notices_),
      steps_(window_, notices_),
      gestures_(window_, notices_, playback_, steps_),
      dialogs_(window_, notices_, std::move(scenePath)) {
  // Banks count from 0, and -1 stands for no bank; code that needs a bank tests for it.
  window_.bank = host.instanceCount() > 0 ? 0 : -1;
  host.panels().setInteractive([this](Panel &panel) { return runPanel(panel); });
  // Also makes the first picture, which paint needs.
  resize(width, height);
}

// The handler set in the constructor holds this object's address, so it must not stay with the
// host after the viewer is gone.
Viewer::~Viewer() { window_.host.panels().setInteractive(nullptr); }

void Viewer::resize(int width, int height) {
  // Sizes below the minimum are raised, so the stored size can be larger than the window's.
  window_.width = std::max(MIN_VIEWPORT, width);
  window_.height = std::max(MIN_VIEWPORT + TIMELINE_HEIGHT + STATUS_HEIGHT, height);
  const Rect area = window_.viewportArea();  // every view takes the window's size
  Viewports &views = window_.host.viewports();
  for (int v = 0; v < views.count(); ++v) {
    views.at(v).width = static_cast<int>(area.width);
    views.at(v).height = static_cast<int>(area.height);
  }
  // The old picture is destroyed here; a reference that paint returned earlier is no longer valid.
  frame_ = std::make_unique<Picture>(window_.width, window_.height);
  dialogs_.place(window_.width, window_.height);
}

// ---- The loop ---------------------------------------------------------------------------

void Viewer::run(Frontend &frontend) {
  window_.frontend = &frontend;
  window_.mouse.redrawAll();
  present();
  // Read after the first picture, so the time spent painting it is not played.
  double before = frontend.now();
  while (!quitting() && frontend.live()) {
    std::optional<InputEvent> event = frontend.next(playing() ? PLAYING_WAIT_MS : IDLE_WAIT_MS);
    const bool changed = event.has_value();
    // Drains what is pending before painting, so ten queued moves cost one picture. Quitting stops
    // it at once and leaves the rest unread.
    while (event && !quitting()) {
      handle(*event);
      event = frontend.next(0);
    }
    const double now = frontend.now();
    notices_.setClock(now);
    if (playing()) advance(now - before);
    dialogs_.collectMessages();
    // Kept up to date while stopped too; otherwise pressing Space after ten idle seconds would
    // play ten seconds at once.
    before = now;
    if (quitting()) break;
    if (changed || playing() || rate_.streamEnded(now) || notices_.passing() != shownPassing_)
      present();  // input, a frame played, a stream of pictures or a notice that ended
  }
  // From here on present does nothing and a panel opened by the module closes at once, instead of
  // using a frontend that may be gone.
  window_.frontend = nullptr;
}

void Viewer::present() {
  Frontend *frontend = window_.frontend;
  if (!frontend) return;
  const double start = frontend->now();
  notices_.setClock(start);
  // Told before painting, since the status line painted next includes the rate's figures.
  rate_.painting(start);
  const Picture &picture = paint();
  const double painted = frontend->now();
  frontend->present(picture);
  const double shown = frontend->now();
  notices_.setClock(shown);
  // The paint time excludes what the frontend needed to show the picture: painting from 0 to 4 ms
  // and showing until 16 ms counts as 4 ms.
  rate_.presented(shown, painted - start);
}

// The panel service calls this inside the module's blocking open: the panel
// takes the window's input until the person closes it.
int Viewer::runPanel(Panel &panel) {
  Frontend *frontend = window_.frontend;
  if (!frontend) return 1;  // nobody at the window: it closes at once
  PanelWindow window(window_.host.panels(), panel, &window_.host.scene());
  window.place(window_.width, window_.height);
  // Points at a local, which paint draws while it is set; it must be cleared before this method
  // returns.
  panel_ = &window;
  gestures_.hideHover();  // the dialog covers the bank
  dialogs_.collectMessages();
  present();
  // This loop does not advance playback, so the scene's time does not play on while the panel is
  // open.
  while (window.open() && frontend->live()) {
    std::optional<InputEvent> event = frontend->next(IDLE_WAIT_MS);
    const bool changed = event.has_value();
    while (event) {
      // A resize comes first even under a box, since the main picture and the panel both need the
      // new size.
      if (event->kind == InputEvent::Kind::Resize) {
        resize(event->width, event->height);
        window.place(window_.width, window_.height);
      } else if (dialogs_.waiting()) {
        dialogs_.answer(*event);
      } else {
        window.handle(*event);
      }
      dialogs_.collectMessages();
      // Input after the close is the main window's: it stays queued for it.
      event = window.open() ? frontend->next(0) : std::nullopt;
    }
    notices_.setClock(frontend->now());
    if (changed) present();
  }
  // Cleared before the hover is looked up, while the panel window still exists.
  panel_ = nullptr;
  gestures_.hoverAgain();  // the bank shows again
  return 1;
}

// ---- Input ----------------------------------------------------------------------------

void Viewer::handle(const InputEvent &event) {
  if (event.kind == InputEvent::Kind::Resize) return resize(event.width, event.height);
  if (event.kind == InputEvent::Kind::Press || event.kind == InputEvent::Kind::Move ||
      event.kind == InputEvent::Kind::Release) {
    // Noted even while a box takes the input, so that the hover can be found where the pointer is
    // once the box closes.
    window_.pointerX = event.x;
    window_.pointerY = event.y;
  }
  if (dialogs_.waiting()) {
    gestures_.letGo();  // a gesture under a box ends where it was
    // The handle is outlined again only when this answer closed the last box and no panel covers
    // the bank.
    if (dialogs_.answer(event) && !dialogs_.waiting() && !panel_) gestures_.hoverAgain();
    dialogs_.collectMessages();
    return;
  }
  switch (event.kind) {
    case InputEvent::Kind::Press: gestures_.press(event); break;
    case InputEvent::Kind::Move: gestures_.moveTo(event.x, event.y); break;
    case InputEvent::Kind::Release: gestures_.release(event.x, event.y); break;
    case InputEvent::Kind::KeyDown: key(event); break;
    case InputEvent::Kind::Close: dialogs_.quit(); break;
    default: break;
  }
  dialogs_.collectMessages();
}

void Viewer::key(const InputEvent &event) {
  // With a button down a gesture is under way, and keys that would change the banks under it are
  // ignored.
  const bool held = window_.mouse.buttonDown();
  if (event.ctrl) {
    // Saving and quitting work during a gesture too; undo and redo below do not.
    if (event.key == Key::S) event.shift ? dialogs_.saveAs() : dialogs_.save();
    if (event.key == Key::Q) dialogs_.quit();
    if (held) return;  // the gesture ends first
    if (event.key == Key::Z) undo(!event.shift);
    if (event.key == Key::Y) undo(false);
    // Keys with Ctrl end here, so Ctrl+Left does not step a frame and Ctrl+P opens no panel.
    return;
  }
  Host &host = window_.host;
  switch (event.key) {
    case Key::Delete:
      if (held) break;
      steps_.deleteKeys(gestures_.bankUnderPointer(),
                        gestures_.sliderUnderPointer(gestures_.bankUnderPointer()), event.shift);
      break;
    case Key::LeftBracket: playback_.setRangeEnd(true); break;
    case Key::RightBracket: playback_.setRangeEnd(false); break;
    case Key::Left: playback_.stepFrame(-1); break;
    case Key::Right: playback_.stepFrame(1); break;
    case Key::Home: playback_.goToKey(false); break;
    case Key::End: playback_.goToKey(true); break;
    case Key::Space: playback_.toggle(); break;
    case Key::P: openPanel(); break;
    case Key::N:
      if (!held) newBank();
      break;
    case Key::G: toggleCurves(); break;
    case Key::Tab:
      // Guards the remainder against zero banks. With three banks, Tab goes 0, 1, 2 and back to 0.
      if (host.instanceCount() > 0)
        window_.bank = (window_.bank + 1) % static_cast<int>(host.instanceCount());
      break;
    case Key::View1: window_.view = 0; break;
    // With fewer viewports the last one is shown: with a single one, keys 2 and 3 both give view
    // 0.
    case Key::View2: window_.view = std::min(1, host.viewports().count() - 1); break;
    case Key::View3: window_.view = std::min(2, host.viewports().count() - 1); break;
    default: break;
  }
}

// A configuration panel session is one step, and says what it changed.
void Viewer::openPanel() {
  Host &host = window_.host;
  const int bank = window_.bank;
  if (bank < 0) return notices_.say("no bank: press N to add one");
  if (window_.mouse.buttonDown()) return;
  playback_.stop();
  // Taken before the panel opens, as the summary compares the bank's outline before and after the
  // session.
  const BankOutline before = outlineBank(host, bank);
  // Blocks while a dialog runs in runPanel, and gives an error text or null.
  const char *error = host.openOptions(bank);
  window_.mouse.redrawAll();
  // The step ends even after an error, so changes made before it can be undone. A null result
  // means there is nothing to sum up.
  const SceneChange *change = steps_.end("configuration panel of bank " + std::to_string(bank + 1));
  if (error)
    notices_.say(error);
  else if (change)
    notices_.say(panelSummary(before, outlineBank(host, bank), change));
}

void Viewer::newBank() {
  Host &host = window_.host;
  const int made = host.createInstance();
  notices_.say(made < 0 ? "no new bank: " + host.lastError
                        : "made bank " + std::to_string(made + 1));
  window_.mouse.redrawAll();
  if (made < 0) return;
  window_.bank = made;
  // Placed before the step ends, so making and placing the bank are undone together.
  gestures_.placeNewBank(made);
  steps_.end("new bank");
}

// Whatever the pointer holds lets go first; the banks may have changed
// under it, so what it hovers is found again.
void Viewer::undo(bool back) {
  gestures_.letGo();
  gestures_.hideHover();
  back ? steps_.undo() : steps_.redo();
  gestures_.hoverAgain();
}

// ---- The picture ------------------------------------------------------------------------

// The strip takes its room from the viewport: the module hears the
// viewport's new size at the next draw, as when the window is resized.
void Viewer::toggleCurves() {
  window_.curvesShown = !window_.curvesShown;
  resize(window_.width, window_.height);
  window_.mouse.redrawAll();
  gestures_.hoverAgain();
}

// The current bank's bound sliders over the play range, frames placed as
// the timeline places them; the slider under the pointer on top, or else
// the one the panel selects.
CurvesShown Viewer::curvesShown() const {
  Host &host = window_.host;
  CurvesShown shown;
  shown.span = playback_.timelineSpan();
  shown.range = playback_.playRange();
  shown.fps = host.fps();
  // Without a bank the span, range and frame rate are still filled in, with no lines.
  if (window_.bank < 0) return shown;
  const BankOutline outline = outlineBank(host, window_.bank);
  const std::optional<int> pointed = gestures_.pointedSlider();
  const int onTop = pointed ? *pointed : outline.selected;
  for (std::size_t s = 0; s < outline.sliders.size(); ++s) {
    if (!outline.sliders[s]) continue;
    const SliderOutline &look = outline.looks[s];
    // Unbound sliders get no line, so this is an index into the lines, not the sliders. With
    // sliders 0 and 2 bound and 2 pointed at, one line exists already and the index is 1.
    if (static_cast<int>(s) == onTop) shown.onTop = static_cast<int>(shown.lines.size());
    shown.lines.push_back({host.scene().channelEnvelope(outline.sliders[s]),
                           look.rangeMin,
                           look.rangeMax,
                           {look.color[0], look.color[1], look.color[2]},
                           look.label});
  }
  return shown;
}

std::string Viewer::statusText() const {
  Host &host = window_.host;
  const double fps = host.fps();
  // At 24 fps and 1.5 s this reads frame 36, 1.500 s, 24 fps. The frame is rounded, so a time
  // between frames shows the nearest one.
  std::string text = "frame " + fixed(host.time() * fps, 0) + "   " + fixed(host.time(), 3) +
                     " s   " + fixed(fps, 0) + " fps" + (playing() ? " (playing)" : "");
  text += rate_.figures();
  const int bank = window_.bank;
  if (bank >= 0)
    text += "   bank " + std::to_string(bank + 1) + "/" + std::to_string(host.instanceCount()) +
            " \"" + outlineBank(host, bank).title + "\"";
  else
    text += "   no bank (N makes one)";
  if (const std::string message = notices_.messageShown(); !message.empty())
    text += "   " + message;
  if (playback_.rangeSet()) {
    const FrameSpan range = playback_.playRange();
    text += "   range " + std::to_string(range.first) + "-" + std::to_string(range.last);
  }
  if (const std::string said = notices_.notice(); !said.empty()) text += "   " + said;
  return text;
}

const Picture &Viewer::paint() {
  Host &host = window_.host;
  cairo_t *cr = cairo_create(frame_->surface());
  const Rect area = window_.viewportArea();
  cairo_save(cr);
  cairo_translate(cr, area.x, area.y);
  // Drawn once and used twice, so the hover outline is placed from the same drawing that the
  // viewport shows.
  const DisplayList drawn = drawOverlays(host, window_.view);
  paintViewport(cr, host, window_.view, drawn);
  gestures_.paintHover(cr, drawn);
  cairo_restore(cr);
  std::optional<FrameSpan> range;
  // Passed on only when set by the person; otherwise playRange still gives the frames to loop
  // over, but no band is shaded.
  if (playback_.rangeSet()) range = playback_.playRange();
  if (window_.curvesShown)
    curves_.paint(cr, window_.curvesArea(), host.scene(), curvesShown(), host.time());
  paintTimeline(cr, window_.timelineArea(), playback_.timelineSpan(), host.fps(), host.time(),
                bankKeyTimes(host, window_.bank), range, gestures_.keyDrag());
  // Remembered for run, which paints again when this no longer matches, so an expired notice
  // disappears without input.
  shownPassing_ = notices_.passing();
  paintStatus(cr, window_.statusArea(), statusText());
  // Painted late to lie over the main window; boxes and questions come last, over the panel too.
  if (panel_) panel_->paint(cr, window_.width, window_.height);
  dialogs_.paint(cr, panel_ != nullptr);
  cairo_destroy(cr);
  // Finishes pending drawing, so the pixels are complete when the frontend reads them.
  cairo_surface_flush(frame_->surface());
  return *frame_;
}

}  // namespace simhost::view
