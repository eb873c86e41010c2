/*
 * Puts the viewer on screen through SDL2 and turns SDL's events into its input. Events are pulled
 * from SDL's queue until one translates or the time is up; pictures go the other way, copied into
 * a texture that the renderer draws over the window. The constructor settles which video drivers
 * SDL may try before starting it, and refuses one that draws nowhere. The object owns the window,
 * renderer, texture and hand cursor, the last two made at first need, and shuts SDL down at its
 * end.
 */
#include "simhost/view/sdlwindow.h"

#include <SDL.h>
#include <cairo.h>

#include <algorithm>
#include <stdexcept>
#include <string>

namespace simhost::view {

namespace {

// These are keycodes, so a letter is the one the keyboard layout gives, not a place on the
// keyboard. The keypad's digits have codes of their own and give Other.
Key keyOf(SDL_Keycode code) {
  switch (code) {
    case SDLK_LEFT: return Key::Left;
    case SDLK_RIGHT: return Key::Right;
    case SDLK_UP: return Key::Up;
    case SDLK_DOWN: return Key::Down;
    case SDLK_HOME: return Key::Home;
    case SDLK_END: return Key::End;
    case SDLK_SPACE: return Key::Space;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return Key::Enter;
    case SDLK_ESCAPE: return Key::Escape;
    case SDLK_BACKSPACE: return Key::Backspace;
    case SDLK_DELETE: return Key::Delete;
    case SDLK_TAB: return Key::Tab;
    case SDLK_p: return Key::P;
    case SDLK_s: return Key::S;
    case SDLK_q: return Key::Q;
    case SDLK_n: return Key::N;
    case SDLK_a: return Key::A;
    case SDLK_g: return Key::G;
    case SDLK_y: return Key::Y;
    case SDLK_z: return Key::Z;
    case SDLK_LEFTBRACKET: return Key::LeftBracket;
    case SDLK_RIGHTBRACKET: return Key::RightBracket;
    case SDLK_1: return Key::View1;
    case SDLK_2: return Key::View2;
    case SDLK_3: return Key::View3;
    default: return Key::Other;
  }
}

InputEvent pointer(InputEvent::Kind kind, double x, double y) {
  InputEvent event;
  event.kind = kind;
  event.x = x;
  event.y = y;
  return event;
}

std::optional<InputEvent> windowEvent(const SDL_WindowEvent &window) {
  InputEvent event;
  switch (window.event) {
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      event.kind = InputEvent::Kind::Resize;
      event.width = window.data1;
      event.height = window.data2;
      return event;
    case SDL_WINDOWEVENT_CLOSE:
      event.kind = InputEvent::Kind::Close;
      return event;
    case SDL_WINDOWEVENT_EXPOSED:
      return event;
    default:
      return std::nullopt;
  }
}

}  // namespace

std::optional<InputEvent> translate(const SDL_Event &sdl) {
  switch (sdl.type) {
    case SDL_MOUSEBUTTONDOWN: {
      // Other buttons are dropped here and at the release below, so a press and its release pass
      // or fall together.
      if (sdl.button.button != SDL_BUTTON_LEFT) return std::nullopt;
      InputEvent event = pointer(InputEvent::Kind::Press, sdl.button.x, sdl.button.y);
      // At least one click, even when a synthetic event leaves the count at 0.
      event.clicks = std::max<int>(1, sdl.button.clicks);
      // A button event carries no modifiers: the keyboard's state now says
      // whether Ctrl or Shift is held with the press.
      const SDL_Keymod held = SDL_GetModState();
      event.ctrl = (held & KMOD_CTRL) != 0;
      event.shift = (held & KMOD_SHIFT) != 0;
      return event;
    }
    case SDL_MOUSEBUTTONUP:
      if (sdl.button.button != SDL_BUTTON_LEFT) return std::nullopt;
      return pointer(InputEvent::Kind::Release, sdl.button.x, sdl.button.y);
    case SDL_MOUSEMOTION:
      return pointer(InputEvent::Kind::Move, sdl.motion.x, sdl.motion.y);
    case SDL_MOUSEWHEEL: {
      InputEvent event = pointer(InputEvent::Kind::Wheel, sdl.wheel.mouseX, sdl.wheel.mouseY);
      // SDL gives the opposite sign when the scroll direction is flipped; negating it restores the
      // usual one, so a flipped -2 becomes 2.
      event.wheel = sdl.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -sdl.wheel.y : sdl.wheel.y;
      return event;
    }
    case SDL_KEYDOWN: {
      InputEvent event;
      event.kind = InputEvent::Kind::KeyDown;
      // A key that keyOf does not know still makes an input. Auto-repeats pass as presses, since
      // the event's repeat mark is not read.
      event.key = keyOf(sdl.key.keysym.sym);
      event.ctrl = (sdl.key.keysym.mod & KMOD_CTRL) != 0;
      event.shift = (sdl.key.keysym.mod & KMOD_SHIFT) != 0;
      return event;
    }
    case SDL_TEXTINPUT: {
      InputEvent event;
      event.kind = InputEvent::Kind::Text;
      event.text = sdl.text.text;
      return event;
    }
    case SDL_WINDOWEVENT:
      return windowEvent(sdl.window);
    case SDL_QUIT: {
      InputEvent event;
      event.kind = InputEvent::Kind::Close;
      return event;
    }
    default:
      return std::nullopt;
  }
}

// ---- The window ------------------------------------------------------------------

namespace {

// SDL falls back to a driver that draws nowhere when no display answers;
// a window there is one nobody sees, so it is opened only when asked for by
// name in SDL_VIDEODRIVER (a comma-separated list).
bool windowNobodySees(const char *driver) {
  if (!driver || (SDL_strcasecmp(driver, "offscreen") != 0 && SDL_strcasecmp(driver, "dummy") != 0))
    return false;
  // The environment is read, not SDL's hint, so the list that skipUnreachableWayland sets does not
  // count as asking. With "x11,dummy" and the driver dummy, the first pass compares "x11" (0 to
  // 3); the second starts at 4, finds no comma, ends at 9 and matches.
  const char *asked = SDL_getenv("SDL_VIDEODRIVER");
  std::string names = asked ? asked : "";
  for (std::size_t start = 0; start <= names.size();) {
    const std::size_t end = std::min(names.find(',', start), names.size());
    if (SDL_strcasecmp(names.substr(start, end - start).c_str(), driver) == 0) return false;
    start = end + 1;
  }
  return true;
}

// A Wayland display is reached through a socket named by WAYLAND_DISPLAY
// (by default "wayland-0") in XDG_RUNTIME_DIR, or by an absolute path.
bool waylandReachable() {
  // Only the environment is looked at; no connection is tried. An absolute path needs no runtime
  // directory, a plain name does.
  const char *display = SDL_getenv("WAYLAND_DISPLAY");
  if (display && display[0] == '/') return true;
  const char *runtime = SDL_getenv("XDG_RUNTIME_DIR");
  return runtime && *runtime;
}

// Where no Wayland display can be reached, Wayland's client library
// complains on standard error when SDL probes it; unless SDL_VIDEODRIVER
// chooses, SDL is offered its other drivers only.
void skipUnreachableWayland() {
  // Has to run before SDL_Init, which picks the driver by the hint. Drivers x11, wayland and
  // KMSDRM would leave "x11,KMSDRM".
  if (SDL_getenv("SDL_VIDEODRIVER") || waylandReachable()) return;
  std::string others;
  for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
    const char *name = SDL_GetVideoDriver(i);
    if (!name || SDL_strcasecmp(name, "wayland") == 0) continue;
    others += (others.empty() ? "" : ",") + std::string(name);
  }
  SDL_SetHint(SDL_HINT_VIDEODRIVER, others.c_str());
}

}  // namespace

