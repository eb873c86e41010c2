/*
 * Finds, removes and moves the key each channel has at a frame, skipping channels without an
 * envelope or a key there, so the counts returned cover real edits.
 */
#include "simhost/view/keyedit.h"

#include <cmath>

#include "simhost/scene/scene.h"

namespace simhost::view {

namespace {

Envelope *envelopeOf(Scene &scene, ChannelId channel) {
  return channel ? scene.envelope(scene.channelEnvelope(channel)) : nullptr;
}

}  // namespace

int keyAtFrame(const Envelope &envelope, double fps, int frame) {
  const auto &keys = envelope.keys();
  // Since time * fps may miss the whole frame slightly, a millionth of a frame is let pass.
  for (std::size_t i = 0; i < keys.size(); ++i)
    if (std::fabs(keys[i].time * fps - frame) < 1e-6) return static_cast<int>(i);
  return -1;
}

int deleteKeysAt(Scene &scene, const std::vector<ChannelId> &channels, double fps, int frame) {
  int deleted = 0;
  for (ChannelId channel : channels) {
    Envelope *envelope = envelopeOf(scene, channel);
    const int at = envelope ? keyAtFrame(*envelope, fps, frame) : -1;
    if (at < 0) continue;
    envelope->remove(at);
    ++deleted;
  }
  return deleted;
}

int moveKeysAt(Scene &scene, const std::vector<ChannelId> &channels, double fps, int from, int to,
               bool copy) {
  int moved = 0;
  const double time = to / fps;
  // A rate of 0 makes time infinite or NaN, which must not reach a key.
  if (from == to || !std::isfinite(time)) return 0;
  for (ChannelId channel : channels) {
    Envelope *envelope = envelopeOf(scene, channel);
    const int at = envelope ? keyAtFrame(*envelope, fps, from) : -1;
    if (at < 0) continue;
    simhost::Key key = envelope->keys()[static_cast<std::size_t>(at)];
    if (!copy) envelope->remove(at);
    // Looked up after the source is gone, since removing it can shift the indices.
    if (const int there = keyAtFrame(*envelope, fps, to); there >= 0) envelope->remove(there);
    key.time = time;
    envelope->insert(key);
    ++moved;
  }
  return moved;
}

}  // namespace simhost::view
