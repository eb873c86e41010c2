// Seeded interaction fuzz: a random sequence of what users and hosts do,
// with every invariant checked after each step.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <random>

#include "simhost/host/allocwatch.h"
#include "simhost/host/panels.h"
#include "simhost/validate/checks/all.h"
#include "simhost/validate/fuzz/grabbed.h"
#include "simhost/validate/rules/drawn.h"
#include "simhost/validate/rules/expectedkeys.h"
#include "simhost/validate/rules/invariants.h"
#include "simhost/validate/rules/posetoolkeys.h"
#include "simhost/validate/world.h"

namespace simhost::validate {

namespace {

constexpr int MOST_INSTANCES = 4;
constexpr std::size_t FEWEST_CHANNELS = 12;

// Who may change keys in an action: nobody; the module, through a knob
// drag or a key button, within the dragged slider's range; the module,
// through a panel action (opening the panel changes none); the host.
enum class Keying { None, Drag, Panel, Host };

class Fuzzer {
 public:
  Fuzzer(CheckContext &c, World &w) : c_(c), w_(w), random_(c.options.seed), model_(c.profile) {}

  // One random action; after it, the host redraws every viewport. The keys
  // are compared before and after each.
  void step() {
    const Action &action = weighted(actions());
    Scene &scene = w_.host.scene();
    before_ = keySnapshot(scene, w_.channels());
    grabbed_ = {};
    const std::size_t commandsBefore = w_.host.commands.size();
    (this->*action.run)();
    const KeySnapshot acted = keySnapshot(scene, w_.channels());
    if (stepFault_.empty() && action.keying == Keying::None)
      stepFault_ = keysChangedFault(scene, before_, acted, "this action");
    const bool hidden = grabbed_.instance >= 0 && !grabbed_.shown;
    if (stepFault_.empty() && grabbed_.keyButton) {
      ++reached_["key-button presses"];
      stepFault_ = keyButtonFault(w_.host, grabbed_, before_, acted, commandsBefore,
                                  reached_["key-button steps to a key"]);
    }
    if (stepFault_.empty() && hidden) {
      ++reached_["hidden handle presses"];
      stepFault_ = hiddenHandleFault(c_.profile, w_.host, grabbed_, before_, acted, commandsBefore);
    }
    if (stepFault_.empty() && isPoseTool(c_.profile, grabbed_.role)) {
      ++reached_["pose-tool gestures"];
      stepFault_ = poseToolFault(c_.profile, w_.host, grabbed_.instance, grabbed_.role,
                                 grabbed_.shown, grabbed_.what, before_, acted, pose_);
    }
    if (stepFault_.empty() && action.keying == Keying::Drag)
      stepFault_ = keyedOutOfRangeFault(c_.profile, w_.host, before_, acted, grabbed_.what);
    if (stepFault_.empty() && action.keying == Keying::Drag)
      stepFault_ = model_.gestureFault(w_.host, before_, acted, pose_, grabbed_.what);
    model_.stepEnded(w_.host, commandsBefore);
    w_.mouse.redrawAll();
    if (stepFault_.empty())
      stepFault_ = keysChangedFault(scene, acted, keySnapshot(scene, w_.channels()),
                                    "redrawing the viewports");
  }

  // Empty when every invariant holds.
  std::string fault() {
    if (!stepFault_.empty()) return stepFault_;
    const auto channels = w_.channels();
    if (std::string f = instancesFault(c_.profile, w_.host, channels); !f.empty()) return f;
    for (int view = 0; view < w_.host.viewports().count(); ++view)
      if (std::string f = drawingFault(w_.mouse.displayList(view)); !f.empty()) return f;
    if (std::string f = keysFault(w_.host.scene(), channels); !f.empty()) return f;
    if (std::string f = ownItemsFault(c_.profile, w_.host, w_.items(), reached_["own items"]);
        !f.empty())
      return f;
    if (std::string f = sharedChannelFault(c_.profile, w_.host, reached_["channels held once"]);
        !f.empty())
      return f;
    for (int i = 0; i < static_cast<int>(w_.host.instanceCount()); ++i)
      if (std::string f = drawnFault(c_.profile, w_.host, w_.mouse, i, drawn_); !f.empty())
        return f;
    if (faultsSeen_ < w_.host.panels().faults.size()) {
      const std::string f = w_.host.panels().faults[faultsSeen_++];
      if (f.rfind("panel action:", 0) != 0) return "the panel service saw a fault: " + f;
    }
    return {};
  }

