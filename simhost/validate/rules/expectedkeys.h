// What the fuzz's keying gestures and typed values must write into the
// envelopes, worked out from what the validator did (the handle the host
// gave its press, how far it dragged, the number it typed) and from what it
// reads of the host (the keys before the action, the host's time, the
// track as the instance drew it), never from the values the module holds
// or keyed:
//  - a knob drag keys its slider's channel alone, at the instance's time,
//    with the value moved by the drag over the drawn track (its length for
//    the slider's whole range), into the key there or, with auto-key, a new
//    one;
//  - the pose key keys each bound channel with its value at the host's time;
//  - a tween keys each bound channel with keys on both sides of the host's
//    time at prev + (next - prev) x t, t from the drag over the drawn tween
//    track and prev, next the values at those keys;
//  - a paste keys each bound channel whose names the last copy remembered
//    with the value remembered for them, at the host's time, whatever
//    auto-key says;
//  - a number typed into "Value" keys the selected slider's channel with it
//    in the slider's stored unit, at the host's time.
// Values are held in the slider's range unless the instance is unclamped;
// a value that is not finite keys nothing; every other channel keeps its
// keys. Where the outcome cannot be worked out (an instance whose time the
// validator does not know, a knob drawn at its track's end), that channel is
// left unjudged.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "simhost/host/host.h"
#include "simhost/validate/fuzz/grabbed.h"
#include "simhost/validate/profile.h"
#include "simhost/validate/rules/drawn.h"
#include "simhost/validate/rules/invariants.h"
#include "simhost/validate/rules/posetoolkeys.h"

namespace simhost::validate {

// The time of each instance's last time event, as the validator had the
// host send them (a time change, a key button's "GoToFrame") or as an
// explicit action brought the instance to the host's time; unknown for an
// instance made since.
class InstanceTimes {
 public:
  void allAtHostTime(Host &host);
  void at(const void *instance, double time) { times_[instance] = time; }
  std::optional<double> of(const void *instance) const;
  // Forgets the instances that are gone, whose records a new one may reuse.
  void keepOnly(Host &host);

 private:
  std::map<const void *, double> times_;
};

class KeyModel {
 public:
  explicit KeyModel(const Profile &profile) : profile_(profile) {}

  // A press that the host gave to what grabbed names, and each drag step
  // after it, dx pixels from the press as the host reported it.
  void pressed(Host &host, const Grabbed &grabbed);
  void dragged(int dx);
  // The first way the keys after the gesture differ from what it must
  // write; by names the gesture. pose is the last copy, as posetoolkeys keeps
  // it (filled by this gesture when it was a copy).
  std::string gestureFault(Host &host, const KeySnapshot &before, const KeySnapshot &after,
                           const RememberedPose &pose, const std::string &by);

  // A number about to be typed into the value field of an instance's
  // panel; then what the typing keyed against what it must.
  void typing(Host &host, int instance, double number);
  std::string typedFault(Host &host, const KeySnapshot &before, const KeySnapshot &after,
                         const std::string &by);

  // At the end of a step: a "GoToFrame" the host ran since commandsBefore
  // sent every instance a time event.
  void stepEnded(Host &host, std::size_t commandsBefore);
  InstanceTimes &times() { return times_; }

  // How many values each kind of action was judged by.
  void addReached(std::map<std::string, long> &reached) const;

 private:
  // One key an action must write, and how its value was worked out.
  struct Expected {
    ChannelId channel;
    double time, value;
    double tolerance;  // how far the key may lie from value
    std::string why;
  };
  struct Expectation {
    std::string rule;  // what may be keyed, for a message
    std::vector<Expected> keys;
    std::vector<ChannelId> unjudged;
  };
  // The press and the drag steps after it.
  struct Gesture {
    int instance = -1;
    HandleKind kind;
    bool shown = false;               // what the handle sits on was drawn: a press on it may act
    InstanceView view;                // as the press began
    std::optional<DrawnTrack> track;  // the pressed knob's, as drawn then
    std::vector<int> steps;           // each step's horizontal distance from the press, in pixels
  };
  struct Typed {
    const void *instance = nullptr;
    InstanceView view;
    double number = 0;
  };

  Expectation knobDrag(Host &host, const KeySnapshot &before);
  Expectation poseKey(Host &host, const KeySnapshot &before);
  Expectation tween(Host &host, const KeySnapshot &before);
  Expectation paste(Host &host, const KeySnapshot &before, const RememberedPose &pose);
  std::string fault(Scene &scene, const KeySnapshot &before, const KeySnapshot &after,
                    const Expectation &expected, const std::string &by, long &judged) const;

  const Profile &profile_;
  InstanceTimes times_;
  Gesture gesture_;
  Typed typed_;
  long knobValues_ = 0, poseKeyValues_ = 0, tweenValues_ = 0, pastedValues_ = 0, typedValues_ = 0;
};

}  // namespace simhost::validate
