// The multi-slider tools, seeded: on a bank of left/right pairs (two arm
// bones and two pairs of morphs) and an unpaired morph, random choices of
// "Multi-Select", "Symmetry", Auto Key's "Preview", "Key: Changed" and
// "Pose Tools", label clicks, knob drags, mirror buttons, the pose key and
// time changes. After each step:
//   - with "Multi-Select" off the bank offers no label handle;
//   - a drag on a selected slider keys the selected sliders (and, with
//     Symmetry, their partners) only, each by the same fraction of its range;
//   - a drag with Symmetry keys the partner with the mirrored value;
//   - a mirror button keys only the target side's partners, each with its
//     source's value as shown, mirrored and held in range;
//   - with "Key: Changed" no explicit key is written where the channel had
//     none and its value was the one written.
#include <cmath>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "simhost/host/panels.h"
#include "simhost/validate/checks/all.h"
#include "simhost/validate/rules/invariants.h"
#include "simhost/validate/world.h"

namespace simhost::validate {

namespace {

constexpr double TIMES[] = {0, 0.5, 1, 1.5};

// Channels that change sign in a left/right mirror, by name.
bool flips(const std::string &name) {
  return name == "Position.X" || name == "Rotation.H" || name == "Rotation.B";
}

bool differ(double a, double b) {
  return a != b && std::fabs(a - b) > 1e-9 * std::fmax(std::fabs(a), std::fabs(b));
}

class MultiRun {
 public:
  MultiRun(CheckContext &c, World &w, std::mt19937_64 &random) : c_(c), w_(w), random_(random) {}

  // The rig: a twin of mirrored bones and morphs, added through the panel.
  bool build() {
    Scene &scene = w_.host.scene();
    const ItemId body = scene.addObject("Mirrored");
    for (const char *bone : {"Arm_L", "Arm_R"}) scene.addBone(body, bone);
    const GroupId morphs = scene.addGroup(scene.findGroup("Mirrored"), "MorphGroup");
    for (const char *morph : {"smileLeft", "smileRight", "blinkLeft", "blinkRight", "jawOpen"})
      scene.addChannel(morphs, morph, CHANNEL_TYPE_PERCENT);
    for (const char *path :
         {"Mirrored/Arm_L/Rotation.H", "Mirrored/Arm_R/Rotation.H", "Mirrored/MorphGroup/smileLeft",
          "Mirrored/MorphGroup/smileRight", "Mirrored/MorphGroup/blinkLeft",
          "Mirrored/MorphGroup/blinkRight", "Mirrored/MorphGroup/jawOpen"}) {
      const ChannelId channel = scene.findChannel(path);
      scene.envelope(scene.channelEnvelope(channel))->set(0, real(-0.5, 0.5));
      channels_.push_back(channel);
    }
    instance_ = w_.host.createInstance();
    if (instance_ < 0) return false;
    w_.addThroughPanel(c_.profile.panel, instance_, channels_);
    w_.mouse.redrawAll();
    return true;
  }

  // One seeded step; the fault it shows, or empty.
  std::string step() {
    before_ = view();
    keysBefore_ = keySnapshot(w_.host.scene(), channels_);
    valuesBefore_.clear();
    for (ChannelId channel : channels_) valuesBefore_.push_back(channelValue(channel));
    switch (pick(7)) {
      case 0: return chooseOption();
      case 1: return press(HandleRole::Label, static_cast<int>(pick(channels_.size())), 0);
      case 2:
      case 3: return dragKnob();
      case 4:
        return press(pick(2) ? HandleRole::MirrorLeftOntoRight : HandleRole::MirrorRightOntoLeft,
                     -1, 0);
      case 5: return press(HandleRole::PoseKey, -1, 0);
      default:
        w_.host.setTime(TIMES[pick(std::size(TIMES))]);
        w_.mouse.redrawAll();
        return labelsFault();
    }
  }

  long reached(const char *what) const {
    const auto found = reached_.find(what);
    return found == reached_.end() ? 0 : found->second;
  }

 private:
  InstanceView view() const { return c_.profile.inspect(w_.host.instanceData(instance_)); }
  std::size_t pick(std::size_t n) { return static_cast<std::size_t>(random_() % n); }
  double real(double lo, double hi) {
    return std::uniform_real_distribution<double>(lo, hi)(random_);
  }
  double channelValue(ChannelId channel) {
    Scene &scene = w_.host.scene();
    return scene.envelope(scene.channelEnvelope(channel))->evaluate(w_.host.time());
  }