// A constructor that throws gets no destructor call, so each failure after SDL_Init undoes by hand
// what was made so far.
SdlWindow::SdlWindow(const std::string &title, int width, int height) {
  skipUnreachableWayland();
  if (SDL_Init(SDL_INIT_VIDEO) != 0)
    throw std::runtime_error(std::string("no window: ") + SDL_GetError());
  if (const char *driver = SDL_GetCurrentVideoDriver(); windowNobodySees(driver)) {
    SDL_Quit();
    throw std::runtime_error(std::string("no window: no display answered (SDL chose its \"") +
                             driver + "\" driver); set DISPLAY or WAYLAND_DISPLAY");
  }
  window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                             height, SDL_WINDOW_RESIZABLE);
  // A renderer in step with the display is tried first, then SDL's software one. Without a window
  // neither is tried, so the single check of renderer_ below covers both failures.
  if (window_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_PRESENTVSYNC);
  if (window_ && !renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer_) {
    // Copied before the cleanup, whose own SDL calls may replace the error text.
    const std::string reason = SDL_GetError();
    if (window_) SDL_DestroyWindow(window_);
    SDL_Quit();
    throw std::runtime_error("no window: " + reason);
  }
  SDL_StartTextInput();
}

SdlWindow::~SdlWindow() {
  // The texture goes before its renderer, the renderer before its window, and SDL_Quit comes last.
  SDL_StopTextInput();
  if (handCursor_) SDL_FreeCursor(handCursor_);
  if (texture_) SDL_DestroyTexture(texture_);
  SDL_DestroyRenderer(renderer_);
  SDL_DestroyWindow(window_);
  SDL_Quit();
}

