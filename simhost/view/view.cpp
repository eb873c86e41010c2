#include "simhost/view/view.h"

#include "simhost/host/scenefile.h"
#include "simhost/session/session.h"
#include "simhost/view/sdlwindow.h"
#include "simhost/view/viewer.h"

namespace simhost::view {

void runView(const std::string &modulePath, const std::string &scenePath, int width, int height) {
  Session session(modulePath);
  viewScene(session, scenePath, [&] {
    return std::make_unique<SdlWindow>(windowTitle(scenePath), width, height);
  });
}

void viewScene(Session &session, const std::filesystem::path &scenePath,
               const std::function<std::unique_ptr<Frontend>()> &openWindow) {
  // Read, not drawn: a bank drawn now would be kept inside the host's
  // default views, smaller than the window.
  loadSceneFile(session.host(), scenePath);
  const std::unique_ptr<Frontend> window = openWindow();
  // The history and the state to compare for unsaved changes begin after it.
  session.host().setTime(session.host().time());
  Viewer viewer(session.host(), session.mouse(), scenePath, window->width(), window->height());
  viewer.run(*window);
}

}  // namespace simhost::view
