/*
 * Keeps scene changes in a deque with a cursor. Undo and redo just move the cursor and hand out
 * the step, so the caller has to apply its change. Recording first cuts off what lies past the
 * cursor, then trims from the front.
 */
#include "simhost/view/history.h"

#include <utility>

#include "simhost/host/scenefile.h"

namespace simhost::view {

std::string withoutTime(std::string text) {
  // The writer puts the scene's time second, before anything that holds keys.
  constexpr std::string_view KEY = "\"time\": ";
  const std::size_t at = text.find(KEY);
  if (at == std::string::npos) return text;
  const std::size_t from = at + KEY.size();
  const std::size_t to = text.find_first_of(",\n}", from);
  if (to == std::string::npos || to == from) return text;
  // Puts 0 over the first character and erases the rest, so a time of 12.5 becomes 0.
  text[from] = '0';
  text.erase(from + 1, to - from - 1);
  return text;
}

std::string sceneSnapshot(Host &host) { return withoutTime(saveScene(host)); }

void History::clear() {
  steps_.clear();
  at_ = 0;
  bytes_ = 0;
}

bool History::record(std::string what, SceneChange change) {
  if (change.empty()) return false;
  while (steps_.size() > at_) {
    bytes_ -= steps_.back().change.bytes();
    steps_.pop_back();
  }
  bytes_ += change.bytes();
  steps_.push_back({std::move(what), std::move(change)});
  ++at_;
  while (at_ > maxSteps_ || (bytes_ > maxBytes_ && at_ > 1)) dropOldest();
  return true;
}

void History::dropOldest() {
  bytes_ -= steps_.front().change.bytes();
  steps_.pop_front();
  --at_;
}

const Step *History::undo() {
  if (at_ == 0) return nullptr;
  // The step stays in the deque for redo; the pointer is good until record or clear removes it.
  return &steps_[--at_];
}

const Step *History::redo() {
  if (redoable() == 0) return nullptr;
  return &steps_[at_++];
}

}  // namespace simhost::view
