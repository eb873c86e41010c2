/*
 * Turns input events into host and mouse calls and paints the result into one off-screen picture
 * for the frontend to show. run() drains pending events through handle(), advances playback, turns
 * new module messages into prompts and then presents. runPanel() is a nested loop of similar
 * shape, entered while host code is blocked opening a panel. Both loops share the prompt queue,
 * the clock and the picture, and the front prompt gets input ahead of the panel or the main
 * window. resize() must run before paint(), because it allocates the picture; the constructor
 * calls it.
 */
#include "simhost/view/viewer.h"

#include <cairo.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <utility>

#include "simhost/host/displaylist.h"
#include "simhost/host/fonts.h"
#include "simhost/host/scenefile.h"
#include "simhost/session/inspect.h"

namespace simhost::view {

namespace {

// These bound how long run() blocks before it reads the clock again: 1 ms keeps playback frames on
// time, 50 ms avoids a busy loop when idle.
constexpr int IDLE_WAIT_MS = 50;
constexpr int PLAYING_WAIT_MS = 1;
// Least viewport width and height in pixels; with the two strips below it, the smallest window is
// 16 x 78.
constexpr int MIN_VIEWPORT = 16;

std::string fixed(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

}  // namespace

// The initialiser list records what is compared or restored later, so the pick radius is read
// before the body changes it. Starting messagesSeen_ at the current size keeps messages older than
// the viewer from opening boxes.
Viewer::Viewer(Host &host, Mouse &mouse, std::filesystem::path scenePath, int width, int height)
    : host_(host),
      mouse_(mouse),
      scenePath_(std::move(scenePath)),
      width_(width),
      height_(height),
      savedPickRadius_(mouse.pickRadius()),
      savedState_(sceneState()),
      messagesSeen_(host.messages.size()) {
  bank_ = host_.instanceCount() > 0 ? 0 : -1;
  // The callback holds a bare this, so the destructor has to remove it before the viewer goes.
  host_.panels().setInteractive([this](Panel &panel) { return runPanel(panel); });
  mouse_.setPickRadius(REACH_RADIUS);
  resize(width, height);
}

// Both calls reach into objects the viewer only refers to, so the host and the mouse must outlive
// it.
Viewer::~Viewer() {
  host_.panels().setInteractive(nullptr);
  mouse_.setPickRadius(savedPickRadius_);
}

// ---- Layout -------------------------------------------------------------------------

Rect Viewer::viewportArea() const {
  // The viewport gets what the strips leave: a height of 720 gives 720 - 40 - 22 = 658, which puts
  // the timeline at y 658 and the status line at y 698.
  return {0, 0, static_cast<double>(width_),
          static_cast<double>(std::max(MIN_VIEWPORT, height_ - TIMELINE_HEIGHT - STATUS_HEIGHT))};
}

Rect Viewer::timelineArea() const {
  const Rect above = viewportArea();
  return {0, above.height, static_cast<double>(width_), TIMELINE_HEIGHT};
}

Rect Viewer::statusArea() const {
  const Rect timeline = timelineArea();
  return {0, timeline.y + timeline.height, static_cast<double>(width_), STATUS_HEIGHT};
}

// Replaces the picture, so a reference returned by an earlier paint() is dead afterwards. Queued
// prompts are placed again here, but an open panel is not: runPanel() does that itself.
void Viewer::resize(int width, int height) {
  width_ = std::max(MIN_VIEWPORT, width);
  height_ = std::max(MIN_VIEWPORT + TIMELINE_HEIGHT + STATUS_HEIGHT, height);
  const Rect area = viewportArea();
  for (int v = 0; v < host_.viewports().count(); ++v) {
    host_.viewports().at(v).width = static_cast<int>(area.width);
    host_.viewports().at(v).height = static_cast<int>(area.height);
  }
  frame_ = std::make_unique<Picture>(width_, height_);
  for (Prompt &prompt : prompts_) prompt.place(width_, height_);
}

// ---- The loop ---------------------------------------------------------------------------

void Viewer::run(Frontend &frontend) {
  // Set only while run() is active. present(), runPanel() and hoverAt() test it for null, so the
  // other methods also work without a window.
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
    // The clock is refreshed before collectMessages(), which stamps new messages with it.
    const double now = clock_ = frontend.now();
    if (playing_) advance(now - before);
    collectMessages();
    // Moves on even when nothing plays, so playback started after a long idle spell is not charged
    // for that time.
    before = now;
    if ((changed || playing_) && !quit_) present();
  }
  frontend_ = nullptr;
}

void Viewer::present() {
  if (!frontend_) return;
  frontend_->present(paint());
  countPresented(clock_ = frontend_->now());
}

// A negative lastPresent_ or fpsStart_ means that nothing has been shown yet. The picture time
// moves a tenth of the way to each new gap: at 20 ms, a gap of 30 ms gives 21 ms.
void Viewer::countPresented(double now) {
  // Pictures in a stream (a drag, playback) count; a pause between them does not.
  constexpr double STREAM_GAP = 0.25, SMOOTHING = 0.1;
  const double since = now - lastPresent_;
  if (lastPresent_ >= 0 && since < STREAM_GAP)
    frameMs_ = frameMs_ > 0 ? frameMs_ + SMOOTHING * (since * 1000 - frameMs_) : since * 1000;
  lastPresent_ = now;
  if (fpsStart_ < 0) fpsStart_ = now;
  ++fpsFrames_;
  // The count closes at the first present a second or more after its start and is divided by the
  // real length: 60 presents in 1.2 s give 50.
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
  // Points at a local object so that paint() can draw the dialog; it must be null again before
  // this function returns.
  panel_ = &window;
  if (hover_.instance >= 0) frontend_->pointerOverHandle(false);
  hover_ = {};  // the dialog covers the bank
  // Messages given before the panel opened get their boxes now, so the first picture already shows
  // them over the dialog.
  collectMessages();
  present();
  // The loop also ends when the frontend's input does, even with the dialog still open; the caller
  // gets 1 either way.
  while (window.open() && frontend_->live()) {
    std::optional<InputEvent> event = frontend_->next(IDLE_WAIT_MS);
    const bool changed = event.has_value();
    while (event) {
      // Size changes come first because the picture must follow the window even while a box holds
      // the input.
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
  return 1;
}

// ---- Boxes and questions ------------------------------------------------------------

void Viewer::ask(Prompt prompt) {
  // Placed for the current size on entry; resize() keeps it right while it waits behind older
  // prompts.
  prompt.place(width_, height_);
  prompts_.push_back(std::move(prompt));
}

// The box in front takes the input; once answered it goes, then its answer runs.
void Viewer::answer(const InputEvent &event) {
  // Needs a non-empty queue, which both callers check. No choice means that the box stays in
  // front.
  std::optional<Prompt::Choice> choice = prompts_.front().handle(event);
  if (!choice) return;
  // The callback is moved out because pop_front() destroys the prompt that owns it. Running it
  // after the pop lets it queue another question without disturbing the one just answered.
  Prompt::Answer then = std::move(prompts_.front().answer);
  prompts_.pop_front();
  if (then) then(*choice);
}

// A box for each message the module gave since the last look.
void Viewer::collectMessages() {
  while (messagesSeen_ < host_.messages.size()) {
    const Message &message = host_.messages[messagesSeen_++];
    std::string title = message.kind;
    // An empty kind has no first letter to raise. The cast matters because toupper() is undefined
    // for negative char values.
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
  if (!prompts_.empty()) {
    scrubbing_ = false;  // a gesture under a box ends where it was
    // Released without a last dragTo(), unlike release(), so the dragged value stays where the
    // previous move left it.
    if (mouse_.buttonDown()) mouse_.release();
    answer(event);
    // The answer may have run host code that gave new messages.
    collectMessages();
    return;
  }
  switch (event.kind) {
    case InputEvent::Kind::Press: press(event.x, event.y); break;
    case InputEvent::Kind::Move: moveTo(event.x, event.y); break;
    case InputEvent::Kind::Release: release(event.x, event.y); break;
    case InputEvent::Kind::KeyDown: key(event); break;
    case InputEvent::Kind::Close: quit(); break;
    default: break;
  }
  collectMessages();
}

void Viewer::press(double x, double y) {
  // A second press during a gesture is ignored, so one gesture at a time owns the moves until its
  // release.
  if (mouse_.buttonDown() || scrubbing_) return;
  const Rect area = viewportArea();
  if (area.contains(x, y)) {
    mouse_.press(view_, x - area.x, y - area.y);
  } else if (timelineArea().contains(x, y)) {
    scrubbing_ = true;
    scrubTo(x);
  }
}

void Viewer::moveTo(double x, double y) {
  const Rect area = viewportArea();
  // A drag goes on outside the viewport: the point is passed on unclamped, and may be negative.
  // hoverAt() waits until the button is up, while during a scrub it still runs and clears the
  // hover.
  if (mouse_.buttonDown()) mouse_.dragTo(x - area.x, y - area.y);
  if (scrubbing_) scrubTo(x);
  if (!mouse_.buttonDown()) hoverAt(x, y);
}

// The handle a press here would take; the pointer shows whether there is one.
void Viewer::hoverAt(double x, double y) {
  const Rect area = viewportArea();
  const HandleRef now = area.contains(x, y) && !scrubbing_
                            ? mouse_.handleAt(view_, x - area.x, y - area.y)
                            : HandleRef{};
  if (now == hover_) return;
  // The frontend hears only of changes between some handle and none; going straight from one knob
  // to the next changes hover_ but not the pointer.
  if (frontend_ && (now.instance >= 0) != (hover_.instance >= 0))
    frontend_->pointerOverHandle(now.instance >= 0);
  hover_ = now;
}

// The button comes up with a last drag step at the release point, as a
// scripted click makes one: the overlay's buttons act on it.
void Viewer::release(double x, double y) {
  if (scrubbing_) scrubTo(x);
  scrubbing_ = false;
  if (!mouse_.buttonDown()) return;
  const Rect area = viewportArea();
  // Counted before the last drag step, so the notice gives only what this release added: from 3 to
  // 5 entries reads "2 channels".
  const std::size_t graphed = host_.graphEditor.size();
  mouse_.dragTo(x - area.x, y - area.y);
  mouse_.release();
  if (host_.graphEditor.size() > graphed)
    notice_ = "graph editor: " + std::to_string(host_.graphEditor.size() - graphed) + " channels";
  // The hover stood still during the drag, so it is looked up afresh at the release point.
  hoverAt(x, y);
}

void Viewer::key(const InputEvent &event) {
  // With Ctrl held, other keys are swallowed: Ctrl+P does not open the panel.
  if (event.ctrl) {
    if (event.key == Key::S) event.shift ? saveAs() : save();
    if (event.key == Key::Q) quit();
    return;
  }
  switch (event.key) {
    case Key::Left: stepFrame(-1); break;
    case Key::Right: stepFrame(1); break;
    case Key::Home: goToKey(false); break;
    case Key::End: goToKey(true); break;
    case Key::Space: togglePlaying(); break;
    case Key::P:
      if (bank_ < 0) notice_ = "no bank: press N to add one";
      if (bank_ >= 0 && !mouse_.buttonDown()) {
        // Playback stops first because opening can block inside runPanel(), whose loop never calls
        // advance().
        playing_ = false;
        if (const char *error = host_.openOptions(bank_)) notice_ = error;
        mouse_.redrawAll();
      }
      break;
    case Key::N: {
      // The index counts from 0 and the text from 1, so index 0 reads "made bank 1". On failure
      // the current bank stays.
      const int made = host_.createInstance();
      notice_ = made < 0 ? "no new bank: " + host_.lastError : "made bank " + std::to_string(made + 1);
      if (made >= 0) bank_ = made;
      mouse_.redrawAll();
      break;
    }
    case Key::Tab:
      // The guard prevents a remainder by zero. With no current bank, -1 + 1 picks bank 0; with
      // three banks, 2 wraps to 0.
      if (host_.instanceCount() > 0)
        bank_ = (bank_ + 1) % static_cast<int>(host_.instanceCount());
      break;
    case Key::View1: view_ = 0; break;
    // Limited to the last viewport, so with a single one this key shows viewport 0.
    case Key::View2: view_ = std::min(1, host_.viewports().count() - 1); break;
    case Key::View3: view_ = std::min(2, host_.viewports().count() - 1); break;
    default: break;
  }
}

// ---- Time -------------------------------------------------------------------------------

FrameSpan Viewer::timelineSpan() const {
  return playing_ ? heldSpan_ : frameSpan(host_.fps(), host_.time(), bankKeyTimes(host_, bank_));
}

// Keys at 0.5 s and 2 s at 30 fps give frames 15 to 60. The fallback is 0 to fps rounded up, and
// at least 1, so the range is never empty.
FrameSpan Viewer::playRange() const {
  const double fps = host_.fps();
  const std::vector<double> keys = bankKeyTimes(host_, bank_);
  FrameSpan range{0, static_cast<int>(std::max(1.0, std::ceil(fps)))};
  if (keys.size() < 2) return range;
  // Clamped before rounding so that extreme key times still fit an int.
  range.first = static_cast<int>(std::lround(std::clamp(keys.front() * fps, -1e6, 1e6)));
  range.last = static_cast<int>(std::lround(std::clamp(keys.back() * fps, -1e6, 1e6)));
  // Keys can round to the same frame, as 1.00 s and 1.01 s do at 30 fps (both 30); such a range
  // could not loop.
  if (range.last <= range.first) return {0, static_cast<int>(std::max(1.0, std::ceil(fps)))};
  return range;
}

void Viewer::scrubTo(double x) {
  const int frame = frameAtX(timelineArea(), timelineSpan(), x);
  // Pointer moves within one frame's width would otherwise set the same time again; the tolerance
  // absorbs rounding in the division.
  if (std::fabs(frame / host_.fps() - host_.time()) > 1e-9) host_.setTime(frame / host_.fps());
}

void Viewer::stepFrame(int by) {
  // Rounding first puts a time between frames on the grid: 0.51 s at 30 fps is frame 15.3, taken
  // as 15, so Right goes to 16. Left stops at frame 0.
  const double frame = std::max(0.0, std::round(host_.time() * host_.fps()) + by);
  host_.setTime(frame / host_.fps());
}

void Viewer::goToKey(bool last) {
  const std::vector<double> keys = bankKeyTimes(host_, bank_);
  if (keys.empty()) {
    notice_ = "the bank's channels have no keys";
    return;
  }
  host_.setTime(last ? keys.back() : keys.front());
}

// The timeline's frames stay as they were when playback began.
void Viewer::togglePlaying() {
  // Must come before the flip: once playing_ is true, timelineSpan() returns heldSpan_ itself.
  if (!playing_) heldSpan_ = timelineSpan();
  playing_ = !playing_;
  playClock_ = 0;
}

// A frame of the scene per 1 / fps seconds; the picture shows the last.
void Viewer::advance(double seconds) {
  // Written as a negated comparison so that NaN is turned away too.
  if (!playing_ || !(seconds > 0)) return;
  playClock_ += seconds;
  const double step = 1 / host_.fps();
  const FrameSpan range = playRange();
  // Time short of a frame is kept for the next call: at 30 fps, 0.08 s sets two frames and leaves
  // about 0.013 s.
  while (playClock_ >= step) {
    playClock_ -= step;
    double frame = std::round(host_.time() * host_.fps()) + 1;
    // A time before the range jumps to its start as well, so playback may begin anywhere.
    if (frame > range.last || frame < range.first) frame = range.first;  // loops
    host_.setTime(frame / host_.fps());
  }
}

// ---- The picture ------------------------------------------------------------------------

std::string Viewer::statusText() const {
  const double fps = host_.fps();
  std::string text = "frame " + fixed(host_.time() * fps, 0) + "   " + fixed(host_.time(), 3) +
                     " s   " + fixed(fps, 0) + " fps" + (playing_ ? " (playing)" : "");
  if (measuredFps_ > 0) text += "   shown " + fixed(measuredFps_, 1) + "/s";
  if (frameMs_ > 0)
    text += (measuredFps_ > 0 ? ", " : "   ") + fixed(frameMs_, 1) + " ms a picture";
  if (bank_ >= 0)
    text += "   bank " + std::to_string(bank_ + 1) + "/" + std::to_string(host_.instanceCount()) +
            " \"" + outlineBank(host_, bank_).title + "\"";
  else
    text += "   no bank (N makes one)";
  // messageAt_ starts far in the past, so messages older than the viewer are not shown here
  // either.
  if (!host_.messages.empty() && clock_ - messageAt_ < MESSAGE_SECONDS) {
    const Message &last = host_.messages.back();
    text += "   " + last.kind + ": " + latin1ToUtf8(last.text) +
            (last.text2.empty() ? "" : " | " + latin1ToUtf8(last.text2));
  }
  if (!notice_.empty()) text += "   " + notice_;
  return text;
}

const Picture &Viewer::paint() {
  cairo_t *cr = cairo_create(frame_->surface());
  const Rect area = viewportArea();
  cairo_save(cr);
  cairo_translate(cr, area.x, area.y);
  // The same list serves the viewport and the hover outline, so the outline fits the icons as
  // painted.
  const DisplayList drawn = drawOverlays(host_, view_);
  paintViewport(cr, host_, view_, drawn);
  paintHover(cr, drawn);
  cairo_restore(cr);
  paintTimeline(cr, timelineArea(), timelineSpan(), host_.fps(), host_.time(),
                bankKeyTimes(host_, bank_));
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
  // Cairo requires a flush before the surface's pixels are read directly.
  cairo_surface_flush(frame_->surface());
  return *frame_;
}

// An outline around the icon drawn at the handle being dragged, or else at
// the one under the pointer (a knob, a key button, a title icon); a ring at
// the handle when no icon holds it.
void Viewer::paintHover(cairo_t *cr, const DisplayList &drawn) const {
  const HandleRef shown = mouse_.buttonDown()
                              ? HandleRef{mouse_.grabbedInstance(), mouse_.grabbedHandle()}
                              : hover_;
  if (shown.instance < 0 || shown.index < 0) return;
  WindowPoint at;
  try {
    at = mouse_.handlePoint(shown.instance, view_, shown.index);
  } catch (const std::out_of_range &) {
    return;  // the handle went away since the pointer moved
  }
  // Texture state carries over from command to command, as it does when drawing; only
  // four-cornered quads under a texture count as icons.
  bool textured = false, found = false;
  double left = 0, top = 0, right = 0, bottom = 0;
  for (const DrawCommand &command : drawn.commands()) {
    if (command.op == DrawOp::SetTexture) textured = command.textureSize > 0;
    if (command.op != DrawOp::Quad || !textured || command.points.size() != 4) continue;
    double l = command.points[0][0], t = command.points[0][1], r = l, b = t;
    for (const DrawPoint &p : command.points) {
      l = std::min(l, p[0]), r = std::max(r, p[0]);
      t = std::min(t, p[1]), b = std::max(b, p[1]);
    }
    // A pixel's slack: the handle point comes back through the viewport's projection.
    if (at.x >= l - 1 && at.x <= r + 1 && at.y >= t - 1 && at.y <= b + 1) {
      // No break here: where icons overlap, the last one drawn, which lies on top, gets the
      // outline.
      found = true;
      left = l, top = t, right = r, bottom = b;
    }
  }
  cairo_save(cr);
  cairo_new_path(cr);
  cairo_set_source_rgb(cr, 1.0, 0.85, 0.25);
  cairo_set_line_width(cr, 2);
  // Grown by two pixels around whole-pixel bounds: an icon from 10.3 to 26.1 gets a frame from 8
  // to 28.
  if (found)
    cairo_rectangle(cr, std::floor(left) - 2, std::floor(top) - 2, std::ceil(right - left) + 4,
                    std::ceil(bottom - top) + 4);
  else
    cairo_arc(cr, at.x, at.y, 6, 0, 2 * M_PI);
  cairo_stroke(cr);
  cairo_restore(cr);
}

}  // namespace simhost::view
