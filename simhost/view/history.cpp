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
  text[from] = '0';
  text.erase(from + 1, to - from - 1);
  return text;
}

std::string sceneSnapshot(Host &host) { return withoutTime(saveScene(host)); }

void History::reset(std::string state) {
  states_.clear();
  states_.push_back({{}, std::move(state)});
  at_ = 0;
  bytes_ = states_.front().state.size();
}

bool History::record(std::string what, std::string state) {
  if (state == current()) return false;
  while (states_.size() > at_ + 1) {
    bytes_ -= states_.back().state.size();
    states_.pop_back();
  }
  bytes_ += state.size();
  states_.push_back({std::move(what), std::move(state)});
  ++at_;
  while (at_ > maxSteps_ || (bytes_ > maxBytes_ && at_ > 1)) dropOldest();
  return true;
}

void History::dropOldest() {
  bytes_ -= states_.front().state.size();
  states_.pop_front();
  --at_;
}

const std::string *History::undo() {
  if (at_ == 0) return nullptr;
  return &states_[at_--].what;
}

const std::string *History::redo() {
  if (redoable() == 0) return nullptr;
  return &states_[++at_].what;
}

}  // namespace simhost::view
