/*
 * Loads built modules through LoadedModule and checks both outcomes: servers found by exact class
 * and name, and failures reported as std::runtime_error. The failure tests pass each bad path
 * through loadError, which turns the exception into text, and then look for the path and the
 * expected fault in that text. The module paths are macros that the build must define.
 */
#include "simhost/host/loader.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace simhost {
namespace {

// The error text of a load that must fail.
std::string loadError(const std::string &path) {
  try {
    LoadedModule::load(path);
  } catch (const std::runtime_error &error) {
    return error.what();
  }
  // ADD_FAILURE records the failure without leaving the function, so a value must still be
  // returned; FAIL would need a void function.
  ADD_FAILURE() << path << " loaded";
  return "";
}

TEST(Loader, FindsServersByClassAndName) {
  auto module = LoadedModule::load(ZORVO_MODULE_PATH);
  EXPECT_EQ(module->path(), ZORVO_MODULE_PATH);
  EXPECT_NE(module->findServer(SERVER_CLASS_GIZMO, "zorvo_Sliders"), nullptr);
  // The look-up is case-sensitive, and the next line's extra "s" shows that a longer class name
  // does not match either.
  EXPECT_EQ(module->findServer(SERVER_CLASS_GIZMO, "zorvo_sliders"), nullptr);
  EXPECT_EQ(module->findServer("MasterHandlers", "zorvo_Sliders"), nullptr);

  const ServerSet servers = module->servers("zorvo_Sliders");
  EXPECT_EQ(servers.handler, module->findServer(SERVER_CLASS_HANDLER, "zorvo_Sliders"));
  EXPECT_EQ(servers.interface, module->findServer(SERVER_CLASS_INTERFACE, "zorvo_Sliders"));
  EXPECT_EQ(servers.gizmo, module->findServer(SERVER_CLASS_GIZMO, "zorvo_Sliders"));
  EXPECT_NE(servers.handler, servers.interface);
}

struct ErrorCase {
  const char *what;
  std::string path;
  std::string expected;  // a part of the error text
};

void PrintTo(const ErrorCase &c, std::ostream *out) { *out << c.what; }

class LoaderErrors : public testing::TestWithParam<ErrorCase> {};

TEST_P(LoaderErrors, NameTheFileAndTheFault) {
  const std::string error = loadError(GetParam().path);
  EXPECT_NE(error.find(GetParam().path), std::string::npos) << error;
  EXPECT_NE(error.find(GetParam().expected), std::string::npos) << error;
}

// The system's reason for a missing file; Windows words it in the user's language.
#ifdef _WIN32
const char *const MISSING_FILE = "cannot load the module: ";
#else
const char *const MISSING_FILE = "No such file";
#endif

INSTANTIATE_TEST_SUITE_P(
    Files, LoaderErrors,
    testing::Values(ErrorCase{"missing file", "/no/such/dir/zorvo_Sliders.so", MISSING_FILE},
                    ErrorCase{"no descriptor", ZORVO_NO_DESCRIPTOR_MODULE_PATH, "no _mod_descrip"},
                    ErrorCase{
                        "wrong sync word", ZORVO_BAD_SYNC_MODULE_PATH,
                        "wrong synchronisation word: expected 0x04121994, found 0x12345678"}));

TEST(Loader, AMissingHandlerServerIsAnError) {
  auto module = LoadedModule::load(ZORVO_MODULE_PATH);
  try {
    // "Sliders" is only the tail of the registered "zorvo_Sliders", so a partial name finds
    // nothing, and the handler is the server reported.
    module->servers("Sliders");
    FAIL() << "no error";
  } catch (const std::runtime_error &error) {
    EXPECT_EQ(std::string(error.what()),
              std::string(ZORVO_MODULE_PATH) + ": no MasterHandler server named \"Sliders\"");
  }
}

}  // namespace
}  // namespace simhost
