// What a person does at the window, free of any windowing library: the
// window's event translation (sdlwindow.h) makes these from its events, and
// tests make them directly or through that translation.
#pragma once

#include <string>

namespace simhost::view {

enum class Key {
  Other,
  Left,
  Right,
  Up,
  Down,
  Home,
  End,
  Space,
  Enter,
  Escape,
  Backspace,
  Delete,
  Tab,
  P,
  S,
  Q,
  N,
  A,
  G,
  Y,
  Z,
  LeftBracket,
  RightBracket,
  View1,
  View2,
  View3,
};

struct InputEvent {
  enum class Kind {
    None,
    Press,    // the left button went down at (x, y), with ctrl and shift when held
    Move,     // the pointer moved to (x, y)
    Release,  // the left button came up at (x, y)
    Wheel,    // the wheel turned by wheel notches (positive: away from the user) at (x, y)
    KeyDown,  // key, with ctrl and shift when those keys were held
    Text,     // typed text, UTF-8
    Resize,   // the window's drawing area is now width x height
    Close,    // the window's close button
  };
  Kind kind = Kind::None;
  double x = 0, y = 0;
  int clicks = 1;  // Press: 2 for the second press of a double-click
  int wheel = 0;
  Key key = Key::Other;
  bool ctrl = false;
  bool shift = false;
  std::string text;
  int width = 0, height = 0;
};

}  // namespace simhost::view