  std::string chooseOption() {
    std::vector<PanelVocabulary::Option> options(std::begin(c_.profile.multi.options),
                                                 std::end(c_.profile.multi.options));
    options.push_back(c_.profile.panel.options[0]);  // Auto Key, with its "Preview"
    options.push_back(c_.profile.poseTools.option);
    options.push_back(c_.profile.panel.options[3]);  // the pose key
    const PanelVocabulary::Option &option = options[pick(options.size())];
    const int items = option.thirdItemBit ? 3 : 2;
    w_.host.panels().queue(user::Choose{option.control, static_cast<int>(pick(items))});
    w_.host.openOptions(instance_);
    w_.host.panels().clearActions();
    w_.mouse.redrawAll();
    return labelsFault();
  }

  // With Multi-Select off the label handles do not exist; the module's
  // count agrees with the decoder's.
  std::string labelsFault() {
    const InstanceView now = view();
    const bool on = (now.flags & c_.profile.multi.multiSelectBit) != 0;
    const bool offered = c_.profile.overlay.index(now, {HandleRole::Label, 0}) >= 0;
    ++reached_["label handles"];
    if (now.count > 0 && on != offered)
      return std::string("with \"Multi-Select\" ") + (on ? "on" : "off") + " the label handles " +
             (offered ? "exist" : "are missing");
    return {};
  }

  std::string press(HandleRole role, int slider, double dx) {
    const int index = c_.profile.overlay.index(before_, {role, slider});
    if (index < 0 || !c_.profile.overlay.shown(before_, index)) return labelsFault();
    const std::optional<WindowPoint> at = w_.mouse.handlePoint(instance_, 0, index);
    if (!at) return labelsFault();
    w_.mouse.drag(0, *at, {at->x + dx, at->y});
    w_.mouse.redrawAll();
    if (role == HandleRole::MirrorLeftOntoRight || role == HandleRole::MirrorRightOntoLeft)
      return mirrorFault(role == HandleRole::MirrorLeftOntoRight ? 1 : 2);
    if (role == HandleRole::PoseKey) return changedFault("the pose key");
    return labelsFault();
  }

  std::string dragKnob() {
    const int s = static_cast<int>(pick(channels_.size()));
    const double dx = real(-60, 60);
    const std::string fault = press(HandleRole::Knob, s, dx);
    if (!fault.empty()) return fault;
    return dragFault(s);
  }

  // The channels whose keys changed, by slider index.
  std::set<int> changedSliders() {
    const KeySnapshot after = keySnapshot(w_.host.scene(), channels_);
    std::set<int> changed;
    for (std::size_t i = 0; i < after.size(); ++i) {
      const std::vector<Key> &a = keysBefore_[i].keys, &b = after[i].keys;
      bool same = a.size() == b.size();
      for (std::size_t k = 0; same && k < a.size(); ++k) same = sameKey(a[k], b[k]);
      if (!same) changed.insert(sliderOf(after[i].channel));
    }
    return changed;
  }
  int sliderOf(ChannelId channel) const {
    for (std::size_t s = 0; s < before_.sliders.size(); ++s)
      if (before_.sliders[s].channel == channel) return static_cast<int>(s);
    return -1;
  }
  std::string nameOf(int s) const {
    const char *name =
        w_.host.scene().channelName(before_.sliders[static_cast<std::size_t>(s)].channel);
    return name ? name : "";
  }
  double held(int s, double value) const {
    if (!before_.clamped) return value;
    const SliderView &slider = before_.sliders[static_cast<std::size_t>(s)];
    return std::fmin(std::fmax(value, slider.rangeMin), slider.rangeMax);
  }
  double keyedValue(int s) {
    return channelValue(before_.sliders[static_cast<std::size_t>(s)].channel);
  }

