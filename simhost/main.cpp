// simhost: the reference host as a command-line program. It loads the
// slider module from its file, reads a scene and runs a session script,
// renders a viewport, or dumps the scene's banks.
//
// Exit status: 0 success, 1 an expect failed, 2 a usage or input error.
#ifdef _WIN32
#include <windows.h>
#endif

#include <CLI/CLI.hpp>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>

#include "simhost/session/dump.h"
#include "simhost/host/renderer.h"
#include "simhost/session/script.h"
#include "simhost/session/session.h"

namespace {

constexpr int EXIT_EXPECT_FAILED = 1;
constexpr int EXIT_INPUT_ERROR = 2;

// The module beside this program.
std::string defaultModulePath() {
#ifdef _WIN32
  wchar_t name[32768];
  const DWORD length = GetModuleFileNameW(nullptr, name, sizeof name / sizeof name[0]);
  const bool known = length > 0 && length < sizeof name / sizeof name[0];
  const std::filesystem::path self = known ? std::filesystem::path(name) : "";
  const char *file = "zorvo_Sliders.dll";
#else
  std::error_code error;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) self.clear();
  const char *file = "zorvo_Sliders.so";
#endif
  const std::u8string path =
      ((self.empty() ? std::filesystem::path(".") : self.parent_path()) / file).u8string();
  return std::string(path.begin(), path.end());  // UTF-8, as the loader takes it
}

std::string readAll(std::istream &in) {
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The script in a file, or standard input for "-".
simhost::Script readScript(const std::string &file) {
  if (file == "-") return simhost::parseScript(readAll(std::cin), "-");
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error(file + ": cannot read the script");
  return simhost::parseScript(readAll(in), file);
}

struct Size {
  int width = 0, height = 0;
};

// "WxH" with both above 0; throws CLI::ValidationError.
Size parseSize(const std::string &text) {
  Size size;
  char separator = 0;
  std::istringstream in(text);
  if (!(in >> size.width >> separator >> size.height) || separator != 'x' || !in.eof() ||
      size.width <= 0 || size.height <= 0)
    throw CLI::ValidationError("--size",
                               "expected WIDTHxHEIGHT such as 800x600, found \"" + text + "\"");
  return size;
}

struct Options {
  std::string module = defaultModulePath();
  std::string scene;
  std::string script;
  std::string out;
  std::optional<double> time;
  int viewport = 0;
  std::string size;
};

int run(const Options &options) {
  simhost::Session session(options.module);
  session.loadScene(options.scene);
  session.setOutputDir(options.out.empty() ? "." : options.out);
  if (options.out.size()) std::filesystem::create_directories(options.out);
  if (options.script.empty()) return 0;
  const simhost::Script script = readScript(options.script);
  const int failures = session.run(script, std::cout, std::cerr);
  if (failures == 0) return 0;
  std::cerr << options.script << ": " << failures << (failures == 1 ? " expect" : " expects")
            << " failed\n";
  return EXIT_EXPECT_FAILED;
}

int render(const Options &options) {
  const simhost::Renderer &painter = simhost::requireRenderer("render");
  simhost::Session session(options.module);
  session.loadScene(options.scene);
  simhost::Host &host = session.host();
  if (!host.viewports().valid(options.viewport))
    throw CLI::ValidationError("--viewport", "no viewport " + std::to_string(options.viewport) +
                                                 "; there are " +
                                                 std::to_string(host.viewports().count()));
  if (!options.size.empty()) {
    const Size size = parseSize(options.size);
    host.viewports().at(options.viewport).width = size.width;
    host.viewports().at(options.viewport).height = size.height;
  }
  if (options.time) host.setTime(*options.time);
  session.redraw();
  const std::filesystem::path out(options.out);
  if (out.has_parent_path()) std::filesystem::create_directories(out.parent_path());
  painter.writeViewportPng(host, options.viewport, options.out);
  return 0;
}

int dump(const Options &options) {
  simhost::Session session(options.module);
  session.loadScene(options.scene);
  for (const auto &bank : simhost::dumpBanks(session.host())) std::cout << bank.dump(2) << "\n";
  return 0;
}

void addCommonOptions(CLI::App &command, Options &options) {
  command.add_option("SCENE", options.scene, "the scene file (JSON)")->required();
  command.add_option("--module", options.module,
                     "the module file; default: zorvo_Sliders.so beside simhost");
}

}  // namespace

int main(int argc, char **argv) {
  CLI::App app{"simhost: the reference host for the zorvo_Sliders slider bank"};
  app.require_subcommand(1);
  Options options;

  CLI::App *runCommand = app.add_subcommand("run", "run a session script on a scene");
  addCommonOptions(*runCommand, options);
  runCommand->add_option("--script", options.script, "the session script; - reads standard input");
  runCommand->add_option("--out", options.out, "where relative output files go; default: here");

  CLI::App *renderCommand = app.add_subcommand("render", "render a viewport of a scene to PNG");
  addCommonOptions(*renderCommand, options);
  renderCommand->add_option("--out", options.out, "the PNG file to write")->required();
  renderCommand->add_option("--time", options.time, "the time in seconds; default: the scene's");
  renderCommand->add_option("--viewport", options.viewport,
                            "the viewport: 0 perspective, 1 top, 2 front");
  renderCommand->add_option("--size", options.size, "the viewport's size, WIDTHxHEIGHT");

  CLI::App *dumpCommand = app.add_subcommand("dump", "print every bank of a scene as JSON");
  addCommonOptions(*dumpCommand, options);

  try {
    app.parse(argc, argv);
    if (runCommand->parsed()) return run(options);
    if (renderCommand->parsed()) return render(options);
    return dump(options);
  } catch (const CLI::Success &success) {
    return app.exit(success);
  } catch (const CLI::Error &error) {
    app.exit(error);
    return EXIT_INPUT_ERROR;
  } catch (const std::exception &error) {
    std::cerr << error.what() << "\n";
    return EXIT_INPUT_ERROR;
  }
}
