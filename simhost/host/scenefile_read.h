// Reading the scene file's document: every field is checked where it stands
// and turned into the scene it describes, before anything is built
// (docs/scene-format.md). Errors name the field by its JSON pointer.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "simhost/host/jsondoc.h"
#include "simhost/scene/savestate.h"
#include "simhost/scene/scene.h"

namespace simhost::scenefile {

struct ChannelDoc {
  std::optional<std::string> name;
  std::optional<int> type;  // none: the item's motion channel of that name
  bool envelope = true;
  std::optional<std::vector<Key>> keys;  // none: the keys the channel has already
};

struct GroupDoc {
  std::optional<std::string> name;
  std::vector<ChannelDoc> channels;
  std::vector<GroupDoc> groups;
};

struct ItemDoc {
  std::string name;
  std::vector<ChannelDoc> channels;
  std::vector<GroupDoc> groups;
  std::vector<ItemDoc> bones;
};

struct SceneDoc {
  double fps = 0, time = 0;
  std::vector<ItemDoc> objects, lights, cameras;
  std::vector<ChannelDoc> channels;  // in the outermost group
  std::vector<GroupDoc> groups;      // top-level groups of no item
  std::vector<ValueStream> blocks;
};

// The scene the document describes. Throws std::runtime_error naming the
// first field that is wrong: "POINTER: what was expected".
SceneDoc readScene(const JsonDocument &json);

// An instance's block, given as the document's whole value.
ValueStream readBlock(const JsonDocument &json);

}  // namespace simhost::scenefile