  // How often each check judged something, by name.
  std::map<std::string, long> reached() const {
    std::map<std::string, long> counts = reached_;
    counts["collapsed draws"] = drawn_.collapsedDraws;
    counts["knob positions"] = drawn_.knobs;
    counts["value texts"] = drawn_.valueTexts;
    counts["key marks"] = drawn_.keyMarks;
    counts["handles inside their icons"] = drawn_.handles;
    counts["pose copies"] = pose_.copies;
    counts["tweened keys"] = pose_.tweened;
    counts["pasted keys"] = pose_.pasted;
    model_.addReached(counts);
    return counts;
  }

  const std::string &last() const { return last_; }

 private:
  struct Action {
    void (Fuzzer::*run)();
    int weight;
    Keying keying;
  };
  // What users and hosts do, with how often and who may key in it. A new
  // kind of action goes here.
  static const std::vector<Action> &actions() {
    static const std::vector<Action> table{
        {&Fuzzer::changeTime, 2, Keying::None},     {&Fuzzer::panelSession, 3, Keying::Panel},
        {&Fuzzer::dragHandle, 3, Keying::Drag},     {&Fuzzer::rawMouse, 1, Keying::Drag},
        {&Fuzzer::deleteChannel, 1, Keying::None},  {&Fuzzer::renameSomething, 1, Keying::None},
        {&Fuzzer::changeItemIds, 1, Keying::None},  {&Fuzzer::saveAndLoad, 1, Keying::None},
        {&Fuzzer::resizeViewport, 1, Keying::None}, {&Fuzzer::instances, 1, Keying::None},
        {&Fuzzer::setKey, 1, Keying::Host},         {&Fuzzer::usePoseTool, 2, Keying::Drag},
    };
    return table;
  }

  struct PanelStep {
    void (Fuzzer::*queue)(PanelService &panels, int count);
    int weight;
  };
  // What a user does at the open panel, with how often. A new control's
  // actions go here.
  static const std::vector<PanelStep> &panelSteps() {
    static const std::vector<PanelStep> table{
        {&Fuzzer::pickChannel, 2},  {&Fuzzer::pressAdd, 2},        {&Fuzzer::chooseRow, 1},
        {&Fuzzer::moveRow, 1},      {&Fuzzer::pressRemove, 1},     {&Fuzzer::enterRange, 1},
        {&Fuzzer::typeText, 1},     {&Fuzzer::choosePreset, 1},    {&Fuzzer::setColor, 1},
        {&Fuzzer::chooseOption, 1}, {&Fuzzer::addEveryChannel, 1}, {&Fuzzer::typeValue, 1},
    };
    return table;
  }

  // An entry of table, each as often as its weight says.
  template <typename Entry>
  const Entry &weighted(const std::vector<Entry> &table) {
    int total = 0;
    for (const Entry &entry : table) total += entry.weight;
    int at = static_cast<int>(pick(static_cast<std::size_t>(total)));
    for (const Entry &entry : table) {
      if (at < entry.weight) return entry;
      at -= entry.weight;
    }
    return table.back();
  }

  std::size_t pick(std::size_t n) { return n == 0 ? 0 : static_cast<std::size_t>(random_() % n); }
  double real(double lo, double hi) {
    return std::uniform_real_distribution<double>(lo, hi)(random_);
  }
  bool chance(int inN) { return pick(static_cast<std::size_t>(inN)) == 0; }

