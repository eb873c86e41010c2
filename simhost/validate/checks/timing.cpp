// Time: how long the module takes to load, and what its time event and its
// draw of a full instance cost against the least they must do. Machines
// vary, so a figure beyond its limit is a warning, never a failure.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "simhost/host/panels.h"
#include "simhost/validate/checks/all.h"
#include "simhost/validate/world.h"

namespace simhost::validate {

namespace {

// The platform's monotonic clock: clock_gettime on Linux, the performance
// counter on Windows.
using Clock = std::chrono::steady_clock;

// Machines vary, and a busy one is slower at times: a figure beyond its
// limit says so and does not fail the check.
constexpr const char *ONLY_A_WARNING =
    " (a warning, not a failure: figures vary with the machine's load)";

double secondsSince(Clock::time_point began) {
  return std::chrono::duration<double>(Clock::now() - began).count();
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

std::string figure(double value, const char *unit) {
  char text[48];
  std::snprintf(text, sizeof text, "%.3g %s", value, unit);
  return text;
}

std::string ratioText(double value) {
  char text[16];
  std::snprintf(text, sizeof text, "%.3f", value);
  return text;
}

// A channel group of as many keyed channels as an instance holds sliders.
std::vector<ChannelId> addBenchChannels(Scene &scene, int count) {
  const ItemId rig = scene.addObject("Rig");
  const GroupId group = scene.addGroup(scene.itemGroup(rig), "Bench");
  std::vector<ChannelId> channels;
  for (int i = 0; i < count; ++i) {
    const std::string name = "Control" + std::to_string(i);
    const ChannelId channel =
        scene.addChannel(group, name.c_str(), i % 2 ? CHANNEL_TYPE_ANGLE : CHANNEL_TYPE_NUMBER);
    Envelope *envelope = scene.envelope(scene.channelEnvelope(channel));
    for (int key = 0; key < 12; ++key) envelope->set(key * 0.25, 0.1 * (key + i));
    channels.push_back(channel);
  }
  return channels;
}

// Replays a display list into another, through the drawing access.
void replay(const DisplayList &from, DrawAccess &to) {
  for (const DrawCommand &c : from.commands()) {
    switch (c.op) {
      case DrawOp::SetColor:
        to.setColor(to.dispData, c.color.data());
        break;
      case DrawOp::SetPattern:
        to.setPattern(to.dispData, c.pattern);
        break;
      case DrawOp::SetTexture:
        to.setTexture(to.dispData, c.textureSize, c.texturePixels);
        break;
      case DrawOp::SetUVs: {
        const double uv[4][2] = {{c.uvs[0][0], c.uvs[0][1]},
                                 {c.uvs[1][0], c.uvs[1][1]},
                                 {c.uvs[2][0], c.uvs[2][1]},
                                 {c.uvs[3][0], c.uvs[3][1]}};
        to.setUVs(to.dispData, uv);
        break;
      }
      case DrawOp::Line:
        to.line(to.dispData, c.points[0].data(), c.points[1].data(), c.csys);
        break;
      case DrawOp::Quad:
        to.quad(to.dispData, c.points[0].data(), c.points[1].data(), c.points[2].data(),
                c.points[3].data(), c.csys);
        break;
      case DrawOp::Text:
        to.text(to.dispData, c.points[0].data(), c.text.c_str(), c.justify, c.csys);
        break;
    }
  }
}

// The median of rounds of a measured run against its floor, each round one
// run of each: a busy moment of the machine moves one round, not the result.
struct Figures {
  double seconds = 0;  // the median time of the measured work
  double ratio = 0;    // the median of each round's work against its floor
  int rounds = 0;
};

template <typename Work, typename Floor>
Figures againstFloor(int rounds, int repeats, Work work, Floor floor) {
  std::vector<double> ratios, times;
  for (int round = 0; round < rounds; ++round) {
    auto t0 = Clock::now();
    for (int r = 0; r < repeats; ++r) work();
    const double measured = secondsSince(t0) / repeats;
    t0 = Clock::now();
    for (int r = 0; r < repeats; ++r) floor();
    ratios.push_back(measured / (secondsSince(t0) / repeats));
    times.push_back(measured);
  }
  return {median(times), median(ratios), rounds};
}

// Loading the module and activating its servers, from nothing.
std::unique_ptr<World> coldLoad(CheckContext &c) {
  const auto began = Clock::now();
  std::unique_ptr<World> world = activeWorld(c);
  if (!world) return world;
  const double millis = secondsSince(began) * 1000;
  c.note("cold load and activation: " + figure(millis, "ms"));
  if (millis > c.profile.coldLoadMillis)
    c.warn("cold load took " + figure(millis, "ms") + ", limit " +
           figure(c.profile.coldLoadMillis, "ms") + ONLY_A_WARNING);
  return world;
}

// The time event against the same look-ups and evaluations made directly.
void timeEvent(CheckContext &c, World &w, int bank, const std::vector<ChannelId> &channels,
               int bound) {
  const auto *envelopes = static_cast<const EnvelopeFuncs *>(w.host.service(SERVICE_ENVELOPES));
  const auto *channelInfo = static_cast<const ChannelInfo *>(w.host.service(SERVICE_CHANNELS));
  const MasterAccess access{MASTER_EVENT_TIME, nullptr};
  void *data = w.host.instanceData(bank);
  volatile double sink = 0;
  const Figures event = againstFloor(
      static_cast<int>(c.scaled(30)), 200, [&] { w.host.handler().event(data, &access); },
      [&] {
        for (ChannelId channel : channels)
          sink = sink + envelopes->evaluate(channelInfo->channelEnvelope(channel), w.host.time());
      });
  c.note("time event, " + std::to_string(bound) + " bound sliders: " +
         figure(event.seconds * 1e6, "µs") + ", " + ratioText(event.ratio) + " times the floor");
  if (event.ratio > c.profile.timeEventRatio)
    c.warn("time event costs " + ratioText(event.ratio) + " times the floor, limit " +
           ratioText(c.profile.timeEventRatio) + ONLY_A_WARNING);
}

// The draw of the full instance against replaying the very calls it made.
void draw(CheckContext &c, World &w, int bank) {
  Instance &held = w.host.instance(bank);
  DisplayList drawn(0);
  DrawAccess into = drawn.access();
  held.overlay.draw(held.data, &into);  // warms up; its calls are the ones replayed
  const Figures figures = againstFloor(
      static_cast<int>(c.scaled(30)), 4,
      [&] {
        DisplayList list(0);
        DrawAccess access = list.access();
        held.overlay.draw(held.data, &access);
      },
      [&] {
        DisplayList copy(0);
        DrawAccess again = copy.access();
        replay(drawn, again);
      });
  c.note("draw of the full instance: " + figure(figures.seconds * 1e6, "µs") + ", " +
         ratioText(figures.ratio) + " times replaying its calls (median of " +
         std::to_string(figures.rounds) + " rounds)");
  if (figures.ratio > c.profile.drawRatio)
    c.warn("draw costs " + ratioText(figures.ratio) + " times its replay, limit " +
           ratioText(c.profile.drawRatio) + ONLY_A_WARNING);
}

void timing(CheckContext &c) {
  const std::unique_ptr<World> world = coldLoad(c);
  if (!world) return;
  World &w = *world;
  const std::vector<ChannelId> channels = addBenchChannels(w.host.scene(), c.profile.maxSliders);
  const int bank = w.host.createInstance();
  w.addThroughPanel(c.profile.panel, bank, channels);
  const int bound =
      static_cast<int>(c.profile.inspect(w.host.instanceData(bank)).boundChannels.size());
  if (bound != c.profile.maxSliders)
    c.warn("only " + std::to_string(bound) + " sliders could be added; the figures are for those");
  timeEvent(c, w, bank, channels, bound);
  draw(c, w, bank);
}

}  // namespace

void addTimingCheck(std::vector<Check> &checks) {
  checks.push_back(
      {.name = "timing",
       .title = "cold load, time event and draw cost against the benchmark limits (warnings only)",
       .seeded = false,
       .seconds = 60,
       .run = timing});
}

}  // namespace simhost::validate
