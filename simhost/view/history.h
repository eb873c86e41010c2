// The window's undo history: each step a person took, named, with what it
// changed in the scene (changes.h). Undoing a step applies its change
// backwards, redoing it forwards; the scene file comes out byte for byte
// as it was, the current time aside.
//
// It keeps at most MAX_STEPS steps and MAX_BYTES of changes, dropping the
// oldest first; the latest step is kept however large. A step taken after
// an undo drops the steps that could be redone.
#pragma once

#include <cstddef>
#include <deque>
#include <string>

#include "simhost/view/changes.h"

namespace simhost {
class Host;
}

namespace simhost::view {

constexpr std::size_t MAX_STEPS = 100;
constexpr std::size_t MAX_BYTES = std::size_t{256} << 20;

// The host's scene text with the top-level time written as 0, so that two
// texts differ only where the scene does.
std::string sceneSnapshot(Host &host);
// The same for a text the scene file's writer made.
std::string withoutTime(std::string text);

struct Step {
  std::string what;
  SceneChange change;
};

class History {
 public:
  explicit History(std::size_t maxSteps = MAX_STEPS, std::size_t maxBytes = MAX_BYTES)
      : maxSteps_(maxSteps), maxBytes_(maxBytes) {}

  // Nothing to undo or redo.
  void clear();
  // A step named what that made this change. False, and nothing kept, when
  // the change is empty: the step changed nothing.
  bool record(std::string what, SceneChange change);

  // Moves back over the last step: its change, to apply backwards; none
  // when there is nothing to undo.
  const Step *undo();
  // Moves on over the step undone last: its change, to apply forwards; none
  // when there is nothing to redo.
  const Step *redo();

  // The step done last; none when there is nothing to undo.
  const Step *latest() const { return at_ ? &steps_[at_ - 1] : nullptr; }
  std::size_t undoable() const { return at_; }
  std::size_t redoable() const { return steps_.size() - at_; }
  std::size_t bytes() const { return bytes_; }

 private:
  void dropOldest();

  std::size_t maxSteps_, maxBytes_;
  std::deque<Step> steps_;  // the first at_ are done, the rest undone
  std::size_t at_ = 0;
  std::size_t bytes_ = 0;
};

}  // namespace simhost::view
