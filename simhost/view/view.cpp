#include "simhost/view/view.h"

#include "simhost/session/session.h"
#include "simhost/view/sdlwindow.h"
#include "simhost/view/viewer.h"

namespace simhost::view {

void runView(const std::string &modulePath, const std::string &scenePath, int width, int height) {
  Session session(modulePath);
  session.loadScene(scenePath);
  // As the host does once a scene is in: every bank hears the time and shows its values there.
  session.host().setTime(session.host().time());
  SdlWindow window("simhost view - " + scenePath, width, height);
  Viewer viewer(session.host(), session.mouse(), scenePath, window.width(), window.height());
  viewer.run(window);
}

}  // namespace simhost::view
