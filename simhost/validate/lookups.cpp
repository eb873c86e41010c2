/*
 * Hands out a service lookup that notes each requested name in one shared list before asking the
 * current host for it.
 */
#include "simhost/validate/lookups.h"

#include "simhost/host/host.h"

namespace simhost::validate {

std::vector<std::string> &lookupsMade() {
  static std::vector<std::string> names;
  return names;
}

GlobalFunc recordingLookup() {
  return [](const char *name, int) -> void * {
    lookupsMade().emplace_back(name ? name : "(none)");
    Host *host = Host::current();
    return host && name ? host->service(name) : nullptr;
  };
}

}  // namespace simhost::validate
