// Where the window takes its input and shows its pictures: the SDL window
// (sdlwindow.h), or a test's scripted one.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "simhost/render/render.h"
#include "simhost/view/input.h"

namespace simhost::view {

constexpr int DEFAULT_WIDTH = 1280;
constexpr int DEFAULT_HEIGHT = 720;

class Frontend {
 public:
  virtual ~Frontend() = default;
  // The next input, waiting at most timeoutMs milliseconds (0: only what is
  // already pending); none when nothing came.
  virtual std::optional<InputEvent> next(int timeoutMs) = 0;
  // Shows the window's picture.
  virtual void present(const Picture &frame) = 0;
  // Seconds on a steady clock.
  virtual double now() = 0;
  // False once no more input can come.
  virtual bool live() const = 0;
  // The pointer is over a handle a press would take, or no longer.
  virtual void pointerOverHandle(bool) {}
  // The size of the drawing area.
  virtual int width() const { return DEFAULT_WIDTH; }
  virtual int height() const { return DEFAULT_HEIGHT; }
  // The window's title.
  virtual void setTitle(const std::string &) {}
};

// The window's title for a scene file.
std::string windowTitle(const std::filesystem::path &scenePath);

}  // namespace simhost::view
