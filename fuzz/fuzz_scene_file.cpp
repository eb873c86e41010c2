// Arbitrary bytes as a scene file. Loading may refuse them with
// std::runtime_error, but nothing else may escape and nothing may crash.
// A scene that loads must save to a text that loads and saves to itself.
#include <stdexcept>
#include <string>
#include <string_view>

#include "fuzz/harness.h"
#include "simhost/host/scenefile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size) {
  simhost::Host &host = fuzzing::moduleHost();
  try {
    simhost::loadScene(host, std::string_view(reinterpret_cast<const char *>(data), size));
  } catch (const std::runtime_error &) {
    return 0;
  }
  const std::string saved = simhost::saveScene(host);
  simhost::loadScene(host, saved);
  if (simhost::saveScene(host) != saved) fuzzing::check("a saved scene loads differently");
  return 0;
}