  // A number as a user may type it: ordinary, huge, negative, NaN or infinite.
  double wildNumber() {
    using limits = std::numeric_limits<double>;
    static const double wild[] = {limits::quiet_NaN(),
                                  limits::infinity(),
                                  -limits::infinity(),
                                  1e308,
                                  -1e308,
                                  1e-320,
                                  0,
                                  -0.0};
    return chance(4) ? wild[pick(std::size(wild))] : real(-1000, 1000);
  }

  std::string text(std::size_t longest) {
    static const char pieces[] = "abcXYZ 09_%:/-.\xe9";
    // Long texts are often at their longest, so that what holds them fills its buffer.
    std::string t(longest > 100 && chance(2) ? longest : pick(longest + 1), ' ');
    for (char &ch : t) ch = pieces[pick(sizeof pieces - 1)];
    if (chance(4)) t += "%s%n%d";
    return t;
  }

  int instance() {
    if (w_.host.instanceCount() == 0) w_.host.createInstance();
    return static_cast<int>(pick(w_.host.instanceCount()));
  }

  ChannelId channel() {
    const auto all = w_.channels();
    return all.empty() ? nullptr : all[pick(all.size())];
  }

  // A time event changes values and the time of the instances, never what
  // they store: what each holds of its stored state is the same before and
  // after it (and the redraw), and so is its saved block when every slider
  // is bound (an unbound one may take its item's new name). A slider that
  // found its channel again may take another item and label, and then the
  // block is not compared.
  void changeTime() {
    static const double huge[] = {-1e9, 1e12, 1e300, -1e300, -0.25};
    const double t = chance(5) ? huge[pick(std::size(huge))] : std::floor(real(-30, 90)) / 30.0;
    last_ = "time " + std::to_string(t);
    std::vector<ValueStream> blocks;
    std::vector<InstanceView> views;
    for (int i = 0; i < static_cast<int>(w_.host.instanceCount()); ++i) {
      blocks.push_back(w_.save(i));
      views.push_back(c_.profile.inspect(w_.host.instanceData(i)));
    }
    w_.host.setTime(t);
    model_.times().allAtHostTime(w_.host);
    w_.mouse.redrawAll();
    for (int i = 0; i < static_cast<int>(blocks.size()) && stepFault_.empty(); ++i) {
      const InstanceView now = c_.profile.inspect(w_.host.instanceData(i));
      const bool foundAgain = now.boundChannels != views[i].boundChannels;
      ++reached_[foundAgain ? "time events with a slider bound again" : "time events compared"];
      const std::string which =
          "the time event changed what instance " + std::to_string(i) + " stores: ";
      if (std::string changed = storedChange(views[i], now); !changed.empty())
        stepFault_ = which + changed;
      else if (!foundAgain && now.boundChannels.size() == now.sliders.size())
        if (const long at = firstDifference(blocks[i], w_.save(i)); at >= 0)
          stepFault_ = which + "its block differs at value " + std::to_string(at);
    }
  }

