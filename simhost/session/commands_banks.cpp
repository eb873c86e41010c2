// Script commands that make, pick, copy and delete banks.
#include "simhost/session/commands.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <map>
#include <optional>
#include <ostream>
#include <sstream>
#include <stdexcept>

#include "simhost/host/displaylist.h"
#include "simhost/session/dump.h"
#include "simhost/host/fonts.h"
#include "simhost/host/renderer.h"
#include "simhost/host/scenefile.h"

namespace simhost {

void Session::Handlers::bankCommand(Session &s, const Command &c) {
  if (c.has(0)) {
    s.current_ = s.bankIndex(c, 0);
    return;
  }
  const int made = s.host_.createInstance();
  if (made < 0) c.fail(0, "no bank could be made: " + s.host_.lastError);
  s.current_ = made;
}

void Session::Handlers::copyBank(Session &s, const Command &c) {
  const int copy = s.host_.copyInstance(s.bankIndex(c, 0));
  if (copy < 0) c.fail(0, "the bank could not be copied: " + s.host_.lastError);
  s.current_ = copy;
}

void Session::Handlers::deleteBank(Session &s, const Command &c) {
  const int gone = s.bankIndex(c, 0);
  s.host_.destroyInstance(gone);
  if (s.current_ > gone || s.current_ >= static_cast<int>(s.host_.instanceCount())) --s.current_;
}

}  // namespace simhost
