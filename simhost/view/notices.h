// The status line's passing words: the window's own notices ("saved ...",
// "no key changed at frame 12") and the module's latest message, each
// shown for MESSAGE_SECONDS after it came, on the window's clock; and the
// picture rate the status line gives while pictures come in a stream.
#pragma once

#include <string>

namespace simhost {
class Host;
}

namespace simhost::view {

// How long a notice or a module's message stays in the status line.
constexpr double MESSAGE_SECONDS = 6;

class Notices {
 public:
  explicit Notices(const Host &host) : host_(host) {}

  // The window's clock: seconds on the frontend's steady clock.
  void setClock(double now) { clock_ = now; }
  double clock() const { return clock_; }

  void say(std::string notice);
  // The latest notice, while the status line shows it.
  std::string notice() const;
  // The module gave a message now (the host keeps the text).
  void messageCame() { messageAt_ = clock_; }
  // "warning: ..." of the module's latest message, while it shows.
  std::string messageShown() const;
  // What of the status line shows only for a while: the window paints
  // again once it changes, input or not.
  std::string passing() const { return messageShown() + "\n" + notice(); }

 private:
  const Host &host_;
  std::string notice_;
  double noticeAt_ = 0;
  double messageAt_ = -1e300;
  double clock_ = 0;
};

// The time a picture takes to paint and the pictures shown a second, over
// the pictures of a stream (a drag, playback): pictures closer together
// than STREAM_GAP. When a stream ends the window paints one more picture
// without them, so an idle window shows neither.
class PictureRate {
 public:
  static constexpr double STREAM_GAP = 0.25;

  // A picture begins to paint at start.
  void painting(double start);
  // It was shown at now and took paintSeconds to paint.
  void presented(double now, double paintSeconds);
  // Whether the latest picture came in a stream, and whether that stream
  // has ended by now.
  bool streaming() const { return streaming_; }
  bool streamEnded(double now) const { return streaming_ && now - lastPresent_ >= STREAM_GAP; }
  // "   shown 29.8/s, 10.0 ms a picture" while streaming, "" otherwise.
  std::string figures() const;

 private:
  // Presents counted over the last second, and the smoothed paint time.
  double fpsStart_ = -1;
  int fpsFrames_ = 0;
  double measuredFps_ = 0;
  double lastPresent_ = -1;
  double frameMs_ = 0;
  bool streaming_ = false;
};

}  // namespace simhost::view
