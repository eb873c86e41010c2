// The window's undo history. A state is the whole scene as the scene file
// holds it (the writer's own text), the current time aside: undoing a step
// reads the state before it back through the scene file's reader, as a
// reopen would, so nothing a module stores is missed and the module sees
// only what a host does on load.
//
// The history holds the state the window began with and the state after
// each step since; the state after one step is the state before the next.
// It keeps at most MAX_STEPS steps and MAX_BYTES of states, dropping the
// oldest first. A step taken after an undo drops the steps that could be
// redone.
#pragma once

#include <cstddef>
#include <deque>
#include <string>

namespace simhost {
class Host;
}

namespace simhost::view {

constexpr std::size_t MAX_STEPS = 100;
constexpr std::size_t MAX_BYTES = std::size_t{256} << 20;

// The host's scene text with the top-level time written as 0, so that two
// states differ only where the scene does.
std::string sceneSnapshot(Host &host);
// The same for a text the scene file's writer made.
std::string withoutTime(std::string text);

class History {
 public:
  explicit History(std::size_t maxSteps = MAX_STEPS, std::size_t maxBytes = MAX_BYTES)
      : maxSteps_(maxSteps), maxBytes_(maxBytes) {}

  // Starts over from this state: nothing to undo or redo.
  void reset(std::string state);
  // The state after a step named what. False, and nothing kept, when it is
  // the current state: the step changed nothing.
  bool record(std::string what, std::string state);

  // Moves back over the last step: the state to restore is current() after
  // it. The step's name; none when there is nothing to undo.
  const std::string *undo();
  // Moves on over the step undone last; none when there is nothing to redo.
  const std::string *redo();

  const std::string &current() const { return states_[at_].state; }
  std::size_t undoable() const { return at_; }
  std::size_t redoable() const { return states_.size() - 1 - at_; }
  std::size_t bytes() const { return bytes_; }

 private:
  struct Entry {
    std::string what;   // the step that led here; empty for the first state
    std::string state;
  };
  void dropOldest();

  std::size_t maxSteps_, maxBytes_;
  std::deque<Entry> states_{Entry{}};
  std::size_t at_ = 0;
  std::size_t bytes_ = 0;
};

}  // namespace simhost::view