  // A panel session changes no key as the panel opens, and leaves the
  // instance's time as it was (nothing is written past the last slot) or,
  // when a value was typed, brings it to the host's time.
  void panelSession() {
    const int which = instance();
    panelInstance_ = which;
    PanelService &panels = w_.host.panels();
    const InstanceView was = c_.profile.inspect(w_.host.instanceData(which));
    // Opening the panel changes no key; the host asks its lists for their rows.
    panels.queue(user::Inspect{[this](Panel &panel) {
      if (stepFault_.empty())
        stepFault_ =
            keysChangedFault(w_.host.scene(), before_, keySnapshot(w_.host.scene(), w_.channels()),
                             "opening the panel");
      callBack(panel);
    }});
    for (std::size_t i = 1 + pick(8); i > 0; --i)
      (this->*weighted(panelSteps()).queue)(panels, was.count);
    panels.queue(user::Inspect{[this](Panel &panel) { callBack(panel); }});
    last_ = "panel session on instance " + std::to_string(which) + " with " +
            std::to_string(panels.queued() - 2) + " actions";
    w_.host.openOptions(which);
    panels.clearActions();
    const InstanceView now = c_.profile.inspect(w_.host.instanceData(which));
    const bool toHostTime = valueTyped_ && now.evalTime == w_.host.time();
    valueTyped_ = false;
    if (addingPastLimit_ && was.count == c_.profile.maxSliders) ++reached_["adds past the limit"];
    addingPastLimit_ = false;
    if (stepFault_.empty() && !toHostTime &&
        std::memcmp(&was.evalTime, &now.evalTime, sizeof now.evalTime) != 0)
      stepFault_ = "instance " + std::to_string(which) +
                   ": the panel session changed its time from " + numberText(was.evalTime, 17) +
                   " to " + numberText(now.evalTime, 17) + " (written past its last slot?)";
  }

  // Calls the callbacks a host calls on the open panel: each list's count
  // and the text of every row and of rows out of range; the channel tree's
  // event again with its channel, as a click on the picked row gives.
  void callBack(Panel &panel) {
    for (const auto &control : panel.controls) {
      Control &c = *control;
      if (c.type == ControlType::ListBox && c.countFn && c.nameFn && stepFault_.empty()) {
        ++reached_["list row texts"];
        stepFault_ = listRowsFault(
            c.label, c.countFn(c.userData), [&c](int row) { return c.nameFn(c.userData, row); },
            c_.profile.panel.rowTextSize, c_.profile.maxSliders);
      }
      if (c.type == ControlType::Channel && c.event && c.channel()) c.event(&c.record, c.userData);
    }
  }

  void pickChannel(PanelService &panels, int) {
    if (ChannelId ch = channel()) panels.queue(user::Pick{c_.profile.panel.channelTree, ch});
  }
  void pressAdd(PanelService &panels, int) {
    panels.queue(user::Press{c_.profile.panel.addButton});
  }
  // Every channel of the scene, picked and added: more than an instance holds.
  void addEveryChannel(PanelService &panels, int) {
    addingPastLimit_ = true;
    for (ChannelId ch : w_.channels()) {
      panels.queue(user::Pick{c_.profile.panel.channelTree, ch});
      panels.queue(user::Press{c_.profile.panel.addButton});
    }
  }
  void chooseRow(PanelService &panels, int count) {
    const int odd[] = {-1, -1000, c_.profile.maxSliders, c_.profile.maxSliders + 1, 1 << 30};
    const int row = chance(3) ? odd[pick(std::size(odd))]
                              : static_cast<int>(pick(static_cast<std::size_t>(count) + 2));
    panels.queue(user::Choose{c_.profile.panel.selectedList, row});
  }
  void moveRow(PanelService &panels, int) {
    panels.queue(user::Press{chance(2) ? c_.profile.panel.upButton : c_.profile.panel.downButton});
  }
  void pressRemove(PanelService &panels, int) {
    panels.queue(user::Press{c_.profile.panel.removeButton});
  }
  void enterRange(PanelService &panels, int) {
    const PanelVocabulary &v = c_.profile.panel;
    panels.queue(user::Enter{chance(2) ? v.rangeMin : v.rangeMax, wildNumber()});
  }
  void typeText(PanelService &panels, int) {
    const PanelVocabulary &v = c_.profile.panel;
    panels.queue(user::Type{chance(2) ? v.label : v.title, text(chance(4) ? 400 : 20)});
  }
  void choosePreset(PanelService &panels, int) {
    const PanelVocabulary &v = c_.profile.panel;
    const int preset = chance(4) ? static_cast<int>(random_() % 1000) - 500
                                 : static_cast<int>(pick(static_cast<std::size_t>(v.presets) + 1));
    panels.queue(user::Choose{v.preset, preset});
  }
  void setColor(PanelService &panels, int) {
    const PanelVocabulary &v = c_.profile.panel;
    const int r = static_cast<int>(pick(256)), g = static_cast<int>(pick(256));
    const int b = chance(4) ? 100000 : static_cast<int>(pick(256));
    panels.queue(user::Color{chance(2) ? v.sliderColor : v.titleColor, r, g, b});
  }

