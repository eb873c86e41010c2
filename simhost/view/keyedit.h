// The window's own edits of keys at a frame: deleting the keys there, and
// moving or copying them to another frame. Frames are the scene's: a key
// is at frame f when its time is f / fps.
#pragma once

#include <vector>

#include "host/api.h"

namespace simhost {
class Scene;
class Envelope;
}  // namespace simhost

namespace simhost::view {

// The index of the envelope's key at the frame, or -1.
int keyAtFrame(const Envelope &envelope, double fps, int frame);

// Removes each channel's key at the frame; how many there were.
int deleteKeysAt(Scene &scene, const std::vector<ChannelId> &channels, double fps, int frame);

// Moves each channel's key at frame from to frame to, keeping its value
// and shape, or copies it there; a key already at to is replaced. How many
// keys moved or were copied.
int moveKeysAt(Scene &scene, const std::vector<ChannelId> &channels, double fps, int from, int to,
               bool copy);

}  // namespace simhost::view
