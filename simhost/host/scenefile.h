// The scene file: a human-editable JSON text with the frames per second,
// the time, the items with their channels' keys, free channel groups, and
// the saved block of every master-handler instance (docs/scene-format.md).
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "simhost/host/host.h"
#include "simhost/scene/savestate.h"

namespace simhost {

// Reads a scene text into the host: the whole text is checked first, so a
// damaged text changes nothing. Then the host's instances are destroyed,
// the scene replaced and built, fps and time set (no time event is sent),
// and one instance is created and loaded per block, in file order.
// Throws std::runtime_error naming the place (a JSON pointer such as
// "/items/objects/2/name", or the line and column of a syntax error) and
// what was expected there; also when an instance cannot be created.
void loadScene(Host &host, std::string_view text);
void loadSceneFile(Host &host, const std::filesystem::path &path);

// The host's scene, time and every instance's block as a scene text.
std::string saveScene(Host &host);
void saveSceneFile(Host &host, const std::filesystem::path &path);

// One instance's block as the file writes it, a JSON list of typed values
// such as [{"i4": 2}, {"str": "zorvo_MasterPanel"}, {"fp": 256.0}], and back;
// reading throws like loadScene.
std::string blockToText(const ValueStream &block);
// The block an instance saves now, as the handler's save writes it.
ValueStream instanceBlock(Host &host, int index);
// Loads a block into the instance at index, as a scene's load does; throws
// std::runtime_error with the module's error text.
void loadBlock(Host &host, int index, const ValueStream &block);
ValueStream blockFromText(std::string_view text);

}  // namespace simhost
