// `simhost view`: the reference host in a window, for a person with a mouse.
#pragma once

#include <string>

namespace simhost::view {

// Loads the module and the scene, opens the window and runs it until the
// person quits. Throws std::runtime_error when the module, the scene or
// the window cannot be had.
void runView(const std::string &modulePath, const std::string &scenePath, int width, int height);

}  // namespace simhost::view