  // An option's item; now and then an index that names none.
  void chooseOption(PanelService &panels, int) {
    const std::vector<PanelVocabulary::Option> options = panelOptions(c_.profile);
    const char *option = options[pick(options.size())].control;
    panels.queue(user::Choose{option, chance(8) ? -1 : static_cast<int>(pick(2))});
  }

  // A number typed into the selected slider's value field keys it with the
  // number in its unit, within its range unless the instance is unclamped.
  void typeValue(PanelService &panels, int) {
    const double number = wildNumber();
    panels.queue(user::Inspect{[this, number](Panel &) {
      valueBefore_ = keySnapshot(w_.host.scene(), w_.channels());
      model_.typing(w_.host, panelInstance_, number);
    }});
    panels.queue(user::Enter{c_.profile.poseTools.valueField, number});
    panels.queue(user::Inspect{[this, number](Panel &) {
      ++reached_["typed values"];
      valueTyped_ = true;
      const KeySnapshot typed = keySnapshot(w_.host.scene(), w_.channels());
      const std::string by =
          "typing " + numberText(number) + " into \"" + c_.profile.poseTools.valueField + "\"";
      if (stepFault_.empty())
        stepFault_ = keyedOutOfRangeFault(c_.profile, w_.host, valueBefore_, typed, by);
      if (stepFault_.empty()) stepFault_ = model_.typedFault(w_.host, valueBefore_, typed, by);
    }});
  }

  int view() {
    return static_cast<int>(pick(static_cast<std::size_t>(w_.host.viewports().count())));
  }

  void press(int at, double x, double y) {
    grabbed_ = grabAt(c_.profile, w_.host, w_.mouse, at, x, y);
    model_.pressed(w_.host, grabbed_);
  }

  void dragTo(double x, double y) {
    w_.mouse.dragTo(x, y);
    grabbed_.dragged = true;
    model_.dragged(w_.mouse.lastEvent().dx);
  }

  void dragHandle() {
    const int which = instance();
    const int at = view();
    Instance &held = w_.host.instance(which);
    ToolEvent event{};
    event.view = at;
    const int handles = held.overlay.count ? held.overlay.count(held.data, &event) : 0;
    if (handles <= 0) return rawMouse();
    const int handle = static_cast<int>(pick(static_cast<std::size_t>(handles)));
    const double dx = chance(6) ? real(-1e7, 1e7) : real(-300, 300);
    const double dy = chance(6) ? real(-1e7, 1e7) : real(-300, 300);
    gesture(which, at, handle, dx, dy, chance(3));
  }

  // A click on the copy or paste button of an instance that shows the pose
  // tools, or a drag of its tween knob along the track, now and then far
  // past its ends.
  void usePoseTool() {
    std::vector<std::pair<int, int>> tools;  // instance, handle
    const int at = view();
    for (int i = 0; i < static_cast<int>(w_.host.instanceCount()); ++i) {
      Instance &held = w_.host.instance(i);
      ToolEvent event{};
      event.view = at;
      const int handles = held.overlay.count ? held.overlay.count(held.data, &event) : 0;
      const InstanceView view = c_.profile.inspect(held.data);
      for (int h = 0; h < handles; ++h)
        if (isPoseTool(c_.profile, c_.profile.overlay.kind(view, h).role)) tools.emplace_back(i, h);
    }
    if (tools.empty()) return dragHandle();
    const auto [which, handle] = tools[pick(tools.size())];
    const InstanceView view = c_.profile.inspect(w_.host.instanceData(which));
    const bool tween = c_.profile.overlay.kind(view, handle).role == HandleRole::Tween;
    const double dx = chance(6) ? real(-1e4, 1e4) : real(-view.width, view.width);
    gesture(which, at, handle, dx, chance(4) ? real(-20, 20) : 0, !tween || chance(8));
  }

