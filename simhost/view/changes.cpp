/*
 * Finds what a step changed, and puts it back or does it again. The recorder keeps a baseline: the
 * scene it began at, its structure revision and the text of the banks' blocks. take() compares the
 * scene with it, using the journal to look only at envelopes that reported a change, and then
 * moves the baseline forward. apply() writes one side of a change into the host and renews the
 * baseline, so that the next take() does not report the same change again.
 */
#include "simhost/view/changes.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

#include "simhost/host/host.h"
#include "simhost/host/scenefile.h"

namespace simhost::view {

namespace {

// Compares without tolerance, since a change must give the keys back exactly; lists of different
// lengths are unequal.
bool sameKeys(const std::vector<simhost::Key> &a, const std::vector<simhost::Key> &b) {
  return std::equal(
      a.begin(), a.end(), b.begin(), b.end(), [](const simhost::Key &x, const simhost::Key &y) {
        return x.time == y.time && x.value == y.value && x.shape == y.shape &&
               x.tension == y.tension && x.continuity == y.continuity && x.bias == y.bias;
      });
}

// The key at this time, give or take what a frame's time rounds by.
const simhost::Key *keyAt(const std::vector<simhost::Key> &keys, double time) {
  for (const simhost::Key &key : keys)
    if (std::fabs(key.time - time) < 1e-9) return &key;
  return nullptr;
}

}  // namespace

std::size_t SceneChange::bytes() const {
  std::size_t total = sizeof *this;
  for (const Keys &each : keys)
    total += sizeof each + (each.before.size() + each.after.size()) * sizeof(simhost::Key);
  for (const Block &each : blocks)
    total += sizeof each + each.before.value_or("").size() + each.after.value_or("").size();
  return total;
}

// An envelope counts once at most. A key going from value 1 to 2 counts, as does a new one; a key
// removed, or one whose shape alone changed, does not.
std::size_t SceneChange::keysSetAt(double time) const {
  std::size_t set = 0;
  for (const Keys &each : keys) {
    const simhost::Key *after = keyAt(each.after, time);
    const simhost::Key *before = keyAt(each.before, time);
    set += after && (!before || before->value != after->value);
  }
  return set;
}

ChangeRecorder::ChangeRecorder(Host &host) : host_(host) { begin(); }

// After the host's scene is replaced, scene_ may point at one that is gone, so its address is
// compared and nothing is called through it unless it is still the host's.
ChangeRecorder::~ChangeRecorder() {
  if (&host_.scene() == scene_) scene_->journal().setRecording(false);
}

void ChangeRecorder::begin() {
  scene_ = &host_.scene();
  scene_->journal().setRecording(true);
  structure_ = scene_->structureRevision();
  blocks_ = blocksNow();
}

std::vector<std::string> ChangeRecorder::blocksNow() const {
  std::vector<std::string> blocks;
  for (std::size_t i = 0; i < host_.instanceCount(); ++i)
    blocks.push_back(blockToText(instanceBlock(host_, static_cast<int>(i))));
  return blocks;
}

std::optional<SceneChange> ChangeRecorder::take() {
  Scene &scene = host_.scene();
  // A scene made since has a journal of its own that nobody set recording.
  if (&scene != scene_ || !scene.journal().recording() || scene.structureRevision() != structure_) {
    begin();
    return std::nullopt;
  }
  SceneChange change;
  for (KeyJournal::Before &before : scene.journal().take()) {
    const Envelope *envelope = scene.envelope(before.envelope);
    // An envelope that is gone, or whose keys ended the step as they began it, is left out.
    if (!envelope || sameKeys(envelope->keys(), before.keys)) continue;
    change.keys.push_back({before.envelope, std::move(before.keys), envelope->keys()});
  }
  std::vector<std::string> now = blocksNow();
  // Runs to the longer list: with two banks before and three now, index 2 has no before and its
  // new block as after.
  for (std::size_t i = 0; i < std::max(now.size(), blocks_.size()); ++i) {
    std::optional<std::string> before, after;
    if (i < blocks_.size()) before = std::move(blocks_[i]);
    // Copied, not moved, because now becomes the next baseline below.
    if (i < now.size()) after = now[i];
    if (before != after) change.blocks.push_back({i, std::move(before), std::move(after)});
  }
  blocks_ = std::move(now);
  return change;
}

// Banks that go, from the last; then those made anew and those made, in
// order, so each lands at its place.
void ChangeRecorder::apply(const SceneChange &change, bool back) {
  Scene &scene = host_.scene();
  for (const SceneChange::Keys &keys : change.keys)
    if (Envelope *envelope = scene.envelope(keys.envelope))
      envelope->assign(back ? keys.before : keys.after);
  auto target = [back](const SceneChange::Block &block) -> const std::optional<std::string> & {
    return back ? block.before : block.after;
  };
  // With the banks at 1 and 2 to go, destroying 2 first leaves index 1 still naming the right one.
  for (auto it = change.blocks.rbegin(); it != change.blocks.rend(); ++it)
    if (!target(*it) && it->instance < host_.instanceCount())
      host_.destroyInstance(static_cast<int>(it->instance));
  std::string failure;
  for (const SceneChange::Block &block : change.blocks) {
    if (!target(block)) continue;
    const int index = static_cast<int>(block.instance);
    const bool made = block.instance < host_.instanceCount() ? host_.remakeInstance(index)
                                                             : host_.createInstance() == index;
    if (!made) {
      failure = "bank " + std::to_string(index + 1) + " cannot be made: " + host_.lastError;
      break;
    }
    try {
      loadBlock(host_, index, blockFromText(*target(block)));
    } catch (const std::runtime_error &error) {
      failure = "bank " + std::to_string(index + 1) + ": " + error.what();
      break;
    }
  }
  scene.journal().take();  // what was put back is no step of its own
  blocks_ = blocksNow();
  // Thrown last, once the journal is emptied and the baseline renewed, so the next take() starts
  // from the scene as the failure left it, with the keys and the earlier banks already changed.
  if (!failure.empty()) throw std::runtime_error(failure);
}

}  // namespace simhost::view
