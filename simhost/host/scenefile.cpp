// Loading the scene file: the text is checked as JSON (jsondoc), its
// fields are read and checked (scenefile_read), and only then are the
// host's scene and instances replaced by what it describes.
#include "simhost/host/scenefile.h"

#include <cstdint>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <system_error>

#include "simhost/host/jsondoc.h"
#include "simhost/host/scenefile_read.h"
#include "simhost/host/scenefile_terms.h"
#include "simhost/scene/savestate.h"

namespace simhost {

namespace {

using namespace scenefile;

const char *cName(const std::optional<std::string> &name) { return name ? name->c_str() : nullptr; }

void buildChannel(Scene &scene, GroupId group, const ChannelDoc &doc) {
  const ChannelId channel = doc.type
                                ? scene.addChannel(group, cName(doc.name), *doc.type, doc.envelope)
                                : channelNamed(scene, group, *doc.name);
  Envelope *envelope = scene.envelope(scene.channelEnvelope(channel));
  if (!envelope || !doc.keys) return;
  envelope->clear();
  for (const Key &key : *doc.keys) envelope->insert(key);
}

void buildGroupContents(Scene &scene, GroupId group, const std::vector<ChannelDoc> &channels,
                        const std::vector<GroupDoc> &groups) {
  for (const ChannelDoc &channel : channels) buildChannel(scene, group, channel);
  for (const GroupDoc &child : groups)
    buildGroupContents(scene, scene.addGroup(group, cName(child.name)), child.channels,
                       child.groups);
}

void buildItems(Scene &scene, const std::vector<ItemDoc> &items,
                ItemId (Scene::*add)(std::string_view)) {
  for (const ItemDoc &item : items) {
    const ItemId id = (scene.*add)(item.name);
    buildGroupContents(scene, scene.itemGroup(id), item.channels, item.groups);
  }
}

void buildScene(Scene &scene, const SceneDoc &doc) {
  buildItems(scene, doc.objects, &Scene::addObject);
  for (std::size_t i = 0; i < doc.objects.size(); ++i) {
    for (const ItemDoc &bone : doc.objects[i].bones) {
      const ItemId id = scene.addBone(scene.objects()[i], bone.name);
      buildGroupContents(scene, scene.itemGroup(id), bone.channels, bone.groups);
    }
  }
  buildItems(scene, doc.lights, &Scene::addLight);
  buildItems(scene, doc.cameras, &Scene::addCamera);
  buildGroupContents(scene, scene.outermostGroup(), doc.channels, {});
  for (const GroupDoc &group : doc.groups)
    buildGroupContents(scene, scene.addGroup(nullptr, cName(group.name)), group.channels,
                       group.groups);
}

void createInstance(Host &host, const ValueStream &block, std::size_t number) {
  const int index = host.createInstance();
  const std::string place = "/instances/" + std::to_string(number);
  if (index < 0)
    throw std::runtime_error(place + ": the instance cannot be made: " + host.lastError);
  try {
    loadBlock(host, index, block);
  } catch (const std::runtime_error &error) {
    throw std::runtime_error(place + ": " + error.what());
  }
}

// Replaces the host's scene and instances by the scene read.
void loadRead(Host &host, const SceneDoc &doc) {
  if (!doc.blocks.empty() && !(host.handler().inst && host.handler().inst->load))
    throw std::runtime_error(
        "/instances: the scene has handler instances, but no master handler is active");
  host.destroyAllInstances();
  host.resetScene();
  buildScene(host.scene(), doc);
  host.setFps(doc.fps);
  host.setTime(doc.time);
  for (std::size_t i = 0; i < doc.blocks.size(); ++i) createInstance(host, doc.blocks[i], i);
}

// The file's text, read whole (the caller names the file in errors); its
// size, where it has one, saves the text from growing by steps (and holding
// twice its size while it does).
std::string fileText(const std::filesystem::path &path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) throw std::runtime_error("cannot read the file");
  std::string text;
  std::error_code noSize;
  const std::uintmax_t size = std::filesystem::file_size(path, noSize);
  if (!noSize) text.reserve(static_cast<std::size_t>(size));
  char chunk[1 << 16];
  for (std::streamsize got; (got = file.rdbuf()->sgetn(chunk, sizeof chunk)) > 0;)
    text.append(chunk, static_cast<std::size_t>(got));
  return text;
}

}  // namespace

void loadScene(Host &host, std::string_view text) {
  loadRead(host, readScene(JsonDocument::parse(text)));
}

void loadSceneFile(Host &host, const std::filesystem::path &path) {
  try {
    // The text goes once the document holds it, the document once the
    // scene is read from it: only two of the three are held at a time.
    std::optional<JsonDocument> json;
    {
      const std::string text = fileText(path);
      json.emplace(JsonDocument::parse(text));
    }
    const SceneDoc doc = readScene(*json);
    json.reset();
    loadRead(host, doc);
  } catch (const std::runtime_error &error) {
    throw std::runtime_error(path.string() + ": " + error.what());
  }
}

void loadBlock(Host &host, int index, const ValueStream &block) {
  if (!(host.handler().inst && host.handler().inst->load))
    throw std::runtime_error("no master handler is active to load the block");
  StreamReader reader(block);
  if (const char *error = host.handler().inst->load(host.instanceData(index), &reader.state()))
    throw std::runtime_error(std::string("the instance cannot load its block: ") + error);
}

ValueStream blockFromText(std::string_view text) {
  return readBlock(JsonDocument::parse(text));
}

}  // namespace simhost
