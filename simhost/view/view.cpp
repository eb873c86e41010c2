#include "simhost/view/view.h"

#include "simhost/session/session.h"
#include "simhost/view/sdlwindow.h"
#include "simhost/view/viewer.h"

namespace simhost::view {

void runView(const std::string &modulePath, const std::string &scenePath, int width, int height) {
  Session session(modulePath);
  session.loadScene(scenePath);
  SdlWindow window("simhost view - " + scenePath, width, height);
  Viewer viewer(session.host(), session.mouse(), scenePath, window.width(), window.height());
  viewer.run(window);
}

}  // namespace simhost::view
