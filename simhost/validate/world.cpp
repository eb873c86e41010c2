/*
 * Builds the small scene a check works on, around the module loaded from its file, and moves
 * instances in and out through the module's handler. A check calls activeWorld or setUp, which
 * constructs a World, activates its servers and fails the check when that does not succeed. The
 * scene is built before activation, so the servers start with its items and channels in place.
 * Saving, loading and adding through the panel then act on instances of that one host.
 */
#include "simhost/validate/world.h"

#include "simhost/host/allocwatch.h"
#include "simhost/host/panels.h"

namespace simhost::validate {

namespace {

// Depth first: a group's own channels come before those of its subgroups. A null group stands for
// the top of the scene, where channels() starts.
void collect(const Scene &scene, GroupId group, std::vector<ChannelId> &out) {
  for (ChannelId c = scene.nextChannel(group, nullptr); c; c = scene.nextChannel(group, c))
    out.push_back(c);
  for (GroupId g = scene.nextGroup(group, nullptr); g; g = scene.nextGroup(group, g))
    collect(scene, g, out);
}

// A character: an object with a jaw bone and a morph group of face shapes.
ItemId addCharacter(Scene &scene, const char *name) {
  const ItemId head = scene.addObject(name);
  scene.addBone(head, "Jaw");
  const GroupId morphs = scene.addGroup(scene.itemGroup(head), "MorphGroup");
  for (const char *shape : {"Smile", "Blink", "Frown"})
    scene.addChannel(morphs, shape, CHANNEL_TYPE_PERCENT);
  return head;
}

// The head is loaded twice, as a character is: two items of one name, each
// with a bone of one name, whose channels differ only by their owner. With
// them the scene offers more channels than a bank holds.
void buildScene(Scene &scene) {
  addCharacter(scene, "Head");
  scene.addObject("Body");
  scene.addLight("Key Light");
  scene.addCamera("Camera");
  const ItemId clone = addCharacter(scene, "Head");
  // n shifts the values so that the curves differ: frame 15 is time 0.5, with value 1.5 on the
  // first channel keyed and 1.6 on the second. A channel without an envelope does not raise n.
  int n = 0;
  for (ChannelId channel : std::vector<ChannelId>{scene.findChannel("Head/Position.X"),
                                                  scene.findChannel("Head/Jaw/Rotation.P"),
                                                  scene.findChannel("Head/MorphGroup/Smile")}) {
    Envelope *envelope = scene.envelope(scene.channelEnvelope(channel));
    if (!envelope) continue;
    for (int frame = 0; frame <= 60; frame += 15) envelope->set(frame / 30.0, 0.1 * (frame + n));
    ++n;
  }
  // The clone is keyed at other frames, so that its sliders mark other keys.
  const GroupId cloneGroup = scene.itemGroup(clone);
  // Stops at the first channel with an envelope, so this loop sets a single key, at a third of a
  // second.
  for (ChannelId c = scene.nextChannel(cloneGroup, nullptr); c;
       c = scene.nextChannel(cloneGroup, c))
    if (Envelope *envelope = scene.envelope(scene.channelEnvelope(c))) {
      envelope->set(10 / 30.0, 0.5);
      break;
    }
}

}  // namespace

// The two calls bracket the load: marking after it would count the module among the objects
// already there.
std::unique_ptr<LoadedModule> loadWatched(const std::string &path) {
  markObjectsBefore();
  std::unique_ptr<LoadedModule> loaded = LoadedModule::load(path);
  adoptNewObjects();
  return loaded;
}

World::World(const std::string &modulePath, const char *serverName)
    : module(loadWatched(modulePath)) {
  servers = module->servers(serverName);
  buildScene(host.scene());
  host.setTime(0);
}

World::~World() = default;

std::unique_ptr<World> activeWorld(CheckContext &c) {
  auto world = std::make_unique<World>(c.options.module, c.profile.serverName);
  if (world->activate() == AFUNC_OK) return world;
  c.fail("the servers do not activate with every service present");
  return nullptr;
}

std::optional<Setup> setUp(CheckContext &c) {
  std::unique_ptr<World> world = activeWorld(c);
  if (!world) return std::nullopt;
  // Read before the move below, which leaves world null.
  std::vector<ChannelId> channels = world->channels();
  return Setup{std::move(world), std::move(channels), std::mt19937_64(c.options.seed)};
}

std::vector<ChannelId> World::channels() const {
  std::vector<ChannelId> out;
  collect(const_cast<Host &>(host).scene(), nullptr, out);
  return out;
}

std::vector<ItemId> World::items() const {
  Scene &scene = const_cast<Host &>(host).scene();
  std::vector<ItemId> out;
  for (ItemId object : scene.objects()) {
    out.push_back(object);
    for (ItemId bone : scene.bones(object)) out.push_back(bone);
  }
  for (ItemId light : scene.lights()) out.push_back(light);
  for (ItemId camera : scene.cameras()) out.push_back(camera);
  return out;
}

// A handler without a save function gives the block of a writer that nothing was written to.
ValueStream World::save(int instance) {
  StreamWriter writer;
  if (host.handler().inst->save)
    host.handler().inst->save(host.instanceData(instance), &writer.state());
  return writer.take();
}

int World::load(const ValueStream &block) {
  const int made = host.createInstance();
  if (made < 0) return -1;
  StreamReader reader(block);
  if (host.handler().inst->load)
    host.handler().inst->load(host.instanceData(made), &reader.state());
  return made;
}

void World::addThroughPanel(const PanelVocabulary &panel, int instance,
                            const std::vector<ChannelId> &channels) {
  // The picks and presses are queued before the panel opens, to be there when it does; each press
  // follows its own pick, so three channels make six actions.
  for (ChannelId channel : channels) {
    host.panels().queue(user::Pick{panel.channelTree, channel});
    host.panels().queue(user::Press{panel.addButton});
  }
  host.openOptions(instance);
}

}  // namespace simhost::validate
