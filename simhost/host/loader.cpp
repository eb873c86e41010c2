/*
 * Opens a shared library, checks the descriptor it exports, starts it, and finds its servers by
 * class and name. load() stores the handle, the descriptor and the startup value as soon as it has
 * each, so when a check throws, the destructor undoes just what was reached. The descriptor and
 * its server list are read in place in the library, so they and the functions found must not be
 * used once the LoadedModule is gone.
 */
#include "simhost/host/loader.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "simhost/host/modulefile.h"

namespace simhost {

namespace {

std::string hex(uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", value);
  return text;
}

// A null text matches nothing, not even an empty wanted text.
bool sameText(const char *text, std::string_view wanted) { return text && wanted == text; }

}  // namespace

#ifdef _WIN32
namespace {
std::string systemMessage(DWORD code) {
  char text[512] = "";
  DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                nullptr, code, 0, text, sizeof text, nullptr);
  while (length > 0 && (text[length - 1] == '\n' || text[length - 1] == '\r' ||
                        text[length - 1] == ' '))
    --length;
  if (length == 0) return "error " + std::to_string(code);
  return std::string(text, length);
}
}  // namespace

void *openLibrary(const std::string &path, std::string &error) {
  if (error = moduleFileFault(path); !error.empty()) return nullptr;
  // The length -1 makes the count include the closing NUL; a failed conversion gives 0 and leaves
  // an empty path.
  const int length = MultiByteToWideChar(CP_UTF8, 0, path.c_str(), -1, nullptr, 0);
  std::wstring wide(length > 0 ? length : 1, L'\0');
  if (length > 0) MultiByteToWideChar(CP_UTF8, 0, path.c_str(), -1, wide.data(), length);
  HMODULE library = LoadLibraryW(wide.c_str());
  if (!library) error = systemMessage(GetLastError());
  return reinterpret_cast<void *>(library);
}

const void *findSymbol(void *library, const char *name) {
  return reinterpret_cast<const void *>(GetProcAddress(static_cast<HMODULE>(library), name));
}

void closeLibrary(void *library) { FreeLibrary(static_cast<HMODULE>(library)); }
#else
void *openLibrary(const std::string &path, std::string &error) {
  if (error = moduleFileFault(path); !error.empty()) return nullptr;
  // RTLD_NOW makes an unresolved function fail here and not at its first call; RTLD_LOCAL keeps
  // the module's symbols out of the lookup for libraries loaded later.
  void *library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    const char *text = dlerror();
    error = text ? text : "unknown error";
  }
  return library;
}

const void *findSymbol(void *library, const char *name) { return dlsym(library, name); }

void closeLibrary(void *library) { dlclose(library); }
#endif

std::unique_ptr<LoadedModule> LoadedModule::load(const std::string &path) {
  // make_unique could not reach the private constructor.
  std::unique_ptr<LoadedModule> module(new LoadedModule());
  module->path_ = path;
  auto fail = [&](const std::string &what) { throw std::runtime_error(path + ": " + what); };

  std::string error;
  module->handle_ = openLibrary(path, error);
  if (!module->handle_) fail("cannot load the module: " + error);
  const auto *descriptor =
      static_cast<const ModuleDescriptor *>(findSymbol(module->handle_, MODULE_DESCRIPTOR_SYMBOL));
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

  // Set before startup runs, because the destructor reads descriptor_ whenever startupValue_ is
  // set. A null startup value counts as failure: shutdown is then skipped, but the library is
  // still closed.
  module->descriptor_ = descriptor;
  module->startupValue_ = descriptor->startup();
  if (!module->startupValue_) fail("the module's startup failed");
  return module;
}

LoadedModule::~LoadedModule() {
  // The shutdown function is code inside the library, so it has to run before the library is
  // closed.
  if (startupValue_ && descriptor_->shutdown) descriptor_->shutdown(startupValue_);
  if (handle_) closeLibrary(handle_);
}

ActivateFunc LoadedModule::findServer(std::string_view className, std::string_view name) const {
  // A record without a class name ends the list, and the first match wins among duplicates.
  for (const ServerRecord *server = descriptor_->servers; server && server->className; ++server)
    if (sameText(server->className, className) && sameText(server->name, name))
      return server->activate;
  return nullptr;
}

ServerSet LoadedModule::servers(std::string_view name) const {
  ServerSet set;
  set.handler = findServer(SERVER_CLASS_HANDLER, name);
  // These two may stay null; only a missing handler throws.
  set.interface = findServer(SERVER_CLASS_INTERFACE, name);
  set.gizmo = findServer(SERVER_CLASS_GIZMO, name);
  if (!set.handler)
    throw std::runtime_error(path_ + ": no " SERVER_CLASS_HANDLER " server named \"" +
                             std::string(name) + "\"");
  return set;
}

}  // namespace simhost
