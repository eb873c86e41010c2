// Loads a module file the way the host does: LoadLibrary on Windows, dlopen
// elsewhere; read _mod_descrip, check it, call the startup function, find
// servers by class and name.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "host/api.h"
#include "simhost/host/host.h"

namespace simhost {

// The platform's own loader, as the host uses it: LoadLibrary and
// GetProcAddress on Windows (paths in UTF-8, either slash), dlopen with every
// symbol bound at once elsewhere. A file the loader must not be given (a
// FIFO, a folder, a module cut short: modulefile.h) is refused before it is.
// On failure, openLibrary gives none and sets error to what is wrong, in the
// system's words where it refused.
void *openLibrary(const std::string &path, std::string &error);
const void *findSymbol(void *library, const char *name);
void closeLibrary(void *library);

class LoadedModule {
 public:
  // Loads and starts the module; throws std::runtime_error with a clear text
  // for a missing file, one that is not a regular file or is cut short, a
  // missing descriptor, a wrong synchronisation word,
  // version or machine word, or a failing startup.
  static std::unique_ptr<LoadedModule> load(const std::string &path);
  ~LoadedModule();  // calls the shutdown function, then unloads

  const ModuleDescriptor &descriptor() const { return *descriptor_; }
  const std::string &path() const { return path_; }
  // The activation of the server of that class and name, or none.
  ActivateFunc findServer(std::string_view className, std::string_view name) const;
  // The three servers named name; throws std::runtime_error when the
  // handler server is missing.
  ServerSet servers(std::string_view name) const;

 private:
  LoadedModule() = default;
  std::string path_;
  void *handle_ = nullptr;
  const ModuleDescriptor *descriptor_ = nullptr;
  void *startupValue_ = nullptr;
};

}  // namespace simhost
