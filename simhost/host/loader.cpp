#include "simhost/host/loader.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace simhost {

namespace {

std::string hex(uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", value);
  return text;
}

bool sameText(const char *text, std::string_view wanted) { return text && wanted == text; }

}  // namespace

std::unique_ptr<LoadedModule> LoadedModule::load(const std::string &path) {
  std::unique_ptr<LoadedModule> module(new LoadedModule());
  module->path_ = path;
  auto fail = [&](const std::string &what) { throw std::runtime_error(path + ": " + what); };

  module->handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!module->handle_) {
    const char *error = dlerror();
    fail(std::string("cannot load the module: ") + (error ? error : "unknown error"));
  }
  const auto *descriptor =
      static_cast<const ModuleDescriptor *>(dlsym(module->handle_, MODULE_DESCRIPTOR_SYMBOL));
  if (!descriptor) fail("no _mod_descrip; this is not a module");
  if (descriptor->sync != MODULE_SYNC)
    fail("wrong synchronisation word: expected " + hex(MODULE_SYNC) + ", found " +
         hex(descriptor->sync));
  if (descriptor->version != MODULE_VERSION)
    fail("wrong module format version: expected " + std::to_string(MODULE_VERSION) + ", found " +
         std::to_string(descriptor->version));
  if (descriptor->machine != MODULE_MACHINE)
    fail("wrong machine word: expected " + hex(MODULE_MACHINE) + ", found " +
         hex(descriptor->machine));
  if (!descriptor->startup) fail("no startup function");

  module->descriptor_ = descriptor;
  module->startupValue_ = descriptor->startup();
  if (!module->startupValue_) fail("the module's startup failed");
  return module;
}

LoadedModule::~LoadedModule() {
  if (startupValue_ && descriptor_->shutdown) descriptor_->shutdown(startupValue_);
  if (handle_) dlclose(handle_);
}

ActivateFunc LoadedModule::findServer(std::string_view className, std::string_view name) const {
  for (const ServerRecord *server = descriptor_->servers; server && server->className; ++server)
    if (sameText(server->className, className) && sameText(server->name, name))
      return server->activate;
  return nullptr;
}

ServerSet LoadedModule::servers(std::string_view name) const {
  ServerSet set;
  set.handler = findServer(SERVER_CLASS_HANDLER, name);
  set.interface = findServer(SERVER_CLASS_INTERFACE, name);
  set.gizmo = findServer(SERVER_CLASS_GIZMO, name);
  if (!set.handler)
    throw std::runtime_error(path_ + ": no " SERVER_CLASS_HANDLER " server named \"" +
                             std::string(name) + "\"");
  return set;
}

}  // namespace simhost
