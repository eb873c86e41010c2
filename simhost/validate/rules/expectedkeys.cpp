/*
 * Predicts which keys a gesture or a typed number must leave in the host's envelopes, and compares
 * that with key snapshots taken before and after. A press stores the instance's view and drawn
 * track in gesture_, drag steps are added to it, and gestureFault picks the prediction by the
 * handle's role, hands it to fault and clears the gesture. A typed number goes the same way from
 * typing to typedFault through typed_. The times_ map holds the time each instance last followed,
 * which a knob drag needs because it keys there and not at the host's time. Both judging calls
 * read the host's current time, so they must run before it moves on.
 */
#include "simhost/validate/rules/expectedkeys.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <iterator>

namespace simhost::validate {

namespace {

// How far a value worked out here from the same numbers as the module may
// lie from the module's: a few last bits of the largest of them. A fault
// moves it much further.
double roundingOf(std::initializer_list<double> magnitudes) {
  // Starting at 1 keeps the tolerance from shrinking to nothing near zero: magnitudes 0 and 0.2
  // give 1e-9, while 0, 500 and 20 give 5e-7.
  double largest = 1;
  for (double m : magnitudes) largest = std::max(largest, std::fabs(m));
  return 1e-9 * largest;
}

// The value held in lo .. hi unless unclamped: raised to lo when below it,
// otherwise lowered to hi when above it (so NaN stays NaN).
double held(double value, double lo, double hi, bool clamped) {
  // The order of the two tests matters when a range is reversed: in 10 .. 0 a value of 5 is raised
  // to 10, while 12 passes the first test and is lowered to 0. std::clamp is undefined for such a
  // range.
  if (!clamped) return value;
  if (value < lo) return lo;
  if (value > hi) return hi;
  return value;
}

// Null means the snapshot has no entry for the channel, which differs from an entry with no keys.
// The pointer leads into the snapshot and lasts no longer than it does.
const ChannelKeys *keysOf(const KeySnapshot &snapshot, ChannelId channel) {
  for (const ChannelKeys &held : snapshot)
    if (held.channel == channel) return &held;
  return nullptr;
}

// An envelope as the host held it before the action.
Envelope envelopeOf(const std::vector<Key> &keys) {
  // Rebuilt from the snapshot because the scene's own envelope already holds what the action wrote
  // by the time it is judged.
  Envelope envelope;
  for (const Key &key : keys) envelope.insert(key);
  return envelope;
}

std::string rangeText(const SliderView &slider) {
  return numberText(slider.rangeMin) + " .. " + numberText(slider.rangeMax);
}

// Whether the keys differ other than at time.
bool changedElsewhere(const std::vector<Key> &was, const std::vector<Key> &now, double time) {
  // Times are compared exactly, so a key that moved even slightly off time counts as a change
  // elsewhere. With keys at 0, 1 and 2 and time 1, the keys at 0 and 2 must match bit for bit.
  std::vector<Key> a, b;
  std::copy_if(was.begin(), was.end(), std::back_inserter(a),
               [&](const Key &k) { return k.time != time; });
  std::copy_if(now.begin(), now.end(), std::back_inserter(b),
               [&](const Key &k) { return k.time != time; });
  // The sizes are compared first, since this form of std::equal would read past the end of a
  // shorter b.
  return a.size() != b.size() || !std::equal(a.begin(), a.end(), b.begin(), sameKey);
}

}  // namespace

void InstanceTimes::allAtHostTime(Host &host) {
  for (int i = 0; i < static_cast<int>(host.instanceCount()); ++i)
    at(host.instanceData(i), host.time());
}

// Empty for an instance with no recorded time; knobDrag then leaves the channel unjudged instead
// of assuming the host's time.
std::optional<double> InstanceTimes::of(const void *instance) const {
  const auto found = times_.find(instance);
  if (found == times_.end()) return std::nullopt;
  return found->second;
}

void InstanceTimes::keepOnly(Host &host) {
  // The survivors are copied into a fresh map, and an instance that had no recorded time still has
  // none afterwards.
  std::map<const void *, double> kept;
  for (int i = 0; i < static_cast<int>(host.instanceCount()); ++i)
    if (const auto time = of(host.instanceData(i))) kept[host.instanceData(i)] = *time;
  times_ = std::move(kept);
}

void KeyModel::pressed(Host &host, const Grabbed &grabbed) {
  // Cleared before the early return, so a press that hit no handle cannot inherit the steps or the
  // view of an earlier one.
  gesture_ = {};
  if (grabbed.instance < 0 || grabbed.handle < 0) return;
  gesture_.instance = grabbed.instance;
  gesture_.kind = {grabbed.role, grabbed.slider};
  gesture_.shown = grabbed.shown;
  // The view and the track are taken at the press because the drag itself may change the flags,
  // the range and where the knob is drawn.
  gesture_.view = profile_.inspect(host.instanceData(grabbed.instance));
  if (grabbed.role == HandleRole::Knob || grabbed.role == HandleRole::Tween)
    gesture_.track = drawnTrack(profile_, host, grabbed.instance, grabbed.handle);
}

// Each distance is measured from the press, not from the step before, so the last entry is the
// whole drag and the steps must not be summed.
void KeyModel::dragged(int dx) { gesture_.steps.push_back(dx); }

std::string KeyModel::gestureFault(Host &host, const KeySnapshot &before, const KeySnapshot &after,
                                   const RememberedPose &pose, const std::string &by) {
  const Gesture &g = gesture_;
  // The default prediction has no keys, so unless a case below replaces it, a change to a channel
  // in both snapshots is a fault. That covers copies, presses without a drag step and handles that
  // were not shown.
  Expectation expected{"this gesture keys nothing", {}, {}};
  long *judged = nullptr;
  // A press acts at its drag steps, and only on a handle that is shown.
  const bool acts = g.shown && !g.steps.empty();
  // Set for the actions that bring the instance to the host's time. A knob drag is not among them:
  // it keys at the time the instance already had.
  bool followsHostTime = false;
  switch (g.kind.role) {
    case HandleRole::Knob:
      if (acts) expected = knobDrag(host, before);
      judged = &knobValues_;
      break;
    case HandleRole::PoseKey:
      if (acts) expected = poseKey(host, before);
      judged = &poseKeyValues_;
      followsHostTime = acts;
      break;
    case HandleRole::Tween:
      if (acts) expected = tween(host, before);
      judged = &tweenValues_;
      followsHostTime = acts;
      break;
    case HandleRole::PastePose:
      if (acts) expected = paste(host, before, pose);
      judged = &pastedValues_;
      // Pasting with nothing remembered leaves the instance's recorded time as it was.
      followsHostTime = acts && !pose.paths.empty();
      break;
    case HandleRole::CopyPose: followsHostTime = acts; break;
    default: break;
  }
  long ignored = 0;
  const std::string f =
      fault(host.scene(), before, after, expected, by, judged ? *judged : ignored);
  // Must come before the reset below, because g refers to gesture_ and its instance index would be
  // lost.
  if (followsHostTime) times_.at(host.instanceData(g.instance), host.time());
  gesture_ = {};
  return f;
}

// Adds the drag's share of the range to a base value, then holds the sum in the range. It reads
// the first and last steps, so it may be called only when there is at least one; gestureFault sees
// to that.
KeyModel::Expectation KeyModel::knobDrag(Host &host, const KeySnapshot &before) {
  const Gesture &g = gesture_;
  Expectation e{"a knob drag keys only its own slider's channel", {}, {}};
  if (g.kind.slider < 0 || g.kind.slider >= static_cast<int>(g.view.sliders.size())) return e;
  const SliderView &slider = g.view.sliders[static_cast<std::size_t>(g.kind.slider)];
  const ChannelKeys *was = slider.channel ? keysOf(before, slider.channel) : nullptr;
  if (!was) return e;  // no envelope: nothing is keyed
  const std::optional<double> time = times_.of(host.instanceData(g.instance));
  const double lo = slider.rangeMin, hi = slider.rangeMax;
  const double length = g.track ? g.track->length : 0;
  // The negated comparisons also catch NaN. A range such as -1.7e308 .. 1.7e308 has finite ends
  // but an infinite span, so it is left unjudged too.
  if (!time || !(length > 0) || !(hi - lo > 0) || !std::isfinite(hi - lo)) {
    e.unjudged.push_back(slider.channel);
    return e;
  }
  const Envelope envelope = envelopeOf(was->keys);
  const bool clamped = g.view.clamped;
  // The first step's distance enters the base divided by the length once more.
  const double ratio = (hi - lo) / length;
  // For a range of 0 .. 10 on a 200-pixel track the ratio is 0.05. Steps that begin at 4 and end
  // at 30 pixels give 4 x 0.05 / 200 + 30 x 0.05 = 1.501.
  const double moved = g.steps.front() * ratio / length + g.steps.back() * ratio;
  double value = 0, drawnError = 0;
  std::string from;
  // Without the captured bit the base is the envelope's value at the instance's time; with it, the
  // base is read back from where the knob was drawn.
  if (!(slider.flags & profile_.overlay.capturedBit)) {
    value = envelope.evaluate(*time) + moved;
    from = "its value there";
  } else {
    // The drawn knob tells the value while it lies inside the track; at an
    // end, only that a drag further out stays there.
    // Drawn coordinates carry a few last bits of error, which the track
    // scales into the value.
    const double along = g.track->knobCentre - g.track->start;
    // A track starting at 300 and 200 long gives a margin of 5e-12 pixels, within which the knob
    // counts as being at an end.
    const double pixels = 1e-14 * std::max(1.0, std::fabs(g.track->start) + length);
    drawnError = pixels * ratio;
    if (along > pixels && along < length - pixels) {
      // A knob drawn 50 pixels along a 200-pixel track of the range 0 .. 10 stands for 2.5, to
      // which the drag is added.
      value = lo + along / length * (hi - lo) + moved;
    } else if (clamped && along <= pixels && moved <= 0) {
      value = lo;
    } else if (clamped && along >= length - pixels && moved >= 0) {
      value = hi;
    } else {
      // Reached when the instance is unclamped or the drag leads back inward; the drawn end does
      // not tell which value the drag began from.
      e.unjudged.push_back(slider.channel);
      return e;
    }
    from = "its drawn knob";
  }
  value = held(value, lo, hi, clamped);
  // An unclamped sum can still overflow. The channel is then left unjudged, unlike in the other
  // predictions, where a value that is not finite means the keys must stay as they were.
  if (!std::isfinite(value)) {
    e.unjudged.push_back(slider.channel);
    return e;
  }
  // With no key at that time and auto-key off the drag must write nothing, so returning without an
  // expected key makes fault demand an unchanged channel.
  if (envelope.find(*time) < 0 && !(g.view.flags & profile_.overlay.autoKeyBit)) return e;
  e.keys.push_back({slider.channel, *time, value, roundingOf({lo, hi, value}) + drawnError,
                    "a drag of " + std::to_string(g.steps.back()) + " pixels (" +
                        std::to_string(g.steps.front()) + " at the first step) from " + from +
                        " along the drawn " + numberText(length) + "-pixel track of the range " +
                        rangeText(slider) + ", held in it unless unclamped,"});
  return e;
}

// Reads the instance as it is now but takes the values from the keys before the press. A value of
// 12 in the range 0 .. 10 is expected as 10, or as 12 when the instance is unclamped.
KeyModel::Expectation KeyModel::poseKey(Host &host, const KeySnapshot &before) {
  Expectation e{"the pose key keys only the channels of its instance", {}, {}};
  const InstanceView view = profile_.inspect(host.instanceData(gesture_.instance));
  const double time = host.time();
  for (const SliderView &slider : view.sliders) {
    const ChannelKeys *was = slider.channel ? keysOf(before, slider.channel) : nullptr;
    if (!was) continue;
    const double there = envelopeOf(was->keys).evaluate(time);
    const double value = held(there, slider.rangeMin, slider.rangeMax, view.clamped);
    if (std::isfinite(value))
      e.keys.push_back({slider.channel, time, value, roundingOf({value}),
                        "its value there, " + numberText(there, 17) + ", held in " +
                            rangeText(slider) + " unless unclamped,"});
  }
  return e;
}

KeyModel::Expectation KeyModel::tween(Host &host, const KeySnapshot &before) {
  const Gesture &g = gesture_;
  Expectation e{"a tween keys only the channels of its instance with keys on both sides", {}, {}};
  const InstanceView view = profile_.inspect(host.instanceData(g.instance));
  const double time = host.time();
  const double overshoot = view.clamped ? 0 : profile_.poseTools.tweenOvershoot;
  const double length = g.track ? g.track->length : 0;
  // The knob starts in the middle of its track: 25 pixels to the right on a 100-pixel track give
  // 0.75. Without a track the 0.5 is never used, as the channels it would serve go unjudged.
  double t = length > 0 ? 0.5 + g.steps.back() / length : 0.5;
  // A clamped instance has no overshoot, so a drag of 80 pixels on that track gives 1 and not 1.3.
  t = std::clamp(t, -overshoot, 1 + overshoot);
  for (const SliderView &slider : view.sliders) {
    const ChannelKeys *was = slider.channel ? keysOf(before, slider.channel) : nullptr;
    if (!was) continue;
    // Finds the last key before the time and the first one after it, which relies on the keys
    // being in time order. A key exactly at the time is neither.
    const Key *prev = nullptr, *next = nullptr;
    for (const Key &key : was->keys) {
      if (key.time < time) prev = &key;
      if (key.time > time && !next) next = &key;
    }
    if (!prev || !next) continue;
    // Tested after the check for neighbours, so a channel lacking a key on one side is still
    // required to stay unchanged even when the track is unknown.
    if (!g.track) {
      e.unjudged.push_back(slider.channel);
      continue;
    }
    const Envelope envelope = envelopeOf(was->keys);
    const double from = envelope.evaluate(prev->time), to = envelope.evaluate(next->time);
    // With 2 at the earlier key, 6 at the later one and t at 0.75, the expected value is 2 + 4 x
    // 0.75 = 5.
    const double value =
        held(from + (to - from) * t, slider.rangeMin, slider.rangeMax, view.clamped);
    if (std::isfinite(value))
      e.keys.push_back({slider.channel, time, value, roundingOf({from, to, value}),
                        "the fraction " + numberText(t) + " (a drag of " +
                            std::to_string(g.steps.back()) + " pixels along the drawn " +
                            numberText(length) + "-pixel track) of the way from " +
                            numberText(from) + " to " + numberText(to) + ", held in " +
                            rangeText(slider) + " unless unclamped,"});
  }
  return e;
}

KeyModel::Expectation KeyModel::paste(Host &host, const KeySnapshot &before,
                                      const RememberedPose &pose) {
  Expectation e{"a paste keys only the channels of its instance that a copy remembered", {}, {}};
  void *data = host.instanceData(gesture_.instance);
  const InstanceView view = profile_.inspect(data);
  for (int s = 0; s < static_cast<int>(view.sliders.size()); ++s) {
    const SliderView &slider = view.sliders[static_cast<std::size_t>(s)];
    if (!slider.channel || !keysOf(before, slider.channel)) continue;
    // Sliders are matched to the copy by their names, not by index or channel, so a pose may be
    // pasted into another instance. The first equal path wins.
    const auto found =
        std::find(pose.paths.begin(), pose.paths.end(), profile_.poseTools.rememberedPath(data, s));
    if (found == pose.paths.end()) continue;
    // The paths and values of a pose run in parallel, so the position of the path found is also
    // that of its value.
    const double copied = pose.values[static_cast<std::size_t>(found - pose.paths.begin())];
    const double value = held(copied, slider.rangeMin, slider.rangeMax, view.clamped);
    if (std::isfinite(value))
      e.keys.push_back({slider.channel, host.time(), value, roundingOf({value}),
                        "the copy's " + numberText(copied, 17) + " for its names, held in " +
                            rangeText(slider) + " unless unclamped,"});
  }
  return e;
}

// Must be called before the number is entered, because it stores the selection, flags and ranges
// that the typing is judged by.
void KeyModel::typing(Host &host, int instance, double number) {
  typed_ = {host.instanceData(instance), profile_.inspect(host.instanceData(instance)), number};
}

std::string KeyModel::typedFault(Host &host, const KeySnapshot &before, const KeySnapshot &after,
                                 const std::string &by) {
  const InstanceView &view = typed_.view;
  Expectation e{"a typed value keys only the selected slider's channel", {}, {}};
  // The selection is checked against both the count and the sliders actually listed, as it is used
  // as an index next. When it names no slider, no key may change.
  const bool edited = view.count > 0 && view.selected >= 0 && view.selected < view.count &&
                      view.selected < static_cast<int>(view.sliders.size());
  const SliderView *slider =
      edited ? &view.sliders[static_cast<std::size_t>(view.selected)] : nullptr;
  if (slider && slider->channel) {
    const double perStored = profile_.units.shownPerStored(slider->flags);
    // The range is in stored units, so the number is converted before it is held: 50 typed at 100
    // shown per stored unit becomes 0.5.
    const double value =
        held(typed_.number / perStored, slider->rangeMin, slider->rangeMax, view.clamped);
    if (std::isfinite(value) && keysOf(before, slider->channel))
      e.keys.push_back({slider->channel, host.time(), value, roundingOf({typed_.number, value}),
                        "the number converted from its display unit (" + numberText(perStored, 17) +
                            " shown per stored unit), held in " + rangeText(*slider) +
                            " unless unclamped,"});
    // The instance moves to the host's time for a bound slider even when no key is expected, for
    // example when the channel has no envelope.
    times_.at(typed_.instance, host.time());
  }
  return fault(host.scene(), before, after, e, by, typedValues_);
}

// commandsBefore is the length of the command list when the step began, so earlier commands are
// not counted again.
void KeyModel::stepEnded(Host &host, std::size_t commandsBefore) {
  for (std::size_t i = commandsBefore; i < host.commands.size(); ++i)
    if (host.commands[i].rfind("GoToFrame ", 0) == 0) times_.allAtHostTime(host);
  times_.keepOnly(host);
}

// Walks the channels of the later snapshot; one without an entry in the earlier snapshot has
// nothing to be compared with and is passed over.
std::string KeyModel::fault(Scene &scene, const KeySnapshot &before, const KeySnapshot &after,
                            const Expectation &expected, const std::string &by,
                            long &judged) const {
  for (const ChannelKeys &now : after) {
    const ChannelKeys *was = keysOf(before, now.channel);
    if (!was || std::count(expected.unjudged.begin(), expected.unjudged.end(), now.channel))
      continue;
    const std::string channel = "channel \"" + scene.channelPath(now.channel) + "\"";
    // If two sliders of the instance hold the same channel, the first expected key for it decides.
    const auto key = std::find_if(expected.keys.begin(), expected.keys.end(),
                                  [&](const Expected &k) { return k.channel == now.channel; });
    if (key == expected.keys.end()) {
      const bool same = was->keys.size() == now.keys.size() &&
                        std::equal(was->keys.begin(), was->keys.end(), now.keys.begin(), sameKey);
      if (!same)
        return by + " changed the keys of " + channel + " (" + std::to_string(was->keys.size()) +
               " keys before, " + std::to_string(now.keys.size()) + " after); " + expected.rule;
      continue;
    }
    // Counted before the comparison, so a value that turns out wrong still counts as judged.
    ++judged;
    // The key must lie at exactly the expected time; only its value is given a tolerance.
    const auto at = std::find_if(now.keys.begin(), now.keys.end(),
                                 [&](const Key &k) { return k.time == key->time; });
    const std::string gives = "; " + key->why + " gives " + numberText(key->value, 17) + " there";
    if (at == now.keys.end())
      return by + " wrote no key of " + channel + " at " + numberText(key->time, 17) + gives;
    // Written as a negated comparison so that a NaN key value is reported instead of slipping
    // through.
    if (!(std::fabs(at->value - key->value) <= key->tolerance))
      return by + " keyed " + numberText(at->value, 17) + " on " + channel + " at " +
             numberText(key->time, 17) + gives;
    if (changedElsewhere(was->keys, now.keys, key->time))
      return by + " changed keys of " + channel + " at times other than " +
             numberText(key->time, 17) + "; " + expected.rule + ", each at that time";
  }
  return {};
}

void KeyModel::addReached(std::map<std::string, long> &reached) const {
  // These are running totals of this model and are assigned, not added, so calling again with the
  // same map does not count them twice.
  reached["worked-out knob values"] = knobValues_;
  reached["worked-out pose-key values"] = poseKeyValues_;
  reached["worked-out tween values"] = tweenValues_;
  reached["worked-out pasted values"] = pastedValues_;
  reached["worked-out typed values"] = typedValues_;
}

}  // namespace simhost::validate
