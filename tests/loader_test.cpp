#include "simhost/host/loader.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <string>

#include "ownfolder.h"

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

// The first bytes of a file, as an interrupted copy leaves it.
std::string headOf(const std::string &path, std::size_t size) {
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return bytes.substr(0, size);
}

// A PE file's headers whose one section, 4096 bytes stored from byte 512,
// lies past the end of the 512 bytes there are.
std::string cutShortPe() {
  std::string bytes(512, '\0');
  auto put = [&](std::size_t at, std::uint32_t value, std::size_t size) {
    std::memcpy(&bytes[at], &value, size);
  };
  bytes[0] = 'M';
  bytes[1] = 'Z';
  put(0x3c, 0x40, 4);
  std::memcpy(&bytes[0x40], "PE\0\0", 4);
  put(0x44 + 2, 1, 2);      // one section
  put(0x44 + 16, 0xe0, 2);  // the optional header's size
  put(0x58, 0x10b, 2);      // PE32
  put(0x58 + 92, 16, 4);    // data directories
  const std::size_t section = 0x58 + 0xe0;
  put(section + 8, 0x1000, 4);   // its size in the image
  put(section + 12, 0x1000, 4);  // its address
  put(section + 16, 0x1000, 4);  // its bytes in the file
  put(section + 20, 0x200, 4);   // from byte 512
  return bytes;
}

// What a cut in the module's own format lacks.
#ifdef _WIN32
const char *const CUT_PART = "its section ";
const char *const HEADER_PART = "its PE header needs 64";
#else
const char *const CUT_PART = "its loadable segment ";
const char *const HEADER_PART = "its ELF header needs ";
#endif

// What the loader must not be given is refused before it is, by what is wrong.
TEST(Loader, RefusesFilesTheSystemLoaderMustNotBeGiven) {
  const OwnFolder own("loader_test");
  const std::string module = headOf(ZORVO_MODULE_PATH, std::string::npos);
  struct Case {
    const char *what;
    const char *name;
    std::function<void(const std::filesystem::path &)> make;
    std::string expected;
  } cases[] = {
      {"the module cut short", "cut.so",
       [&](const std::filesystem::path &p) {
         std::ofstream(p, std::ios::binary) << module.substr(0, 4096);
       },
       std::string("cannot load the module: the file is cut short: it has 4096 bytes, and ") +
           CUT_PART},
      {"the module cut within its header", "header.so",
       [&](const std::filesystem::path &p) {
         std::ofstream(p, std::ios::binary) << module.substr(0, 40);
       },
       std::string("cannot load the module: the file is cut short: it has 40 bytes, and ") +
           HEADER_PART},
      {"a DLL cut short", "cut.dll",
       [](const std::filesystem::path &p) { std::ofstream(p, std::ios::binary) << cutShortPe(); },
       "cannot load the module: the file is cut short: it has 512 bytes, and its section 0 needs "
       "4608"},
      {"a folder", "folder.so",
       [](const std::filesystem::path &p) { std::filesystem::create_directory(p); },
       "cannot load the module: a folder, not a module file"},
#ifndef _WIN32
      {"a FIFO", "fifo.so", [](const std::filesystem::path &p) { mkfifo(p.c_str(), 0600); },
       "cannot load the module: a FIFO, not a module file"},
#endif
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const std::filesystem::path path = own.path() / c.name;
    c.make(path);
    const std::string text = path.string();
    EXPECT_EQ(loadError(text).rfind(text + ": " + c.expected, 0), 0u) << loadError(text);
  }
}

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