  // A press on a handle of an instance in a view, then a move by dx, dy
  // (none for a click) and the release.
  void gesture(int which, int at, int handle, double dx, double dy, bool click) {
    const std::optional<WindowPoint> offered = w_.mouse.handlePoint(which, at, handle);
    if (!offered) return rawMouse();
    const WindowPoint from = *offered;
    press(at, from.x, from.y);
    if (click)
      dragTo(from.x, from.y);
    else
      dragTo(from.x + dx, from.y + dy);
    w_.mouse.release();
    last_ = (click ? "click " : "drag by " + std::to_string(dx) + ", " + std::to_string(dy) + " ") +
            "at handle " + std::to_string(handle) + " of instance " + std::to_string(which) +
            " in view " + std::to_string(at) + ", which took " + grabbed_.what;
  }

  void rawMouse() {
    const int at = view();
    const Viewport &port = w_.host.viewports().at(at);
    auto coordinate = [&](int size) {
      return chance(8) ? real(-1e6, 1e6) : real(-10, size + 10.0);
    };
    const double x = coordinate(port.width), y = coordinate(port.height);
    press(at, x, y);
    for (std::size_t moves = pick(4); moves > 0; --moves)
      dragTo(coordinate(port.width), coordinate(port.height));
    w_.mouse.release();
    last_ = "press at " + std::to_string(x) + ", " + std::to_string(y) + " in view " +
            std::to_string(at) + ", which took " + grabbed_.what;
  }

  void deleteChannel() {
    Scene &scene = w_.host.scene();
    const auto all = w_.channels();
    if (all.size() <= FEWEST_CHANNELS) {
      // Channels come back under their old names, so paths bind again.
      const ItemId owner = w_.items()[pick(w_.items().size())];
      const char *names[] = {"Position.X", "Rotation.H", "Smile", "Extra"};
      last_ = "add a channel";
      scene.addChannel(scene.itemGroup(owner), names[pick(std::size(names))],
                       chance(2) ? CHANNEL_TYPE_ANGLE : CHANNEL_TYPE_PERCENT);
      return;
    }
    ChannelId gone = all[pick(all.size())];
    last_ = "delete channel " + scene.channelPath(gone);
    scene.deleteChannel(gone);
  }

  void renameSomething() {
    Scene &scene = w_.host.scene();
    const std::string name = chance(3) ? text(chance(2) ? 300 : 12) : std::string("Renamed");
    switch (pick(3)) {
      case 0:
        if (ChannelId ch = channel()) {
          last_ = "rename channel " + scene.channelPath(ch);
          scene.renameChannel(ch, name.c_str());
        }
        break;
      case 1:
        if (ChannelId ch = channel(); ch && scene.channelParent(ch)) {
          last_ = "rename the group of " + scene.channelPath(ch);
          scene.renameGroup(scene.channelParent(ch), name.c_str());
        }
        break;
      default: {
        const auto items = w_.items();
        const ItemId item = items[pick(items.size())];
        last_ = "rename item " + std::string(scene.itemName(item));
        scene.renameItem(item, name);
      }
    }
  }

  // The host renumbers items: an item's slider keeps to it under its new
  // identifier. The pairs are ones a host can send while the scene stays as
  // it is: an item of the scene to itself, or identifiers that name no item
  // of the scene, to others that name none.
  void changeItemIds() {
    const auto items = w_.items();
    auto unknown = [this] {
      return reinterpret_cast<ItemId>(static_cast<uintptr_t>(0x7000000 + pick(1000)));
    };
    std::vector<std::pair<ItemId, ItemId>> pairs;
    for (std::size_t n = 1 + pick(3); n > 0; --n) {
      if (chance(2)) {
        const ItemId item = items[pick(items.size())];
        pairs.emplace_back(item, item);
      } else {
        pairs.emplace_back(unknown(), unknown());
      }
    }
    last_ = "change " + std::to_string(pairs.size()) + " item identifiers";
    w_.host.changeItemIds(pairs);
  }