int SdlWindow::width() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  return w;
}

int SdlWindow::height() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  return h;
}

// Events the viewer does not use are skipped while time remains.
std::optional<InputEvent> SdlWindow::next(int timeoutMs) {
  // Set once, so that ignored events do not stretch the wait: with 100 ms, one ignored at 30
  // leaves 70. With no time left, the loop polls without waiting until an event translates or the
  // queue is empty.
  const Uint64 deadline = SDL_GetTicks64() + static_cast<Uint64>(std::max(0, timeoutMs));
  SDL_Event event;
  for (;;) {
    const Uint64 now = SDL_GetTicks64();
    const int wait = now < deadline ? static_cast<int>(deadline - now) : 0;
    const int got = wait > 0 ? SDL_WaitEventTimeout(&event, wait) : SDL_PollEvent(&event);
    if (!got) return std::nullopt;
    if (std::optional<InputEvent> input = translate(event)) return input;
  }
}

// Cairo's ARGB32 is SDL's ARGB8888 on this byte order: the picture goes up as it is.
void SdlWindow::present(const Picture &frame) {
  // The texture is kept between frames and remade only when the picture's size changes.
  if (!texture_ || textureWidth_ != frame.width() || textureHeight_ != frame.height()) {
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                 frame.width(), frame.height());
    if (!texture_) throw std::runtime_error(std::string("no texture: ") + SDL_GetError());
    textureWidth_ = frame.width();
    textureHeight_ = frame.height();
  }
  cairo_surface_t *surface = frame.surface();
  SDL_UpdateTexture(texture_, nullptr, cairo_image_surface_get_data(surface),
                    cairo_image_surface_get_stride(surface));
  SDL_RenderClear(renderer_);
  // With no rectangles given, the picture is stretched over the whole window, even if it was drawn
  // for another size.
  SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
  SDL_RenderPresent(renderer_);
}

void SdlWindow::pointerOverHandle(bool over) {
  // Made at first use and kept; if SDL cannot make it, the pointer stays as it is and the next
  // call tries again.
  if (!handCursor_) handCursor_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND);
  if (handCursor_) SDL_SetCursor(over ? handCursor_ : SDL_GetDefaultCursor());
}

void SdlWindow::setTitle(const std::string &title) { SDL_SetWindowTitle(window_, title.c_str()); }

// Seconds from an arbitrary start: only the difference between two calls means something.
double SdlWindow::now() {
  return static_cast<double>(SDL_GetPerformanceCounter()) /
         static_cast<double>(SDL_GetPerformanceFrequency());
}

}  // namespace simhost::view
