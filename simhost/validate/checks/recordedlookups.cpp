#include "simhost/validate/checks/recordedlookups.h"

#include "simhost/host/boundary.h"
#include "simhost/host/host.h"

namespace simhost::validate {

std::vector<std::string> &lookupsMade() {
  static std::vector<std::string> names;
  return names;
}

namespace {

void *recordLookup(const char *name, int) {
  lookupsMade().emplace_back(name ? name : "(none)");
  Host *host = Host::current();
  return host && name ? host->service(name) : nullptr;
}

}  // namespace

// The module calls it, so nothing may be thrown out of it.
GlobalFunc recordingLookup() { return guarded<recordLookup, &Host::activeFaults>; }

}  // namespace simhost::validate