  void saveAndLoad() {
    const int which = instance();
    const ValueStream block = w_.save(which);
    last_ = "save instance " + std::to_string(which) + " and load it into a new one";
    if (w_.load(block) >= 0 && chance(2)) w_.host.destroyInstance(which);
  }

  void resizeViewport() {
    static const int sizes[] = {0, 1, 2, 17, 100, 320, 800, 5000};
    Viewport &port = w_.host.viewports().at(view());
    port.width = sizes[pick(std::size(sizes))];
    port.height = sizes[pick(std::size(sizes))];
    last_ = "viewport " + port.name + " to " + std::to_string(port.width) + " x " +
            std::to_string(port.height);
  }

  void instances() {
    const std::size_t count = w_.host.instanceCount();
    if (count < MOST_INSTANCES && chance(2)) {
      last_ = "make an instance";
      w_.host.createInstance();
    } else if (count > 0 && count < MOST_INSTANCES && chance(2)) {
      last_ = "copy an instance";
      w_.host.copyInstance(instance());
    } else if (count > 1) {
      last_ = "destroy an instance";
      w_.host.destroyInstance(instance());
    }
  }

  void setKey() {
    ChannelId ch = channel();
    Envelope *envelope =
        ch ? w_.host.scene().envelope(w_.host.scene().channelEnvelope(ch)) : nullptr;
    if (!envelope) return;
    last_ = "set a key on " + w_.host.scene().channelPath(ch);
    envelope->set(std::floor(real(-30, 90)) / 30.0, real(-5, 5));
  }

  CheckContext &c_;
  World &w_;
  std::mt19937_64 random_;
  std::size_t faultsSeen_ = 0;
  std::string last_;
  KeySnapshot before_;       // the keys as the step began
  KeySnapshot valueBefore_;  // the keys before a value was typed
  RememberedPose pose_;      // what the copies made remember
  KeyModel model_;           // what the keying actions must write
  int panelInstance_ = -1;   // the instance whose panel is open
  bool valueTyped_ = false;  // in the panel session that runs
  std::string stepFault_;    // what the step itself broke, seen while it ran
  Grabbed grabbed_;          // what the step's press took hold of
  bool addingPastLimit_ = false;
  std::map<std::string, long> reached_;
  DrawnCounts drawn_;
};

void fuzz(CheckContext &c) {
  const std::unique_ptr<World> world = activeWorld(c);
  if (!world) return;
  World &w = *world;
  w.host.createInstance();
  w.mouse.redrawAll();
  Fuzzer fuzzer(c, w);
  long *step = CheckContext::stepCounter();
  for (long i = 0; i < c.options.steps; ++i) {
    *step = i;
    fuzzer.step();
    if (std::string fault = fuzzer.fault(); !fault.empty()) {
      c.fail("after \"" + fuzzer.last() + "\": " + fault);
      c.outcome.step = i;
      return;
    }
  }
  c.note(std::to_string(c.options.steps) + " steps, every invariant held after each");
  std::string reached;
  for (const auto &[name, times] : fuzzer.reached())
    reached += (reached.empty() ? "" : ", ") + name + " " + std::to_string(times);
  c.note("checks reached: " + reached);
}

}  // namespace

void addFuzzCheck(std::vector<Check> &checks) {
  checks.push_back(
      {.name = "fuzz",
       .title = "seeded user and host actions, every invariant checked after each step",
       .seeded = true,
       .seconds = 60,
       .run = fuzz});
}

}  // namespace simhost::validate
