/*
 * Builds the scenes that the benchmarks run on, and makes, fills, saves, loads and destroys slider
 * banks in them through the host. A World activates the module's servers in its host, then creates
 * characters, bones and morphs from a SceneShape. worldOf keeps one World alive and hands it out
 * again while the shape's name stays the same. Time, envelope keys and banks left in its host
 * therefore carry over to the next benchmark, so callers destroy the banks they made.
 */
#include "world.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "bank/binding.h"
#include "host/module.h"

namespace bench {

namespace {

constexpr double FRAMES_PER_SECOND = 30;

std::string numbered(const char *prefix, int n) {
  char text[32];
  std::snprintf(text, sizeof text, "%s%03d", prefix, n);
  return text;
}

// The parameter type fixes the type in which a value is stored: a bare 10 would be an int, while
// i2(10) makes it an int16_t.
simhost::StoredValue i2(int16_t value) { return value; }
simhost::StoredValue i4(int32_t value) { return value; }
simhost::StoredValue u4(uint32_t value) { return value; }
simhost::StoredValue fp(float value) { return value; }
simhost::StoredValue str(const std::string &text) { return text; }

// An object identifier as the reference host issues it (type in the top
// byte, index + 1 below), for an index that no scene here reaches.
uint32_t missingObjectId(int n) { return (1u << 24) | static_cast<uint32_t>(5000 + n); }

}  // namespace

World::World(const SceneShape &shape) : shape_(shape) {
  const int status = host_.activateServers(
      {sliders::activateHandler, sliders::activateInterface, sliders::activateGizmo});
  if (status != AFUNC_OK) throw std::runtime_error("the module's servers did not activate");
  build();
}

// bankChannels puts its paths together from these same prefixes and numbers, so a name changed
// here must change there too, or its look-up fails and it throws.
void World::build() {
  simhost::Scene &s = scene();
  for (int o = 0; o < shape_.objects; ++o) {
    const ItemId object = s.addObject(numbered("Character", o));
    for (int b = 0; b < shape_.bonesPerObject; ++b) s.addBone(object, numbered("Bone", b));
    if (shape_.morphsPerObject == 0) continue;
    const GroupId morphs = s.addGroup(s.itemGroup(object), "MorphGroup");
    for (int m = 0; m < shape_.morphsPerObject; ++m)
      s.addChannel(morphs, numbered("Morph", m).c_str(), CHANNEL_TYPE_PERCENT);
  }
}

const ChannelInfo &World::channels() const {
  return *static_cast<const ChannelInfo *>(host_.service(SERVICE_CHANNELS));
}

const ItemInfo &World::items() const {
  return *static_cast<const ItemInfo *>(host_.service(SERVICE_ITEMS));
}

const EnvelopeFuncs &World::envelopes() const {
  return *static_cast<const EnvelopeFuncs *>(host_.service(SERVICE_ENVELOPES));
}

TimeInfo &World::timeInfo() { return *static_cast<TimeInfo *>(host_.service(SERVICE_TIME)); }

void World::keyChannel(ChannelId channel, int seed) {
  simhost::Envelope &envelope = *scene().envelope(scene().channelEnvelope(channel));
  envelope.clear();
  for (int k = 0; k < KEYS_PER_CHANNEL; ++k) {
    // Dividing by KEYS_PER_CHANNEL - 1 puts the first key at 0 and the last exactly at
    // KEYED_SECONDS.
    const double time = KEYED_SECONDS * k / (KEYS_PER_CHANNEL - 1);
    // The seed shifts the sine's phase, so channels get different curves, all within -0.5 to 0.5.
    envelope.set(time, 0.5 * std::sin(seed + 0.7 * k));
  }
}

// Slider i takes object (37 i + 5) mod objects, so consecutive sliders sit
// far apart in the host's lists; every fourth one a morph where there are
// morphs, the others a motion channel of a bone (or of the object).
std::vector<ChannelId> World::bankChannels(int count) {
  std::vector<ChannelId> picked;
  for (int i = 0; i < count; ++i) {
    // With 40 objects, for example, slider 3 gets (111 + 5) mod 40 = 36, hence "Character036/".
    std::string path = numbered("Character", (37 * i + 5) % shape_.objects) + "/";
    if (shape_.morphsPerObject > 0 && i % 4 == 3) {
      path += "MorphGroup/" + numbered("Morph", (7 * i) % shape_.morphsPerObject);
    } else {
      if (shape_.bonesPerObject > 0)
        path += numbered("Bone", (13 * i) % shape_.bonesPerObject) + "/";
      path += simhost::MOTION_CHANNELS[i % 9];
    }
    const ChannelId channel = scene().findChannel(path);
    if (!channel) throw std::logic_error("no channel " + path);
    // Old keys are cleared first, so picking again in a reused world gives the same envelopes.
    keyChannel(channel, i);
    picked.push_back(channel);
  }
  return picked;
}

// Returns null if the host could not create the instance; bankWith turns that into an exception
// with the host's last error.
sliders::SliderBank *World::newBank() {
  const int index = host_.createInstance();
  return index < 0 ? nullptr : static_cast<sliders::SliderBank *>(host_.instanceData(index));
}

sliders::SliderBank *World::bankWith(const std::vector<ChannelId> &channels) {
  sliders::SliderBank *bank = newBank();
  if (!bank) throw std::runtime_error("no bank: " + host_.lastError);
  for (ChannelId channel : channels)
    if (!sliders::addChannel(bank, channel)) throw std::logic_error("a channel was not added");
  return bank;
}

// Finds the bank by address, since the host destroys instances by index while callers hold only
// the pointer.
int World::indexOf(const sliders::SliderBank *bank) const {
  for (std::size_t i = 0; i < host_.instanceCount(); ++i)
    if (const_cast<simhost::Host &>(host_).instanceData(static_cast<int>(i)) == bank)
      return static_cast<int>(i);
  throw std::logic_error("the bank is not the host's");
}

void World::destroyBank(sliders::SliderBank *bank) { host_.destroyInstance(indexOf(bank)); }

simhost::ValueStream World::save(sliders::SliderBank *bank) {
  simhost::StreamWriter writer;
  host_.handler().inst->save(bank, &writer.state());
  return writer.take();
}

void World::load(sliders::SliderBank *bank, const simhost::ValueStream &block) {
  simhost::StreamReader reader(block);
  // The handler's load returns null on success and otherwise the message that is thrown here.
  if (const char *error = host_.handler().inst->load(bank, &reader.state()))
    throw std::runtime_error(error);
}

namespace {
std::unique_ptr<World> liveWorld;
}  // namespace

World &worldOf(const SceneShape &shape) {
  // Only names are compared, so shapes that differ in size need different names. Asking for
  // another shape destroys the live world, and references and banks from it must not be used
  // afterwards.
  if (liveWorld && std::string(liveWorld->shape().name) == shape.name) return *liveWorld;
  liveWorld.reset();  // its host goes before the next one is made
  liveWorld = std::make_unique<World>(shape);
  return *liveWorld;
}

void releaseWorld() { liveWorld.reset(); }

// The header's third value must equal the number of entries that follow. Header and entries take
// 11 values each, so 64 sliders make 11 + 64 * 11 = 715. Slider 10 is named Ghost002, Bone010 and
// motion channel 1; build makes no "Ghost" objects, so such a path finds nothing in its scenes.
simhost::ValueStream unboundBankBlock(int count) {
  simhost::ValueStream block = {i4(2),  str("Ghosts"), i4(count), i4(1), i4(0), fp(300),
                                i2(10), i2(20),        fp(1),     fp(1), fp(1)};
  for (int i = 0; i < count; ++i) {
    const std::string character = numbered("Ghost", i % 8);
    const std::string bone = numbered("Bone", i);
    const char *channel = simhost::MOTION_CHANNELS[i % 9];
    for (const std::string &name : {character, bone, std::string(channel)})
      block.push_back(str(name));
    block.push_back(u4(missingObjectId(i % 8)));
    for (float value : {0.0f, 1.0f, 1.0f, 1.0f, 1.0f}) block.push_back(fp(value));
    block.push_back(i4(0));
    block.push_back(str(bone + ":" + channel));
  }
  return block;
}

int boundCount(const sliders::SliderBank *bank) {
  int bound = 0;
  for (int i = 0; i < bank->count; ++i) bound += bank->entries[i].channel != nullptr;
  return bound;
}

double frameTime(long frame) {
  // The extra 1 counts the frame on the last key: 10 keyed seconds would give 301 frames, with
  // frame 300 at 10 s and frame 301 back at 0.
  const long framesKeyed = static_cast<long>(KEYED_SECONDS * FRAMES_PER_SECOND) + 1;
  return static_cast<double>(frame % framesKeyed) / FRAMES_PER_SECOND;
}

}  // namespace bench
