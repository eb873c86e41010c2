#include "simhost/view/viewer.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "simhost/host/displaylist.h"
#include "simhost/host/fonts.h"
#include "simhost/host/scenefile.h"
#include "simhost/session/inspect.h"

namespace simhost::view {

namespace {

constexpr int IDLE_WAIT_MS = 50;
constexpr int PLAYING_WAIT_MS = 1;
constexpr int MIN_VIEWPORT = 16;

std::string fixed(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

}  // namespace

Viewer::Viewer(Host &host, Mouse &mouse, std::filesystem::path scenePath, int width, int height)
    : host_(host), mouse_(mouse), scenePath_(std::move(scenePath)), width_(width), height_(height) {
  bank_ = host_.instanceCount() > 0 ? 0 : -1;
  host_.panels().setInteractive([this](Panel &panel) { return runPanel(panel); });
  resize(width, height);
}

Viewer::~Viewer() { host_.panels().setInteractive(nullptr); }

// ---- Layout -------------------------------------------------------------------------

Rect Viewer::viewportArea() const {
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

void Viewer::resize(int width, int height) {
  width_ = std::max(MIN_VIEWPORT, width);
  height_ = std::max(MIN_VIEWPORT + TIMELINE_HEIGHT + STATUS_HEIGHT, height);
  const Rect area = viewportArea();
  for (int v = 0; v < host_.viewports().count(); ++v) {
    host_.viewports().at(v).width = static_cast<int>(area.width);
    host_.viewports().at(v).height = static_cast<int>(area.height);
  }
  frame_ = std::make_unique<Picture>(width_, height_);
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
    const double now = frontend.now();
    if (playing_) advance(now - before);
    before = now;
    if ((changed || playing_) && !quit_) present();
  }
  frontend_ = nullptr;
}

void Viewer::present() {
  if (!frontend_) return;
  frontend_->present(paint());
  countPresented(frontend_->now());
}

void Viewer::countPresented(double now) {
  if (fpsStart_ < 0) fpsStart_ = now;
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
  present();
  while (window.open() && frontend_->live()) {
    std::optional<InputEvent> event = frontend_->next(IDLE_WAIT_MS);
    const bool changed = event.has_value();
    while (event && window.open()) {
      if (event->kind == InputEvent::Kind::Resize) resize(event->width, event->height);
      window.handle(*event);
      event = frontend_->next(0);
    }
    if (changed) present();
  }
  panel_ = nullptr;
  return 1;
}

// ---- Input ----------------------------------------------------------------------------

void Viewer::handle(const InputEvent &event) {
  switch (event.kind) {
    case InputEvent::Kind::Press: press(event.x, event.y); break;
    case InputEvent::Kind::Move: moveTo(event.x, event.y); break;
    case InputEvent::Kind::Release: release(event.x, event.y); break;
    case InputEvent::Kind::KeyDown: key(event); break;
    case InputEvent::Kind::Resize: resize(event.width, event.height); break;
    case InputEvent::Kind::Close: quit(); break;
    default: break;
  }
}

void Viewer::press(double x, double y) {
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
  if (mouse_.buttonDown()) mouse_.dragTo(x - area.x, y - area.y);
  if (scrubbing_) scrubTo(x);
}

// The button comes up with a last drag step at the release point, as a
// scripted click makes one: the overlay's buttons act on it.
void Viewer::release(double x, double y) {
  if (scrubbing_) scrubTo(x);
  scrubbing_ = false;
  if (!mouse_.buttonDown()) return;
  const Rect area = viewportArea();
  const std::size_t graphed = host_.graphEditor.size();
  mouse_.dragTo(x - area.x, y - area.y);
  mouse_.release();
  if (host_.graphEditor.size() > graphed)
    notice_ = "graph editor: " + std::to_string(host_.graphEditor.size() - graphed) + " channels";
}

void Viewer::key(const InputEvent &event) {
  if (event.ctrl) {
    if (event.key == Key::S) save();
    if (event.key == Key::Q) quit();
    return;
  }
  switch (event.key) {
    case Key::Left: stepFrame(-1); break;
    case Key::Right: stepFrame(1); break;
    case Key::Home: goToKey(false); break;
    case Key::End: goToKey(true); break;
    case Key::Space:
      playing_ = !playing_;
      playClock_ = 0;
      break;
    case Key::P:
      if (bank_ >= 0 && !mouse_.buttonDown()) {
        playing_ = false;
        if (const char *error = host_.openOptions(bank_)) notice_ = error;
        mouse_.redrawAll();
      }
      break;
    case Key::N: {
      const int made = host_.createInstance();
      notice_ = made < 0 ? "no new bank: " + host_.lastError : "made bank " + std::to_string(made + 1);
      if (made >= 0) bank_ = made;
      mouse_.redrawAll();
      break;
    }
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

void Viewer::scrubTo(double x) {
  const std::vector<double> keys = bankKeyTimes(host_, bank_);
  const int frame = frameAtX(timelineArea(), frameSpan(host_.fps(), host_.time(), keys), x);
  if (std::fabs(frame / host_.fps() - host_.time()) > 1e-9) host_.setTime(frame / host_.fps());
}

void Viewer::stepFrame(int by) {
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

// A frame of the scene per 1 / fps seconds; the picture shows the last.
void Viewer::advance(double seconds) {
  if (!playing_ || !(seconds > 0)) return;
  playClock_ += seconds;
  const double step = 1 / host_.fps();
  const std::vector<double> keys = bankKeyTimes(host_, bank_);
  const int last = frameSpan(host_.fps(), 0, keys).last;
  while (playClock_ >= step) {
    playClock_ -= step;
    double frame = std::round(host_.time() * host_.fps()) + 1;
    if (frame > last) frame = 0;  // loops
    host_.setTime(frame / host_.fps());
  }
}

// ---- Scene ------------------------------------------------------------------------------

void Viewer::save() {
  try {
    saveSceneFile(host_, scenePath_);
    notice_ = "saved " + scenePath_.string();
  } catch (const std::exception &error) {
    notice_ = std::string("not saved: ") + error.what();
  }
}

void Viewer::quit() {
  if (quit_) return;
  if (mouse_.buttonDown()) mouse_.release();
  host_.quit();
  quit_ = true;
}

// ---- The picture ------------------------------------------------------------------------

std::string Viewer::statusText() const {
  const double fps = host_.fps();
  std::string text = "frame " + fixed(host_.time() * fps, 0) + "   " + fixed(host_.time(), 3) +
                     " s   " + fixed(fps, 0) + " fps" + (playing_ ? " (playing)" : "");
  if (measuredFps_ > 0) text += "   shown " + fixed(measuredFps_, 1) + "/s";
  if (bank_ >= 0)
    text += "   bank " + std::to_string(bank_ + 1) + "/" + std::to_string(host_.instanceCount()) +
            " \"" + outlineBank(host_, bank_).title + "\"";
  else
    text += "   no bank (N makes one)";
  if (!host_.messages.empty()) {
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
  paintViewport(cr, host_, view_, drawOverlays(host_, view_));
  cairo_restore(cr);
  paintTimeline(cr, timelineArea(), host_.fps(), host_.time(), bankKeyTimes(host_, bank_));
  paintStatus(cr, statusArea(), statusText());
  if (panel_) panel_->paint(cr, width_, height_);
  cairo_destroy(cr);
  cairo_surface_flush(frame_->surface());
  return *frame_;
}

}  // namespace simhost::view
