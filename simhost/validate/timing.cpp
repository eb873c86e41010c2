// Time: how long the module takes to load, and what its time event and its
// draw of a full instance cost against the least they must do. Machines
// vary, so a figure beyond its limit is a warning, never a failure.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "simhost/host/panels.h"
#include "simhost/validate/checks.h"
#include "simhost/validate/world.h"

namespace simhost::validate {

namespace {

using Clock = std::chrono::steady_clock;

// Machines vary, and a busy one is slower at times: a figure beyond its
// limit says so and does not fail the check.
constexpr const char *ONLY_A_WARNING = " (a warning, not a failure: figures vary with the machine's load)";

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
    const ChannelId channel = scene.addChannel(group, name.c_str(), i % 2 ? CHANNEL_TYPE_ANGLE : CHANNEL_TYPE_NUMBER);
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
      case DrawOp::SetColor: to.setColor(to.dispData, c.color.data()); break;
      case DrawOp::SetPattern: to.setPattern(to.dispData, c.pattern); break;
      case DrawOp::SetTexture: to.setTexture(to.dispData, c.textureSize, c.texturePixels); break;
      case DrawOp::SetUVs: {
        const double uv[4][2] = {{c.uvs[0][0], c.uvs[0][1]}, {c.uvs[1][0], c.uvs[1][1]},
                                 {c.uvs[2][0], c.uvs[2][1]}, {c.uvs[3][0], c.uvs[3][1]}};
        to.setUVs(to.dispData, uv);
        break;
      }
      case DrawOp::Line: to.line(to.dispData, c.points[0].data(), c.points[1].data(), c.csys); break;
      case DrawOp::Quad:
        to.quad(to.dispData, c.points[0].data(), c.points[1].data(), c.points[2].data(), c.points[3].data(), c.csys);
        break;
      case DrawOp::Text: to.text(to.dispData, c.points[0].data(), c.text.c_str(), c.justify, c.csys); break;
    }
  }
}

void timing(CheckContext &c) {
  const Profile &p = c.profile;
  const auto began = Clock::now();
  const std::unique_ptr<World> world = activeWorld(c);
  if (!world) return;
  World &w = *world;
  const double coldMillis = secondsSince(began) * 1000;
  c.note("cold load and activation: " + figure(coldMillis, "ms"));
  if (coldMillis > p.coldLoadMillis)
    c.warn("cold load took " + figure(coldMillis, "ms") + ", limit " + figure(p.coldLoadMillis, "ms") + ONLY_A_WARNING);

  const std::vector<ChannelId> channels = addBenchChannels(w.host.scene(), p.maxSliders);
  const int bank = w.host.createInstance();
  w.addThroughPanel(p.panel, bank, channels);
  const int bound = static_cast<int>(p.inspect(w.host.instanceData(bank)).boundChannels.size());
  if (bound != p.maxSliders) {
    c.warn("only " + std::to_string(bound) + " sliders could be added; the figures are for those");
  }

  // Time event against the same look-ups and evaluations made directly.
  const auto *envelopes = static_cast<const EnvelopeFuncs *>(w.host.service(SERVICE_ENVELOPES));
  const auto *channelInfo = static_cast<const ChannelInfo *>(w.host.service(SERVICE_CHANNELS));
  const MasterAccess access{MASTER_EVENT_TIME, nullptr};
  void *data = w.host.instanceData(bank);
  const int reps = 200;
  std::vector<double> ratios, eventTimes;
  volatile double sink = 0;
  for (int round = 0; round < static_cast<int>(c.scaled(30)); ++round) {
    auto t0 = Clock::now();
    for (int r = 0; r < reps; ++r) w.host.handler().event(data, &access);
    const double event = secondsSince(t0) / reps;
    t0 = Clock::now();
    for (int r = 0; r < reps; ++r)
      for (ChannelId channel : channels)
        sink = sink + envelopes->evaluate(channelInfo->channelEnvelope(channel), w.host.time());
    const double floor = secondsSince(t0) / reps;
    ratios.push_back(event / floor);
    eventTimes.push_back(event);
  }
  const double eventRatio = median(ratios);
  c.note("time event, " + std::to_string(bound) + " bound sliders: " + figure(median(eventTimes) * 1e6, "µs") +
         ", " + ratioText(eventRatio) + " times the floor");
  if (eventRatio > p.timeEventRatio)
    c.warn("time event costs " + ratioText(eventRatio) + " times the floor, limit " + ratioText(p.timeEventRatio) +
           ONLY_A_WARNING);

  // Draw against replaying the very calls it made: each round times a run of
  // draws and a run of replays; the figure is the median of the rounds, so
  // that a busy moment of the machine moves one round, not the result.
  Instance &held = w.host.instance(bank);
  DisplayList drawn(0);
  DrawAccess into = drawn.access();
  held.overlay.draw(held.data, &into);  // warms up; its calls are the ones replayed
  constexpr int DRAWS = 4;
  ratios.clear();
  std::vector<double> drawTimes;
  for (int round = 0; round < static_cast<int>(c.scaled(30)); ++round) {
    auto t0 = Clock::now();
    for (int r = 0; r < DRAWS; ++r) {
      DisplayList list(0);
      DrawAccess access = list.access();
      held.overlay.draw(held.data, &access);
    }
    const double draw = secondsSince(t0) / DRAWS;
    t0 = Clock::now();
    for (int r = 0; r < DRAWS; ++r) {
      DisplayList copy(0);
      DrawAccess again = copy.access();
      replay(drawn, again);
    }
    const double floor = secondsSince(t0) / DRAWS;
    ratios.push_back(draw / floor);
    drawTimes.push_back(draw);
  }
  const double drawRatio = median(ratios);
  c.note("draw of the full instance: " + figure(median(drawTimes) * 1e6, "µs") + ", " + ratioText(drawRatio) +
         " times replaying its calls (median of " + std::to_string(ratios.size()) + " rounds)");
  if (drawRatio > p.drawRatio)
    c.warn("draw costs " + ratioText(drawRatio) + " times its replay, limit " + ratioText(p.drawRatio) + ONLY_A_WARNING);
}

}  // namespace

void addTimingCheck(std::vector<Check> &checks) {
  checks.push_back({"timing", "cold load, time event and draw cost against the benchmark limits (warnings only)",
                    false, 60, timing});
}

}  // namespace simhost::validate
