// The window itself: an SDL2 window showing the viewer's pictures, and the
// translation of SDL's events into the viewer's input. The translation is
// a plain function, so tests feed it synthetic events without a display.
#pragma once

#include <optional>
#include <string>

#include "simhost/view/frontend.h"

union SDL_Event;
struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Cursor;

namespace simhost::view {

// The viewer's input for an SDL event; none for events the window ignores.
// A window exposure becomes an input of kind None, which only repaints.
std::optional<InputEvent> translate(const SDL_Event &event);

class SdlWindow : public Frontend {
 public:
  // Opens a resizable window; throws std::runtime_error with SDL's reason
  // when there is no display or the window cannot be made.
  SdlWindow(const std::string &title, int width, int height);
  ~SdlWindow() override;
  SdlWindow(const SdlWindow &) = delete;
  SdlWindow &operator=(const SdlWindow &) = delete;

  std::optional<InputEvent> next(int timeoutMs) override;
  void present(const Picture &frame) override;
  double now() override;
  bool live() const override { return true; }
  // A hand over a handle, the arrow elsewhere.
  void pointerOverHandle(bool over) override;
  void setTitle(const std::string &title) override;

  // The size of the window's drawing area.
  int width() const override;
  int height() const override;

 private:
  SDL_Window *window_ = nullptr;
  SDL_Renderer *renderer_ = nullptr;
  SDL_Texture *texture_ = nullptr;
  SDL_Cursor *handCursor_ = nullptr;
  int textureWidth_ = 0, textureHeight_ = 0;
};

}  // namespace simhost::view
