// `simhost view`: the reference host in a window, for a person with a mouse.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace simhost {
class Session;
}

namespace simhost::view {

class Frontend;

// Loads the module and the scene, opens the window and runs it until the
// person quits. Throws std::runtime_error when the module, the scene or
// the window cannot be had.
void runView(const std::string &modulePath, const std::string &scenePath, int width, int height);

// What runView does once the module is loaded: reads the scene file into
// the session's host, opens the window openWindow makes, lets every bank
// hear the time, as a host does once a scene is in, gives every view the
// window's size and works the window until the person quits. Nothing is
// drawn before the views have the window's size, so each bank is first
// drawn, and kept, where the file places it.
void viewScene(Session &session, const std::filesystem::path &scenePath,
               const std::function<std::unique_ptr<Frontend>()> &openWindow);

}  // namespace simhost::view
