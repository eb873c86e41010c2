// What the user sets is what the instance holds: each animator option sets
// its own bit and shows it when the panel opens again, and what was set
// through the panel and the overlay comes back from the saved block.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>

#include "simhost/host/panels.h"
#include "simhost/validate/checks/all.h"
#include "simhost/validate/rules/invariants.h"
#include "simhost/validate/world.h"

namespace simhost::validate {

namespace {

std::string hex(uint32_t flags) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%x", flags);
  return text;
}

// Stored floats, to the digit.
std::string number(double value) { return numberText(value, 9); }

uint32_t flagsOf(const Profile &profile, Host &host, int instance) {
  return profile.inspect(host.instanceData(instance)).flags;
}

// The item an option's pop-down stands for with the flags.
int itemFor(const PanelVocabulary::Option &option, uint32_t flags) {
  return optionItemFor(option, flags);
}

// ---- Options -------------------------------------------------------------------------

// After a choice, every option's pop-down, as the panel opens again, shows
// the item the instance's flags call for; the fault, or empty.
std::string shownOptionsFault(CheckContext &c, World &w, int instance) {
  std::string fault;
  const uint32_t flags = flagsOf(c.profile, w.host, instance);
  w.host.panels().queue(user::Inspect{[&](Panel &panel) {
    for (const PanelVocabulary::Option &option : everyOption(c.profile)) {
      const Control *control = panel.find(option.control);
      if (!control) {
        fault = "the panel has no option \"" + std::string(option.control) + "\"";
        return;
      }
      if (control->integer != itemFor(option, flags)) {
        fault = "as the panel opened again, \"" + std::string(option.control) + "\" showed item " +
                std::to_string(control->integer) + ", but the flags " + hex(flags) +
                " call for item " + std::to_string(itemFor(option, flags));
        return;
      }
    }
  }});
  w.host.openOptions(instance);
  w.host.panels().clearActions();
  return fault;
}

// Each option set to each of its items, then a seeded sequence of choices
// (items that name none among them): the choice changes exactly its own
// bit, to what the item stands for, and the panel shows it.
void options(CheckContext &c) {
  std::optional<Setup> setup = setUp(c);
  if (!setup) return;
  World &w = *setup->world;
  std::mt19937_64 &random = setup->random;
  const int instance = w.host.createInstance();
  if (instance < 0) return c.fail("no instance could be made: " + w.host.lastError);
  const std::vector<PanelVocabulary::Option> options = everyOption(c.profile);
  const long rounds = c.scaled(40);
  const long systematic = static_cast<long>(std::size(options)) * 2;
  for (long round = 0; round < systematic + rounds; ++round) {
    CheckContext::stepCounter()[0] = round;
    const std::size_t which = round < systematic
                                  ? static_cast<std::size_t>(round / 2)
                                  : static_cast<std::size_t>(random() % std::size(options));
    const PanelVocabulary::Option &option = options[which];
    const int item = round < systematic ? static_cast<int>(round % 2)
                                        : static_cast<int>(random() % 4) - 1;  // -1, 2 of two: none
    const uint32_t before = flagsOf(c.profile, w.host, instance);
    w.host.panels().queue(user::Choose{option.control, item});
    w.host.openOptions(instance);
    w.host.panels().clearActions();
    const uint32_t after = flagsOf(c.profile, w.host, instance);
    const uint32_t expected = flagsAfterChoosing(option, before, item);
    const std::string choice =
        "choosing item " + std::to_string(item) + " of \"" + option.control + "\"";
    std::string fault;
    if (after != expected)
      fault = "turned the flags from " + hex(before) + " to " + hex(after) + "; its own bit " +
              hex(option.bit) + " alone calls for " + hex(expected);
    if (fault.empty()) fault = shownOptionsFault(c, w, instance);
    if (!fault.empty()) {
      c.outcome.step = round;
      return c.fail(choice + " (step " + std::to_string(round) + "): " + fault);
    }
  }
  c.note(std::to_string(systematic + rounds) +
         " choices: each option set its own bit alone, "
         "and every option showed the instance's bit as the panel opened again");
}

// ---- What is saved is what was set ----------------------------------------------------

// What the validator set of one slider, in the channel's own unit.
struct SetSlider {
  ChannelId channel = nullptr;
  double rangeMin = 0, rangeMax = 0;
  int rgb[3] = {0, 0, 0};
  std::string label;
};

// What the validator set of one instance, through the panel and gestures.
struct SetBank {
  std::string title;
  uint32_t flags = 0;  // the option bits, as the instance holds them
  int titleRgb[3] = {0, 0, 0};
  double width = 0, x = 0, y = 0;
  bool collapsed = false;
  std::vector<SetSlider> sliders;
};

std::string shortText(std::mt19937_64 &random, const char *stem) {
  return stem + std::to_string(random() % 1000) + (random() % 3 == 0 ? " 50%" : "");
}

// Adds sliders and sets everything the panel sets, recording it.
void setThroughPanel(CheckContext &c, World &w, int instance, std::mt19937_64 &random,
                     SetBank &set) {
  const PanelVocabulary &v = c.profile.panel;
  PanelService &panels = w.host.panels();
  std::vector<ChannelId> channels = w.channels();
  std::shuffle(channels.begin(), channels.end(), random);
  channels.resize(std::min<std::size_t>(channels.size(), 1 + random() % 8));
  for (ChannelId channel : channels) {
    SetSlider slider;
    slider.channel = channel;
    const double shown = c.profile.units.shownPerStoredForType(w.host.scene().channelType(channel));
    const double lo = -static_cast<double>(random() % 90),
                 hi = static_cast<double>(1 + random() % 90);
    slider.rangeMin = lo / shown;
    slider.rangeMax = hi / shown;
    for (int &component : slider.rgb) component = static_cast<int>(random() % 256);
    slider.label = shortText(random, "Slider ");
    panels.queue(user::Pick{v.channelTree, channel});  // adds it and selects it
    panels.queue(user::Enter{v.rangeMin, lo});
    panels.queue(user::Enter{v.rangeMax, hi});
    panels.queue(user::Type{v.label, slider.label});
    panels.queue(user::Color{v.sliderColor, slider.rgb[0], slider.rgb[1], slider.rgb[2]});
    set.sliders.push_back(slider);
  }
  set.title = shortText(random, "Bank ");
  panels.queue(user::Type{v.title, set.title});
  for (int &component : set.titleRgb) component = static_cast<int>(random() % 256);
  panels.queue(user::Color{v.titleColor, set.titleRgb[0], set.titleRgb[1], set.titleRgb[2]});
  for (const PanelVocabulary::Option &option : panelOptions(c.profile))
    panels.queue(user::Choose{option.control, static_cast<int>(random() % 2)});
  w.host.openOptions(instance);
  panels.clearActions();
}

// A panel handle's point, numbered as the profile says.
WindowPoint panelHandlePoint(CheckContext &c, World &w, int instance, HandleRole role) {
  const InstanceView view = c.profile.inspect(w.host.instanceData(instance));
  const std::optional<WindowPoint> at =
      w.mouse.handlePoint(instance, 0, c.profile.overlay.index(view, {role, -1}));
  return at.value_or(WindowPoint{-1, -1});
}

// Widens, moves and perhaps collapses the panel with the mouse, recording it.
void setThroughGestures(CheckContext &c, World &w, int instance, std::mt19937_64 &random,
                        SetBank &set) {
  w.mouse.redrawAll();
  const InstanceView view = c.profile.inspect(w.host.instanceData(instance));
  const double widen = static_cast<double>(10 + random() % 200);
  const WindowPoint resize = panelHandlePoint(c, w, instance, HandleRole::Resize);
  w.mouse.drag(0, resize, {resize.x + widen, resize.y});
  set.width = view.width + widen;
  const double dx = static_cast<double>(10 + random() % 150),
               dy = static_cast<double>(10 + random() % 100);
  const WindowPoint move = panelHandlePoint(c, w, instance, HandleRole::Move);
  w.mouse.drag(0, move, {move.x + dx, move.y + dy});
  set.x = view.x + dx;
  set.y = view.y + dy;
  set.collapsed = random() % 2 == 0;
  if (set.collapsed) w.mouse.click(0, panelHandlePoint(c, w, instance, HandleRole::Collapse));
}

bool sameColor(const float stored[3], const int rgb[3]) {
  for (int i = 0; i < 3; ++i)
    if (stored[i] != static_cast<float>(rgb[i]) / 255.0f) return false;
  return true;
}

std::string rgbText(const int rgb[3]) {
  return std::to_string(rgb[0]) + ", " + std::to_string(rgb[1]) + ", " + std::to_string(rgb[2]);
}

// What the loaded instance holds that differs from what was set, or empty.
std::string loadedFault(const Profile &profile, Scene &scene, const InstanceView &loaded,
                        const SetBank &set, uint32_t flagBits) {
  if (loaded.title != set.title)
    return "the title is \"" + loaded.title + "\"; set \"" + set.title + "\"";
  if ((loaded.flags & flagBits) != set.flags)
    return "the option bits are " + hex(loaded.flags & flagBits) + "; set " + hex(set.flags);
  if (!sameColor(loaded.titleColor, set.titleRgb))
    return "the title colour is not the " + rgbText(set.titleRgb) + " set";
  if (loaded.width != static_cast<float>(set.width))
    return "the width is " + number(loaded.width) + "; set " + number(set.width);
  if (loaded.x != std::trunc(set.x) || loaded.y != std::trunc(set.y))
    return "the position is " + number(loaded.x) + ", " + number(loaded.y) + "; set " +
           number(set.x) + ", " + number(set.y);
  if ((loaded.collapsed != 0) != set.collapsed)
    return std::string("the panel is ") + (loaded.collapsed ? "collapsed" : "expanded") +
           "; set otherwise";
  if (loaded.sliders.size() != set.sliders.size())
    return std::to_string(loaded.sliders.size()) + " sliders; " +
           std::to_string(set.sliders.size()) + " added";
  for (std::size_t s = 0; s < set.sliders.size(); ++s) {
    const SliderView &got = loaded.sliders[s];
    const SetSlider &want = set.sliders[s];
    const std::string which = "slider " + std::to_string(s) + " ";
    if (got.channel != want.channel)
      return which + "holds " +
             (got.channel ? "\"" + scene.channelPath(got.channel) + "\"" : std::string("none")) +
             "; it was added for \"" + scene.channelPath(want.channel) + "\"";
    if (got.label != want.label)
      return which + "has the label \"" + got.label + "\"; set \"" + want.label + "\"";
    if (got.rangeMin != static_cast<float>(want.rangeMin) ||
        got.rangeMax != static_cast<float>(want.rangeMax))
      return which + "has the range " + number(got.rangeMin) + " .. " + number(got.rangeMax) +
             "; set " + number(want.rangeMin) + " .. " + number(want.rangeMax);
    if (!sameColor(got.color, want.rgb))
      return which + "has not the colour " + rgbText(want.rgb) + " set";
  }
  (void)profile;
  return {};
}

// Random instances set through the panel and the overlay, saved and
// loaded into a new instance: the loaded instance holds what was set.
void savedState(CheckContext &c) {
  std::optional<Setup> setup = setUp(c);
  if (!setup) return;
  World &w = *setup->world;
  std::mt19937_64 &random = setup->random;
  uint32_t flagBits = 0;
  for (const PanelVocabulary::Option &option : everyOption(c.profile))
    flagBits |= option.bit | option.thirdItemBit;
  const long banks = c.scaled(30);
  for (long i = 0; i < banks; ++i) {
    CheckContext::stepCounter()[0] = i;
    const int instance = w.host.createInstance();
    if (instance < 0) return c.fail("no instance could be made: " + w.host.lastError);
    SetBank set;
    setThroughPanel(c, w, instance, random, set);
    setThroughGestures(c, w, instance, random, set);
    // Whether the options set the right bits is the options check's matter:
    // here the bits are what the instance holds.
    set.flags = flagsOf(c.profile, w.host, instance) & flagBits;
    const int loaded = w.load(w.save(instance));
    if (loaded < 0) return c.fail("no instance could be made: " + w.host.lastError);
    const InstanceView view = c.profile.inspect(w.host.instanceData(loaded));
    if (std::string fault = loadedFault(c.profile, w.host.scene(), view, set, flagBits);
        !fault.empty()) {
      c.outcome.step = i;
      return c.fail("bank " + std::to_string(i) +
                    ", saved and loaded into a new instance: " + fault);
    }
    w.host.destroyAllInstances();
  }
  c.note(std::to_string(banks) +
         " instances set through the panel and the overlay (sliders, ranges, labels, "
         "colours, title, options, width, position, collapse): each loaded as set");
}

}  // namespace

void addPanelChecks(std::vector<Check> &checks) {
  checks.push_back(
      Check{.name = "options",
            .title = "each option sets its own bit and shows it when the panel opens again",
            .seeded = true,
            .seconds = 60,
            .run = options});
  checks.push_back(
      Check{.name = "saved-state",
            .title = "what the panel and the overlay set comes back from the saved block",
            .seeded = true,
            .seconds = 60,
            .run = savedState});
}

}  // namespace simhost::validate
