#include "simhost/view/viewer.h"

#include <cairo.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <utility>

#include "simhost/host/displaylist.h"
#include "simhost/host/latin1.h"
#include "simhost/host/scenefile.h"
#include "simhost/session/inspect.h"
#include "simhost/view/summary.h"

namespace simhost::view {

namespace {

constexpr int IDLE_WAIT_MS = 50;
// Playback sends at most this many time events between two pictures; a
// scene of more frames a second than that passes over the others.
constexpr int MAX_FRAMES_PER_ADVANCE = 240;
constexpr int PLAYING_WAIT_MS = 1;
constexpr int MIN_VIEWPORT = 16;
// Pictures closer together than this come in a stream (a drag, playback).
constexpr double STREAM_GAP = 0.25;

// The icon drawn around a window point, as a box.
std::optional<Box> drawnIcon(const DisplayList &drawn, WindowPoint at) {
  const std::optional<DrawnQuad> icon = iconAt(drawn, at.x, at.y);
  if (!icon) return std::nullopt;
  return Box{icon->left, icon->top, icon->width(), icon->height()};
}

std::string fixed(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

}  // namespace

Viewer::Viewer(Host &host, Mouse &mouse, std::filesystem::path scenePath, int width, int height)
    : host_(host),
      mouse_(mouse),
      scenePath_(std::move(scenePath)),
      width_(width),
      height_(height),
      recorder_(host),
      savedPickRadius_(mouse.pickRadius()),
      savedVerticalReach_(mouse.verticalReach()),
      savedState_(sceneSnapshot(host)),
      messagesSeen_(host.messages.size()) {
  bank_ = host_.instanceCount() > 0 ? 0 : -1;
  host_.panels().setInteractive([this](Panel &panel) { return runPanel(panel); });
  mouse_.setPickRadius(REACH_RADIUS);
  mouse_.setVerticalReach(ROW_REACH);  // a press on a row takes no handle of the next
  mouse_.setReachCentre([this](int view, WindowPoint handle) { return reachCentre(view, handle); });
  resize(width, height);
}

Viewer::~Viewer() {
  host_.panels().setInteractive(nullptr);
  mouse_.setPickRadius(savedPickRadius_);
  mouse_.setVerticalReach(savedVerticalReach_);
  mouse_.setReachCentre(nullptr);
}

std::string windowTitle(const std::filesystem::path &scenePath) {
  return "simhost view - " + scenePath.string();
}

// ---- Layout -------------------------------------------------------------------------

// The curve strip takes its height from the viewport, as far as the
// viewport keeps its least height.
int Viewer::curvesHeight() const {
  if (!curvesShown_) return 0;
  return std::clamp(height_ - TIMELINE_HEIGHT - STATUS_HEIGHT - MIN_VIEWPORT, 0, CURVES_HEIGHT);
}

Rect Viewer::viewportArea() const {
  const int height = height_ - TIMELINE_HEIGHT - STATUS_HEIGHT - curvesHeight();
  return {0, 0, static_cast<double>(width_), static_cast<double>(std::max(MIN_VIEWPORT, height))};
}

Rect Viewer::curvesArea() const {
  const Rect above = viewportArea();
  return {0, above.height, static_cast<double>(width_), static_cast<double>(curvesHeight())};
}

Rect Viewer::timelineArea() const {
  const Rect above = curvesArea();
  return {0, above.y + above.height, static_cast<double>(width_), TIMELINE_HEIGHT};
}

Rect Viewer::statusArea() const {
  const Rect timeline = timelineArea();
  return {0, timeline.y + timeline.height, static_cast<double>(width_), STATUS_HEIGHT};
}

void Viewer::resize(int width, int height) {
  width_ = std::max(MIN_VIEWPORT, width);
  height_ = std::max(MIN_VIEWPORT + TIMELINE_HEIGHT + STATUS_HEIGHT, height);
  const Rect area = viewportArea();  // every view takes the window's size
  for (int v = 0; v < host_.viewports().count(); ++v) {
    host_.viewports().at(v).width = static_cast<int>(area.width);
    host_.viewports().at(v).height = static_cast<int>(area.height);
  }
  frame_ = std::make_unique<Picture>(width_, height_);
  for (Prompt &prompt : prompts_) prompt.place(width_, height_);
}

// ---- The loop ---------------------------------------------------------------------------

void Viewer::run(Frontend &frontend) {
  frontend_ = &frontend;
  mouse_.redrawAll();
  present();
  double before = frontend.now();
  while (!quit_ && frontend.live()) {
    std::optional<InputEvent> event = frontend.next(playing_ ? PLAYING_WAIT_MS : IDLE_WAIT_MS);
    bool changed = event.has_value();
    while (event && !quit_) {
      handle(*event);
      event = frontend.next(0);
    }
    const double now = clock_ = frontend.now();
    if (playing_) advance(now - before);
    collectMessages();
    before = now;
    if ((changed || playing_) && !quit_) present();
    else if (streaming_ && now - lastPresent_ >= STREAM_GAP && !quit_) present();  // stream ended
    else if (!quit_ && expiring() != shownExpiring_)
      present();  // a notice ran out
  }
  frontend_ = nullptr;
}

void Viewer::present() {
  if (!frontend_) return;
  const double start = clock_ = frontend_->now();
  streaming_ = lastPresent_ >= 0 && start - lastPresent_ < STREAM_GAP;
  const Picture &picture = paint();
  const double painted = frontend_->now();
  frontend_->present(picture);
  countPresented(clock_ = frontend_->now(), painted - start);
}

// The time a picture takes to paint and the pictures shown a second, over
// the pictures of a stream (a drag, playback). When a stream ends the loop
// paints one more picture without them, so an idle window shows neither.
void Viewer::countPresented(double now, double paintSeconds) {
  constexpr double SMOOTHING = 0.1;
  const double ms = paintSeconds * 1000;
  frameMs_ = streaming_ && frameMs_ > 0 ? frameMs_ + SMOOTHING * (ms - frameMs_) : ms;
  lastPresent_ = now;
  if (!streaming_) {  // the pictures per second are counted afresh for each stream
    fpsStart_ = now;
    fpsFrames_ = 0;
    measuredFps_ = 0;
  }
  ++fpsFrames_;
  if (now - fpsStart_ >= 1) {
    measuredFps_ = fpsFrames_ / (now - fpsStart_);
    fpsStart_ = now;
    fpsFrames_ = 0;
  }
}

// The panel service calls this inside the module's blocking open: the panel
// takes the window's input until the person closes it.
int Viewer::runPanel(Panel &panel) {
  if (!frontend_) return 1;  // nobody at the window: it closes at once
  PanelWindow window(host_.panels(), panel, &host_.scene());
  window.place(width_, height_);
  panel_ = &window;
  if (hover_.instance >= 0) frontend_->pointerOverHandle(false);
  hover_ = {};  // the dialog covers the bank
  collectMessages();
  present();
  while (window.open() && frontend_->live()) {
    std::optional<InputEvent> event = frontend_->next(IDLE_WAIT_MS);
    const bool changed = event.has_value();
    while (event) {
      if (event->kind == InputEvent::Kind::Resize) {
        resize(event->width, event->height);
        window.place(width_, height_);
      } else if (!prompts_.empty()) {
        answer(*event);
      } else {
        window.handle(*event);
      }
      collectMessages();
      // Input after the close is the main window's: it stays queued for it.
      event = window.open() ? frontend_->next(0) : std::nullopt;
    }
    clock_ = frontend_->now();
    if (changed) present();
  }
  panel_ = nullptr;
  if (pointerX_ >= 0) hoverAt(pointerX_, pointerY_);  // the bank shows again
  return 1;
}

// ---- Boxes and questions ------------------------------------------------------------

void Viewer::ask(Prompt prompt) {
  prompt.place(width_, height_);
  prompts_.push_back(std::move(prompt));
}

// The box in front takes the input; once answered it goes, then its answer runs.
void Viewer::answer(const InputEvent &event) {
  std::optional<Prompt::Choice> choice = prompts_.front().handle(event);
  if (!choice) return;
  Prompt::Answer then = std::move(prompts_.front().answer);
  prompts_.pop_front();
  if (then) then(*choice);
  if (prompts_.empty() && !panel_ && pointerX_ >= 0) hoverAt(pointerX_, pointerY_);
}

// A box for each message the module gave since the last look.
void Viewer::collectMessages() {
  while (messagesSeen_ < host_.messages.size()) {
    const Message &message = host_.messages[messagesSeen_++];
    std::string title = message.kind;
    if (!title.empty())
      title[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(title[0])));
    std::vector<std::string> lines{latin1ToUtf8(message.text)};
    if (!message.text2.empty()) lines.push_back(latin1ToUtf8(message.text2));
    ask(Prompt(title, std::move(lines), {"OK"}));
    messageAt_ = clock_;
  }
}

// ---- Input ----------------------------------------------------------------------------

void Viewer::handle(const InputEvent &event) {
  if (event.kind == InputEvent::Kind::Resize) return resize(event.width, event.height);
  if (event.kind == InputEvent::Kind::Press || event.kind == InputEvent::Kind::Move ||
      event.kind == InputEvent::Kind::Release) {
    pointerX_ = event.x;
    pointerY_ = event.y;
  }
  if (!prompts_.empty()) {
    scrubbing_ = false;  // a gesture under a box ends where it was
    keyDrag_.reset();
    if (mouse_.buttonDown()) mouse_.release();
    answer(event);
    collectMessages();
    return;
  }
  switch (event.kind) {
    case InputEvent::Kind::Press: press(event); break;
    case InputEvent::Kind::Move: moveTo(event.x, event.y); break;
    case InputEvent::Kind::Release: release(event.x, event.y); break;
    case InputEvent::Kind::KeyDown: key(event); break;
    case InputEvent::Kind::Close: quit(); break;
    default: break;
  }
  collectMessages();
}

void Viewer::press(const InputEvent &event) {
  const double x = event.x, y = event.y;
  if (mouse_.buttonDown() || scrubbing_ || keyDrag_) return;
  const Rect area = viewportArea();
  if (area.contains(x, y)) {
    mouse_.press(view_, x - area.x, y - area.y);
    beginGesture();
  } else if (timelineArea().contains(x, y)) {
    if (event.shift && beginKeyDrag(x, y, event.ctrl)) return;
    scrubbing_ = true;
    scrubTo(x);
  }
}

void Viewer::moveTo(double x, double y) {
  const Rect area = viewportArea();
  if (mouse_.buttonDown()) {
    mouse_.dragTo(x - area.x, y - area.y);
    followGesture();
  }
  if (scrubbing_) scrubTo(x);
  if (keyDrag_) keyDrag_->to = frameAtX(timelineArea(), timelineSpan(), x);
  if (!mouse_.buttonDown()) hoverAt(x, y);
}

// The handle a press here would take; the pointer shows whether there is one.
void Viewer::hoverAt(double x, double y) {
  const Rect area = viewportArea();
  const HandleRef now = area.contains(x, y) && !scrubbing_
                            ? mouse_.handleAt(view_, x - area.x, y - area.y)
                            : HandleRef{};
  // The curve strip draws the pointed slider on top: found as the pointer moves.
  pointedSlider_ = curvesShown_ && area.contains(x, y) ? sliderUnderPointer(bank_) : std::nullopt;
  if (now == hover_) return;
  if (frontend_ && shows(now) != shows(hover_)) frontend_->pointerOverHandle(shows(now));
  hover_ = now;
}

// Whether a press on the handle would act: a bank's handle whose row or
// tool row is drawn.
bool Viewer::shows(HandleRef handle) const {
  if (handle.instance < 0 || handle.index < 0) return false;
  const HandleMap handles = handleMap(host_, handle.instance);
  const std::optional<Handle> what = handles.at(handle.index);
  return what && handles.shown(*what);
}

// The button comes up with a last drag step at the release point, as a
// scripted click makes one: the overlay's buttons act on it.
void Viewer::release(double x, double y) {
  if (scrubbing_) scrubTo(x);
  scrubbing_ = false;
  if (keyDrag_) return endKeyDrag(x);
  if (!mouse_.buttonDown()) return;
  const Rect area = viewportArea();
  const std::size_t graphed = host_.graphEditor.size();
  mouse_.dragTo(x - area.x, y - area.y);
  followGesture();
  mouse_.release();
  endGesture();
  if (host_.graphEditor.size() > graphed)
    say("graph editor: " + std::to_string(host_.graphEditor.size() - graphed) + " channels");
  hoverAt(x, y);
}

void Viewer::key(const InputEvent &event) {
  if (event.ctrl) {
    if (event.key == Key::S) event.shift ? saveAs() : save();
    if (event.key == Key::Q) quit();
    if (mouse_.buttonDown()) return;  // the gesture ends first
    if (event.key == Key::Z) event.shift ? redo() : undo();
    if (event.key == Key::Y) redo();
    return;
  }
  switch (event.key) {
    case Key::Delete:
      if (!mouse_.buttonDown()) deleteKeys(event.shift);
      break;
    case Key::LeftBracket: setRangeEnd(true); break;
    case Key::RightBracket: setRangeEnd(false); break;
    case Key::Left: stepFrame(-1); break;
    case Key::Right: stepFrame(1); break;
    case Key::Home: goToKey(false); break;
    case Key::End: goToKey(true); break;
    case Key::Space: togglePlaying(); break;
    case Key::P:
      if (bank_ < 0) say("no bank: press N to add one");
      if (bank_ >= 0 && !mouse_.buttonDown()) {
        playing_ = false;
        const BankOutline before = outlineBank(host_, bank_);
        const char *error = host_.openOptions(bank_);
        mouse_.redrawAll();
        const SceneChange *change =
            endStep("configuration panel of bank " + std::to_string(bank_ + 1));
        if (error)
          say(error);
        else if (change)
          say(panelSummary(before, outlineBank(host_, bank_), change));
      }
      break;
    case Key::N: {
      if (mouse_.buttonDown()) break;
      const int made = host_.createInstance();
      say(made < 0 ? "no new bank: " + host_.lastError : "made bank " + std::to_string(made + 1));
      mouse_.redrawAll();
      if (made < 0) break;
      bank_ = made;
      placeNewBank(made);
      endStep("new bank");
      break;
    }
    case Key::G: toggleCurves(); break;
    case Key::Tab:
      if (host_.instanceCount() > 0)
        bank_ = (bank_ + 1) % static_cast<int>(host_.instanceCount());
      break;
    case Key::View1: view_ = 0; break;
    case Key::View2: view_ = std::min(1, host_.viewports().count() - 1); break;
    case Key::View3: view_ = std::min(2, host_.viewports().count() - 1); break;
    default: break;
  }
}

// ---- Time -------------------------------------------------------------------------------

FrameSpan Viewer::timelineSpan() const {
  if (playing_ || keyDrag_) return heldSpan_;
  FrameSpan span = frameSpan(host_.fps(), host_.time(), bankKeyTimes(host_, bank_));
  for (const std::optional<int> &end : {rangeStart_, rangeEnd_})
    if (end) span.last = std::max(span.last, *end + 1);
  return span;
}

// The range set with [ and ], either end standing in for the bank's keys' own.
FrameSpan Viewer::playRange() const {
  FrameSpan range = keysRange();
  if (!rangeStart_ && !rangeEnd_) return range;
  range.first = rangeStart_.value_or(range.first);
  range.last = rangeEnd_.value_or(std::max(range.last, range.first));
  if (range.last < range.first) std::swap(range.first, range.last);
  return range;
}

// The start or the end at the current frame; again at the same frame, unset.
// A start past the set end, or an end before the set start, is refused:
// the range keeps its ends and the status line says why. Without the other
// end, the bank's keys stand in for it; one beyond them is named.
void Viewer::setRangeEnd(bool start) {
  const double at = std::clamp(host_.time() * host_.fps(), -1e6, 1e6);
  const int frame = static_cast<int>(std::lround(at));
  std::optional<int> &end = start ? rangeStart_ : rangeEnd_;
  const std::optional<int> &other = start ? rangeEnd_ : rangeStart_;
  const std::string which = start ? "play range start" : "play range end";
  const std::string there = " at frame " + std::to_string(frame);
  if (end != frame && other && (start ? frame > *other : frame < *other))
    return say(which + " not set: frame " + std::to_string(frame) + " is " +
               (start ? "after the range's end" : "before the range's start") + " at frame " +
               std::to_string(*other));
  end = end == frame ? std::nullopt : std::optional<int>(frame);
  if (!end) return say(which + " no longer set");
  const FrameSpan keys = keysRange();
  std::string said = which + there;
  if (!other && start && frame > keys.last)
    said += ", after the bank's keys (to frame " + std::to_string(keys.last) + "): ] sets its end";
  if (!other && !start && frame < keys.first)
    said += ", before the bank's keys (from frame " + std::to_string(keys.first) +
            "): [ sets its start";
  say(said);
}

FrameSpan Viewer::keysRange() const {
  const double fps = host_.fps();
  const std::vector<double> keys = bankKeyTimes(host_, bank_);
  FrameSpan range{0, static_cast<int>(std::max(1.0, std::ceil(fps)))};
  if (keys.size() < 2) return range;
  range.first = static_cast<int>(std::lround(std::clamp(keys.front() * fps, -1e6, 1e6)));
  range.last = static_cast<int>(std::lround(std::clamp(keys.back() * fps, -1e6, 1e6)));
  if (range.last <= range.first) return {0, static_cast<int>(std::max(1.0, std::ceil(fps)))};
  return range;
}

void Viewer::scrubTo(double x) {
  const int frame = frameAtX(timelineArea(), timelineSpan(), x);
  if (std::fabs(frame / host_.fps() - host_.time()) > 1e-9) goToFrame(frame);
}

void Viewer::stepFrame(int by) {
  const double frame = std::max(0.0, std::round(host_.time() * host_.fps()) + by);
  goToFrame(static_cast<int>(std::min(frame, 1e9)));
}

// A frame whose time is not finite (a scene file's rate so small that
// frame / fps overflows) is not gone to: the status line says why, and
// playback stops.
bool Viewer::goToFrame(int frame) {
  const std::optional<double> time = host_.frameTime(frame);
  if (!time) {
    playing_ = false;
    say(host_.frameBeyondTime(frame));
    return false;
  }
  host_.setTime(*time);
  return true;
}

void Viewer::goToKey(bool last) {
  const std::vector<double> keys = bankKeyTimes(host_, bank_);
  if (keys.empty()) {
    say("the bank's channels have no keys");
    return;
  }
  host_.setTime(last ? keys.back() : keys.front());
}

// The timeline's frames stay as they were when playback began.
void Viewer::togglePlaying() {
  if (!playing_) heldSpan_ = timelineSpan();
  playing_ = !playing_;
  playClock_ = 0;
}

// A frame of the scene per 1 / fps seconds; the picture shows the last.
void Viewer::advance(double seconds) {
  if (!playing_ || !(seconds > 0)) return;
  playClock_ += seconds;
  const double step = 1 / host_.fps();
  const FrameSpan range = playRange();
  for (int frames = 0; playing_ && playClock_ >= step; ++frames) {
    if (frames == MAX_FRAMES_PER_ADVANCE) {  // a rate past what a picture can follow
      playClock_ = std::fmod(playClock_, step);
      break;
    }
    playClock_ -= step;
    double frame = std::round(std::clamp(host_.time() * host_.fps(), -1e9, 1e9)) + 1;
    if (frame > range.last || frame < range.first) frame = range.first;  // loops
    goToFrame(static_cast<int>(frame));
  }
}

// ---- The picture ------------------------------------------------------------------------

// The strip takes its room from the viewport: the module hears the
// viewport's new size at the next draw, as when the window is resized.
void Viewer::toggleCurves() {
  curvesShown_ = !curvesShown_;
  resize(width_, height_);
  mouse_.redrawAll();
  if (pointerX_ >= 0) hoverAt(pointerX_, pointerY_);
}

// The current bank's bound sliders over the play range; the slider under
// the pointer on top, or else the one the panel selects.
CurvesShown Viewer::curvesShown() const {
  CurvesShown shown;
  shown.span = playRange();
  shown.fps = host_.fps();
  if (bank_ < 0) return shown;
  const BankOutline outline = outlineBank(host_, bank_);
  const int onTop = pointedSlider_ ? *pointedSlider_ : outline.selected;
  Scene &scene = host_.scene();
  for (std::size_t s = 0; s < outline.sliders.size(); ++s) {
    if (!outline.sliders[s]) continue;
    const SliderOutline &look = outline.looks[s];
    if (static_cast<int>(s) == onTop) shown.onTop = static_cast<int>(shown.lines.size());
    shown.lines.push_back({scene.channelEnvelope(outline.sliders[s]),
                           look.rangeMin,
                           look.rangeMax,
                           {look.color[0], look.color[1], look.color[2]},
                           look.label});
  }
  return shown;
}

std::string Viewer::statusText() const {
  const double fps = host_.fps();
  std::string text = "frame " + fixed(host_.time() * fps, 0) + "   " + fixed(host_.time(), 3) +
                     " s   " + fixed(fps, 0) + " fps" + (playing_ ? " (playing)" : "");
  if (measuredFps_ > 0) text += "   shown " + fixed(measuredFps_, 1) + "/s";
  if (streaming_ && frameMs_ > 0)
    text += (measuredFps_ > 0 ? ", " : "   ") + fixed(frameMs_, 1) + " ms a picture";
  if (bank_ >= 0)
    text += "   bank " + std::to_string(bank_ + 1) + "/" + std::to_string(host_.instanceCount()) +
            " \"" + outlineBank(host_, bank_).title + "\"";
  else
    text += "   no bank (N makes one)";
  if (const std::string message = messageShown(); !message.empty()) text += "   " + message;
  if (rangeStart_ || rangeEnd_) {
    const FrameSpan range = playRange();
    text += "   range " + std::to_string(range.first) + "-" + std::to_string(range.last);
  }
  if (const std::string said = notice(); !said.empty()) text += "   " + said;
  return text;
}

// The module's latest message, while the status line shows it.
std::string Viewer::messageShown() const {
  if (host_.messages.empty() || clock_ - messageAt_ >= MESSAGE_SECONDS) return {};
  const Message &last = host_.messages.back();
  return last.kind + ": " + latin1ToUtf8(last.text) +
         (last.text2.empty() ? "" : " | " + latin1ToUtf8(last.text2));
}

// What the status line shows only for a while: once it runs out, the
// window paints again, input or not.
std::string Viewer::expiring() const { return messageShown() + "\n" + notice(); }

const Picture &Viewer::paint() {
  cairo_t *cr = cairo_create(frame_->surface());
  const Rect area = viewportArea();
  cairo_save(cr);
  cairo_translate(cr, area.x, area.y);
  const DisplayList drawn = drawOverlays(host_, view_);
  paintViewport(cr, host_, view_, drawn);
  paintHover(cr, drawn);
  cairo_restore(cr);
  std::optional<FrameSpan> range;
  if (rangeStart_ || rangeEnd_) range = playRange();
  if (curvesShown_) curves_.paint(cr, curvesArea(), host_.scene(), curvesShown(), host_.time());
  paintTimeline(cr, timelineArea(), timelineSpan(), host_.fps(), host_.time(),
                bankKeyTimes(host_, bank_), range, keyDrag_);
  shownExpiring_ = expiring();
  paintStatus(cr, statusArea(), statusText());
  if (panel_) panel_->paint(cr, width_, height_);
  if (!prompts_.empty()) {
    if (!panel_) {  // the box is modal: dim what waits behind it
      cairo_rectangle(cr, 0, 0, width_, height_);
      cairo_set_source_rgba(cr, 0, 0, 0, 0.35);
      cairo_fill(cr);
    }
    prompts_.front().paint(cr);
  }
  cairo_destroy(cr);
  cairo_surface_flush(frame_->surface());
  return *frame_;
}

// An outline around the icon drawn at the handle being dragged, or else at
// the one under the pointer (a knob, a key button, a title icon). A handle
// with no icon drawn at it (a collapsed bank's rows) gets none: nothing
// there would act.
void Viewer::paintHover(cairo_t *cr, const DisplayList &drawn) const {
  const HandleRef shown = mouse_.buttonDown()
                              ? HandleRef{mouse_.grabbedInstance(), mouse_.grabbedHandle()}
                              : hover_;
  if (!shows(shown)) return;
  // The handle may have gone away since the pointer moved.
  const std::optional<WindowPoint> at = mouse_.handlePoint(shown.instance, view_, shown.index);
  const std::optional<Box> icon = at ? drawnIcon(drawn, *at) : std::nullopt;
  if (!icon) return;
  cairo_save(cr);
  cairo_new_path(cr);
  cairo_set_source_rgb(cr, 1.0, 0.85, 0.25);
  cairo_set_line_width(cr, 2);
  cairo_rectangle(cr, std::floor(icon->x) - 2, std::floor(icon->y) - 2, std::ceil(icon->width) + 4,
                  std::ceil(icon->height) + 4);
  cairo_stroke(cr);
  cairo_restore(cr);
}

// A press is measured from the middle of the icon drawn at a handle, so it
// reaches as far to each side of a knob; a handle with no icon keeps its point.
WindowPoint Viewer::reachCentre(int view, WindowPoint handle) const {
  const std::optional<Box> icon = drawnIcon(mouse_.displayList(view), handle);
  if (!icon) return handle;
  return {icon->x + icon->width / 2, icon->y + icon->height / 2};
}

}  // namespace simhost::view