  // A selection drag keys exactly the selection and the partners Symmetry
  // adds; the selected sliders by one fraction of their ranges; a partner
  // with the mirrored value.
  std::string dragFault(int s) {
    const bool multi = (before_.flags & c_.profile.multi.multiSelectBit) != 0;
    const bool symmetry = (before_.flags & c_.profile.multi.symmetryBit) != 0;
    std::set<int> moved{s}, allowed;
    if (multi && before_.sliders[s].inSelection)
      for (std::size_t i = 0; i < before_.sliders.size(); ++i)
        if (before_.sliders[i].inSelection) moved.insert(static_cast<int>(i));
    allowed = moved;
    if (symmetry)
      for (int m : moved)
        if (before_.sliders[m].partner >= 0) allowed.insert(before_.sliders[m].partner);
    for (int changed : changedSliders())
      if (!allowed.contains(changed))
        return "a drag of slider " + std::to_string(s) + " keyed slider " +
               std::to_string(changed) + ", outside the selection and its partners";
    if (moved.size() > 1) ++reached_["selection drags"];
    const InstanceView now = view();
    double fraction = NAN;
    for (int m : moved) {
      const SliderView &was = before_.sliders[m];
      const SliderView &is = now.sliders[m];
      const double range = was.rangeMax - was.rangeMin;
      if (!(was.flags & 0x2) || !(range > 0) || is.value <= was.rangeMin ||
          is.value >= was.rangeMax || was.value <= was.rangeMin || was.value >= was.rangeMax ||
          is.value == was.value)
        continue;
      const double f = (is.value - was.value) / range;
      if (std::isnan(fraction))
        fraction = f;
      else if (std::fabs(f - fraction) > 1e-9)
        return "a selection drag moved slider " + std::to_string(m) + " by " + numberText(f) +
               " of its range, another by " + numberText(fraction);
    }
    // With Auto Key off a slider without a key keeps its value, whatever its partner does.
    const PanelVocabulary::Option &autoKey = c_.profile.panel.options[0];
    if (!symmetry || !(before_.flags & (autoKey.bit | autoKey.thirdItemBit))) return labelsFault();
    for (int m : moved) {
      const int p = before_.sliders[m].partner;
      if (p < 0 || moved.contains(p)) continue;
      const SliderView &leader = now.sliders[m], &partner = now.sliders[p];
      const double wanted = held(p, flips(nameOf(p)) ? -leader.value : leader.value);
      ++reached_["symmetry partners"];
      if (differ(partner.value, wanted))
        return "Symmetry gave slider " + std::to_string(p) + " " + numberText(partner.value) +
               " for its partner's " + numberText(leader.value);
    }
    return labelsFault();
  }

  // Only the target side's partners are keyed, with their sources' values.
  std::string mirrorFault(int fromSide) {
    for (int t : changedSliders()) {
      const SliderView &target = before_.sliders[t];
      if (target.partner < 0 || target.side == fromSide)
        return "a mirror from side " + std::to_string(fromSide) + " keyed slider " +
               std::to_string(t) + ", which is no partner on the other side";
      const double source = before_.sliders[target.partner].value;
      const double wanted = held(t, flips(nameOf(t)) ? -source : source);
      ++reached_["mirrored keys"];
      if (differ(keyedValue(t), wanted))
        return "a mirror keyed slider " + std::to_string(t) + " with " + numberText(keyedValue(t)) +
               " for its partner's " + numberText(source);
    }
    return changedFault("a mirror");
  }

  // With "Key: Changed" a new key's value differs from what the channel had.
  std::string changedFault(const std::string &by) {
    if (!(before_.flags & c_.profile.multi.keyChangedBit)) return labelsFault();
    const double t = w_.host.time();
    for (int s : changedSliders()) {
      const std::size_t i = static_cast<std::size_t>(s);
      bool hadKey = false;
      for (const Key &key : keysBefore_[i].keys) hadKey = hadKey || key.time == t;
      ++reached_["changed-only keys"];
      if (!hadKey && !differ(keyedValue(s), valuesBefore_[i]))
        return by + " with \"Key: Changed\" keyed slider " + std::to_string(s) +
               " with the value its channel had, " + numberText(valuesBefore_[i]);
    }
    return labelsFault();
  }

  CheckContext &c_;
  World &w_;
  std::mt19937_64 &random_;
  int instance_ = -1;
  std::vector<ChannelId> channels_;
  InstanceView before_;
  KeySnapshot keysBefore_;
  std::vector<double> valuesBefore_;
  std::map<std::string, long> reached_;
};

void multi(CheckContext &c) {
  std::optional<Setup> setup = setUp(c);
  if (!setup) return;
  MultiRun run(c, *setup->world, setup->random);
  if (!run.build()) return c.fail("no instance could be made");
  const long steps = c.scaled(800);
  for (long i = 0; i < steps; ++i) {
    CheckContext::stepCounter()[0] = i;
    if (std::string fault = run.step(); !fault.empty()) {
      c.outcome.step = i;
      return c.fail("step " + std::to_string(i) + ": " + fault);
    }
  }
  c.note(std::to_string(steps) + " steps of selections, drags, mirrors and pose keys");
  c.note("reached: label handles " + std::to_string(run.reached("label handles")) +
         ", selection drags " + std::to_string(run.reached("selection drags")) +
         ", symmetry partners " + std::to_string(run.reached("symmetry partners")) +
         ", mirrored keys " + std::to_string(run.reached("mirrored keys")) +
         ", changed-only keys " + std::to_string(run.reached("changed-only keys")));
}

}  // namespace

void addMultiCheck(std::vector<Check> &checks) {
  checks.push_back({.name = "multi",
                    .title = "selections, mirrors, Symmetry and changed-only keys, seeded",
                    .seeded = true,
                    .seconds = 60,
                    .run = multi});
}

}  // namespace simhost::validate
