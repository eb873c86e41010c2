// One child's world: the module loaded from its file with its code marked
// for the heap watch, the reference host with its mouse, and a small scene
// (a character loaded twice, each a head with a jaw bone and a morph group,
// a body, a light and a camera, with keys: more channels than a bank holds).
#pragma once

#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "simhost/host/host.h"
#include "simhost/host/loader.h"
#include "simhost/host/mouse.h"
#include "simhost/scene/savestate.h"
#include "simhost/validate/runner.h"

namespace simhost::validate {

class World {
 public:
  // Loads the module (throws std::runtime_error when it cannot) and builds
  // the scene; the servers are not activated yet.
  explicit World(const std::string &modulePath, const char *serverName);
  ~World();
  World(const World &) = delete;
  World &operator=(const World &) = delete;

  // Activates the handler and interface servers as the host does.
  int activate() { return host.activateServers(servers); }

  // Every channel of the scene that is listed in the channel tree.
  std::vector<ChannelId> channels() const;
  // Every item: objects, their bones, lights, cameras.
  std::vector<ItemId> items() const;

  // An instance's stored block, through the handler's save.
  ValueStream save(int instance);
  // A new instance loaded from block; its index, or -1.
  int load(const ValueStream &block);
  // Opens the instance's panel and adds each channel, picked in the channel
  // tree, with the add button.
  void addThroughPanel(const PanelVocabulary &panel, int instance,
                       const std::vector<ChannelId> &channels);

  std::unique_ptr<LoadedModule> module;  // goes after the host
  Host host;
  Mouse mouse{host};
  ServerSet servers;
};

// A world for the check's module with its servers activated; none, with
// the check failed, when they do not activate with every service present.
std::unique_ptr<World> activeWorld(CheckContext &c);

// What a check starts from: a world with the servers active, its channels
// as they stand, and random numbers from the check's seed.
struct Setup {
  std::unique_ptr<World> world;
  std::vector<ChannelId> channels;
  std::mt19937_64 random;
};
// None, with the check failed, when the servers do not activate.
std::optional<Setup> setUp(CheckContext &c);

// The module's code, from its load on, is watched by the heap watch.
std::unique_ptr<LoadedModule> loadWatched(const std::string &path);

}  // namespace simhost::validate
