// What one step of the window changed in the scene, and the recorder that
// finds it. A change holds, before and after the step, the keys of each
// envelope the step changed and the block of each bank it changed, made or
// removed; applied backwards it gives back the scene as it was before the
// step, forwards as it was after, byte for byte in the scene file. It costs
// what the step changed, whatever the scene's size: the scene's envelopes
// tell their journal before they change (KeyJournal), and the banks' blocks
// are a few hundred bytes each.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "simhost/scene/envelope.h"

namespace simhost {
class Host;
class Scene;
}  // namespace simhost

namespace simhost::view {

struct SceneChange {
  struct Keys {
    EnvelopeId envelope = nullptr;
    std::vector<simhost::Key> before, after;  // envelope keys, not the keyboard's (input.h)
  };
  // A bank's block as the scene file writes it; none where there was no
  // such bank (before a new bank, or after one went).
  struct Block {
    std::size_t instance = 0;
    std::optional<std::string> before, after;
  };
  std::vector<Keys> keys;
  std::vector<Block> blocks;

  bool empty() const { return keys.empty() && blocks.empty(); }
  // The memory the change holds.
  std::size_t bytes() const;
  // How many envelopes have a key at this time after the change that they
  // did not have, or had with another value, before it.
  std::size_t keysSetAt(double time) const;
};

class ChangeRecorder {
 public:
  // Begins at the host's scene as it is now, its journal recording.
  explicit ChangeRecorder(Host &host);
  ~ChangeRecorder();
  ChangeRecorder(const ChangeRecorder &) = delete;
  ChangeRecorder &operator=(const ChangeRecorder &) = delete;

  // What changed since the last take, or since the recorder began; the
  // scene as it is now is what the next take compares with. None when the
  // scene's items, groups or channels changed, or the scene was replaced:
  // such a change is not one the recorder can give back, and it begins
  // anew from the scene as it is.
  std::optional<SceneChange> take();
  // Puts the scene back as it was before the change (back) or as it was
  // after it; the time is kept and nobody hears of it (the caller sends
  // the time event). A bank whose block changed is made anew from its block.
  // Throws std::runtime_error when a bank cannot be made or load its block.
  void apply(const SceneChange &change, bool back);

 private:
  void begin();
  std::vector<std::string> blocksNow() const;

  Host &host_;
  Scene *scene_ = nullptr;
  std::uint64_t structure_ = 0;
  std::vector<std::string> blocks_;  // every bank's block as of the last take
};

}  // namespace simhost::view
