#include "simhost/scene/envelope.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <utility>

namespace simhost {

namespace {

// Slope of the curve at key i, in value per unit of the segment that runs
// from key `from` to key `to` (one of which is i). Kochanek-Bartels: the
// differences to both neighbours weighted by tension, continuity and bias,
// then scaled for unequal key spacing. An end key has one neighbour and
// takes the difference to it.
double tangent(const Key *keys, std::size_t count, std::size_t i, bool incoming) {
  const Key &key = keys[i];
  if (i == 0) return keys[1].value - key.value;
  if (i + 1 == count) return key.value - keys[i - 1].value;

  const Key &before = keys[i - 1];
  const Key &after = keys[i + 1];
  const double t = key.tension, c = key.continuity, b = key.bias;
  const double toBefore = (1 - t) * (incoming ? 1 - c : 1 + c) * (1 + b) / 2;
  const double toAfter = (1 - t) * (incoming ? 1 + c : 1 - c) * (1 - b) / 2;
  const double slope = toBefore * (key.value - before.value) + toAfter * (after.value - key.value);

  const double segment = incoming ? key.time - before.time : after.time - key.time;
  return slope * 2 * segment / (after.time - before.time);
}

// Cubic Hermite between two values with their tangents, at s in [0, 1].
double hermite(double from, double to, double fromTangent, double toTangent, double s) {
  const double s2 = s * s, s3 = s2 * s;
  return (2 * s3 - 3 * s2 + 1) * from + (s3 - 2 * s2 + s) * fromTangent + (-2 * s3 + 3 * s2) * to +
         (s3 - s2) * toTangent;
}

bool earlier(const Key &key, double time) { return key.time < time; }

// The curve at time in the segment that ends at key end of count keys.
double curveAt(const Key *keys, std::size_t count, std::size_t end, double time) {
  const Key &from = keys[end - 1];
  const Key &to = keys[end];
  const double s = (time - from.time) / (to.time - from.time);
  switch (to.shape) {
    case KeyShape::Stepped: return from.value;
    case KeyShape::Linear: return from.value + s * (to.value - from.value);
    case KeyShape::Tcb: break;
  }
  return hermite(from.value, to.value, tangent(keys, count, end - 1, false),
                 tangent(keys, count, end, true), s);
}

// Below this magnitude the difference of two times is finite.
constexpr double HALF_RANGE = 0x1p1022;

// The curve of keys whose values or times lie so far apart that a
// difference of two of them overflows. The keys that shape the segment and
// the time are divided by powers of two that bring every value and every
// time within 1 (exact, and the curve's shape does not change); the value
// found is multiplied back and held within the doubles. Where even that
// overflows (a tension or bias far outside -1..1), the straight line
// between the segment's keys.
double scaledCurveAt(const std::vector<Key> &keys, std::size_t end, double time) {
  const std::size_t first = end >= 2 ? end - 2 : 0;
  const std::size_t last = std::min(end + 1, keys.size() - 1);
  std::array<Key, 4> near{};
  const std::size_t count = last - first + 1;
  double values = 0, times = std::fabs(time);
  for (std::size_t i = 0; i < count; ++i) {
    near[i] = keys[first + i];
    values = std::max(values, std::fabs(near[i].value));
    times = std::max(times, std::fabs(near[i].time));
  }
  const int valueScale = values > 0 ? std::ilogb(values) + 1 : 0;
  const int timeScale = std::ilogb(times) + 1;
  for (std::size_t i = 0; i < count; ++i) {
    near[i].value = std::ldexp(near[i].value, -valueScale);
    near[i].time = std::ldexp(near[i].time, -timeScale);
  }
  const double at = std::ldexp(time, -timeScale);
  double value = curveAt(near.data(), count, end - first, at);
  if (!std::isfinite(value)) {
    const Key &from = near[end - first - 1], &to = near[end - first];
    value = from.value + (at - from.time) / (to.time - from.time) * (to.value - from.value);
  }
  return std::clamp(std::ldexp(value, valueScale), -DBL_MAX, DBL_MAX);
}

}  // namespace

double Envelope::evaluate(double time) const {
  if (keys_.empty()) return 0;
  auto after = std::upper_bound(keys_.begin(), keys_.end(), time,
                                [](double t, const Key &key) { return t < key.time; });
  if (after == keys_.begin()) return keys_.front().value;
  if (after == keys_.end()) return keys_.back().value;

  const std::size_t end = static_cast<std::size_t>(after - keys_.begin());
  const double value = curveAt(keys_.data(), keys_.size(), end, time);
  // Times this large overflow their differences without a sign in the
  // value: a segment's span, a tangent's spacing.
  double times = std::fabs(time);
  for (std::size_t i = end >= 2 ? end - 2 : 0; i <= std::min(end + 1, keys_.size() - 1); ++i)
    times = std::max(times, std::fabs(keys_[i].time));
  if (std::isfinite(value) && times < HALF_RANGE) return value;
  return scaledCurveAt(keys_, end, time);
}

// ---- The journal ----------------------------------------------------------------

void KeyJournal::setRecording(bool on) {
  recording_ = on;
  take();
}

std::vector<KeyJournal::Before> KeyJournal::take() {
  ++round_;
  return std::exchange(changed_, {});
}

void KeyJournal::changing(Envelope &envelope) {
  envelope.journalRound_ = round_;
  changed_.push_back({envelope.id_, envelope.keys_});
}

void Envelope::joinJournal(KeyJournal *journal, EnvelopeId id) {
  journal_ = journal;
  id_ = id;
}

// ---- Keys -------------------------------------------------------------------------

Envelope &Envelope::operator=(const Envelope &other) {
  if (this != &other) assign(other.keys_);
  return *this;
}

int Envelope::find(double time) const {
  auto at = std::lower_bound(keys_.begin(), keys_.end(), time, earlier);
  if (at == keys_.end() || at->time != time) return -1;
  return static_cast<int>(at - keys_.begin());
}

int Envelope::set(double time, double value, KeyShape shape) {
  const int existing = find(time);
  if (existing >= 0) {
    setValue(existing, value);
    return existing;
  }
  Key key;
  key.time = time;
  key.value = value;
  key.shape = shape;
  return insert(key);
}

int Envelope::insert(const Key &key) {
  changing();
  auto at = std::lower_bound(keys_.begin(), keys_.end(), key.time, earlier);
  if (at != keys_.end() && at->time == key.time) {
    *at = key;
    return static_cast<int>(at - keys_.begin());
  }
  at = keys_.insert(at, key);
  return static_cast<int>(at - keys_.begin());
}

int Envelope::moveKey(int index, double time) {
  Key key = keys_.at(index);
  remove(index);
  key.time = time;
  return insert(key);
}

void Envelope::setValue(int index, double value) {
  changing();
  keys_[index].value = value;
}

void Envelope::remove(int index) {
  changing();
  keys_.erase(keys_.begin() + index);
}

void Envelope::clear() {
  changing();
  keys_.clear();
}

void Envelope::assign(std::vector<Key> keys) {
  changing();
  keys_ = std::move(keys);
}

}  // namespace simhost
