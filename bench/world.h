// The scenes the benchmarks run on, made in code, and a reference host
// with the module's servers activated around each of them.
//
// small: 10 objects with their nine motion channels.
// rig:   200 objects with 100 bones each, nine motion channels per item and
//        a "MorphGroup" of 50 percent channels per object; 20,200 items and
//        191,800 channels, a large character scene.
// double rig: the rig with 400 objects. The rig's records (some 35 MB)
//        already outgrow the cache, so from the rig to the double rig the
//        host's enumeration shows how it grows with the scene alone.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "bank/bank.h"
#include "host/api.h"
#include "simhost/host/host.h"
#include "simhost/scene/savestate.h"

namespace bench {

struct SceneShape {
  const char *name;
  int objects;
  int bonesPerObject;
  int morphsPerObject;  // none: no "MorphGroup"
};

inline constexpr SceneShape SMALL_SCENE{"small", 10, 0, 0};
inline constexpr SceneShape RIG_SCENE{"rig", 200, 100, 50};
inline constexpr SceneShape DOUBLE_RIG_SCENE{"double_rig", 400, 100, 50};

constexpr int BANK_SIZE = sliders::MAX_SLIDERS;

// Keys every channel of a bank gets: spread over KEYED_SECONDS.
constexpr int KEYS_PER_CHANNEL = 12;
constexpr double KEYED_SECONDS = 4.0;

// A host with one scene and the module's three servers activated. Only one
// world lives at a time: the module reaches the host through the services
// that the last activation handed out.
class World {
 public:
  explicit World(const SceneShape &shape);
  World(const World &) = delete;
  World &operator=(const World &) = delete;

  const SceneShape &shape() const { return shape_; }
  simhost::Host &host() { return host_; }
  simhost::Scene &scene() { return host_.scene(); }

  // The host's own service records, as the module sees them.
  const ChannelInfo &channels() const;
  const ItemInfo &items() const;
  const EnvelopeFuncs &envelopes() const;
  TimeInfo &timeInfo();

  // count channels spread over the scene's items (and morphs), each keyed.
  std::vector<ChannelId> bankChannels(int count);

  // A new bank made through the host's instance table; none on failure.
  sliders::SliderBank *newBank();
  sliders::SliderBank *bankWith(const std::vector<ChannelId> &channels);
  int indexOf(const sliders::SliderBank *bank) const;
  void destroyBank(sliders::SliderBank *bank);

  // The bank's block as the host saves it in the scene.
  simhost::ValueStream save(sliders::SliderBank *bank);
  // A bank loaded from a block through the host's instance table.
  void load(sliders::SliderBank *bank, const simhost::ValueStream &block);

 private:
  void build();
  void keyChannel(ChannelId channel, int seed);

  SceneShape shape_;
  simhost::Host host_;
};

// The world of this shape, made when another shape (or none) was live.
World &worldOf(const SceneShape &shape);
// Ends the live world while the host's own process-wide state still exists.
void releaseWorld();

// The block of a bank of count sliders whose paths name items that are
// not in any scene: such sliders stay unbound.
simhost::ValueStream unboundBankBlock(int count);

// Number of the bank's sliders that hold a channel.
int boundCount(const sliders::SliderBank *bank);

// Times of successive frames over the keyed span, for time events.
double frameTime(long frame);

}  // namespace bench
