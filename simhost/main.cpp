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
#include <vector>

#include "simhost/host/allocwatch.h"
#include "simhost/host/files.h"
#include "simhost/host/renderer.h"
#include "simhost/host/usertext.h"
#include "simhost/session/commandtable.h"
#include "simhost/session/dump.h"
#include "simhost/session/script.h"
#include "simhost/session/session.h"
#ifdef ZORVO_VALIDATE
#include "simhost/validate/checks/all.h"
#include "simhost/validate/child/protocol.h"
#include "simhost/validate/command.h"
#include "simhost/validate/profile.h"
#endif
#ifdef SIMHOST_WITH_VIEW
#include "simhost/view/view.h"
#endif

namespace {

constexpr int EXIT_EXPECT_FAILED = 1;
constexpr int EXIT_INPUT_ERROR = 2;

// The module's file, named after its servers.
std::string moduleFileName() {
#ifdef _WIN32
  return std::string(simhost::MODULE_SERVER_NAME) + ".dll";
#else
  return std::string(simhost::MODULE_SERVER_NAME) + ".so";
#endif
}

// The module beside this program.
std::string defaultModulePath() {
#ifdef _WIN32
  wchar_t name[32768];
  const DWORD length = GetModuleFileNameW(nullptr, name, sizeof name / sizeof name[0]);
  const bool known = length > 0 && length < sizeof name / sizeof name[0];
  const std::filesystem::path self = known ? std::filesystem::path(name) : "";
#else
  std::error_code error;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) self.clear();
#endif
  const std::u8string path =
      ((self.empty() ? std::filesystem::path(".") : self.parent_path()) / moduleFileName()).u8string();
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

// A value the user gave an option, refused with the option's name and value:
// "--time nan: expected a number such as 1.5".
[[noreturn]] void refuse(const std::string &option, const std::string &value,
                         const std::string &why) {
  throw std::runtime_error(option + " " + simhost::shortText(value) + ": " + why);
}

double numberOption(const std::string &option, const std::string &value) {
  if (const std::optional<double> number = simhost::parseNumber(value)) return *number;
  refuse(option, value, "expected a number such as 1.5");
}

int integerOption(const std::string &option, const std::string &value) {
  if (const std::optional<int> number = simhost::parseInteger(value)) return *number;
  refuse(option, value, "expected a whole number");
}

int positiveOption(const std::string &option, const std::string &value) {
  const int number = integerOption(option, value);
  if (number < 1) refuse(option, value, "expected a whole number from 1 on");
  return number;
}

using Size = simhost::PixelSize;

// "WxH", both from 1 to the largest picture side.
Size parseSize(const std::string &text) {
  const std::optional<simhost::PixelSize> size = simhost::parseSize(text);
  if (!size) refuse("--size", text, "expected WIDTHxHEIGHT such as 800x600");
  const std::string largest = std::to_string(simhost::MAX_PICTURE_SIDE);
  if (size->width > simhost::MAX_PICTURE_SIDE || size->height > simhost::MAX_PICTURE_SIDE)
    refuse("--size", text, "too big, at most " + largest + "x" + largest);
  return *size;
}

// Makes the folder an output option names, or the one its file goes in.
void makeOutputFolder(const std::string &option, const std::string &value,
                      const std::filesystem::path &folder) {
  try {
    simhost::makeFolder(folder);
  } catch (const std::runtime_error &error) {
    refuse(option, value, error.what());
  }
}

struct Options {
  std::string module = defaultModulePath();
  std::string scene;
  std::string script;
  std::string out;
  std::optional<std::string> time;
  std::string viewport = "0";
  std::optional<std::string> size;
  // What the host lacks or fails at during a run.
  std::vector<std::string> without;
  bool failPanel = false;
  std::optional<std::string> failControl;
  std::optional<std::string> failAlloc;
};

std::string quotedList(const std::vector<std::string> &names) {
  std::string list;
  for (const std::string &name : names) list += (list.empty() ? "\"" : ", \"") + name + "\"";
  return list;
}

// Makes the host lack the services named and fail where asked, before the
// module's servers are activated; the module's allocations are counted
// from here on.
void limitHost(simhost::Host &host, const Options &options) {
  for (const std::string &name : options.without) {
    if (!host.offers(name))
      throw CLI::ValidationError("--without", "the host has no service " +
                                                  simhost::quoteText(name) + "; it offers " +
                                                  quotedList(host.serviceNames()));
    host.setServiceMissing(name);
  }
  host.panels().failCreate(options.failPanel);
  if (options.failControl)
    host.panels().failControlAt(positiveOption("--fail-control", *options.failControl));
  if (options.failAlloc) {
    simhost::adoptNewObjects();
    simhost::failModuleAllocationAt(positiveOption("--fail-alloc", *options.failAlloc), false);
    simhost::watchModuleAllocations(true);
  }
}

// The script's expects that failed.
int runScript(simhost::Session &session, const Options &options) {
  session.loadScene(options.scene);
  session.setOutputDir(options.out.empty() ? "." : options.out);
  // The form of every line of the script is checked before its output folder is made.
  std::optional<simhost::Script> script;
  if (!options.script.empty()) script = readScript(options.script);
  if (options.out.size()) makeOutputFolder("--out", options.out, options.out);
  if (!script) return 0;
  return session.run(*script, std::cout, std::cerr);
}

int run(const Options &options) {
  if (options.failControl) positiveOption("--fail-control", *options.failControl);
  if (options.failAlloc) positiveOption("--fail-alloc", *options.failAlloc);
  if (options.failAlloc && !simhost::allocWatchAvailable())
    throw CLI::ValidationError("--fail-alloc",
                               "this build cannot watch the module's heap (that needs "
                               "Linux's C library or Windows, and no AddressSanitizer); use "
                               "the default build");
  simhost::markObjectsBefore();
  simhost::Session session(options.module,
                           [&options](simhost::Host &host) { limitHost(host, options); });
  // The session ends as the host exits, also after an error: every bank
  // hears "Quit" before the instances are destroyed.
  int failures = 0;
  try {
    failures = runScript(session, options);
  } catch (...) {
    session.host().quit();
    throw;
  }
  session.host().quit();
  if (failures == 0) return 0;
  std::cerr << options.script << ": " << failures << (failures == 1 ? " expect" : " expects")
            << " failed\n";
  return EXIT_EXPECT_FAILED;
}

int render(const Options &options) {
  const simhost::Renderer &painter = simhost::requireRenderer("render");
  // Every option is checked before anything is read or written.
  const int view = integerOption("--viewport", options.viewport);
  const Size size = options.size ? parseSize(*options.size) : Size{};
  const double time = options.time ? numberOption("--time", *options.time) : 0;
  simhost::Session session(options.module);
  session.loadScene(options.scene);
  simhost::Host &host = session.host();
  if (!host.viewports().valid(view))
    refuse("--viewport", options.viewport,
           "no such viewport; there are " + std::to_string(host.viewports().count()));
  if (options.size) {
    host.viewports().at(view).width = size.width;
    host.viewports().at(view).height = size.height;
  }
  if (options.time) host.setTime(time);
  session.redraw();
  const std::filesystem::path out(options.out);
  simhost::refuseFolderTarget(out);  // before its folder is made
  if (out.has_parent_path()) makeOutputFolder("--out", options.out, out.parent_path());
  painter.writeViewportPng(host, view, options.out);
  return 0;
}

#ifdef SIMHOST_WITH_VIEW
int view(const Options &options) {
  const Size size = options.size ? parseSize(*options.size) : Size{1280, 720};
  simhost::view::runView(options.module, options.scene, size.width, size.height);
  return 0;
}
#endif

int dump(const Options &options) {
  simhost::Session session(options.module);
  session.loadScene(options.scene);
  for (const auto &bank : simhost::dumpBanks(session.host())) std::cout << bank.dump(2) << "\n";
  return 0;
}

// An option given an empty value is refused by its name, as leaving an
// option out is the way not to give it. Given or not is the parser's count.
void refuseEmptyValues(const CLI::App &app) {
  for (const CLI::App *command : app.get_subcommands())
    for (const CLI::Option *option : command->get_options()) {
      if (option->count() == 0 || option->get_type_size_min() == 0) continue;  // absent, or a flag
      for (const std::string &value : option->results())
        if (value.empty())
          refuse(option->get_name(), "\"\"",
                 option->nonpositional() ? "an empty value; give one or leave the option out"
                                         : "an empty value");
    }
}

void addCommonOptions(CLI::App &command, Options &options) {
  command.add_option("SCENE", options.scene, "the scene file (JSON)")->required();
  command.add_option("--module", options.module,
                     "the module file; default: " + moduleFileName() + " beside simhost");
}

}  // namespace

int main(int argc, char **argv) {
#ifdef ZORVO_VALIDATE
  // The validator starts this program again for each of its checks.
  if (simhost::validate::isCheckChild(argc, argv))
    return simhost::validate::checkChildMain(argc, argv, simhost::validate::allChecks(),
                                             simhost::validate::slidersProfile());
#endif
  CLI::App app{std::string("simhost: the reference host for the ") + simhost::MODULE_SERVER_NAME +
               " slider bank"};
  // Paths such as /work/scene.json are arguments, not "/option" switches, on
  // every platform (CLI11 takes the latter on Windows unless told not to).
  app.allow_windows_style_options(false);
  app.require_subcommand(1);
  Options options;

  CLI::App *runCommand = app.add_subcommand("run", "run a session script on a scene");
  addCommonOptions(*runCommand, options);
  runCommand->add_option("--script", options.script, "the session script; - reads standard input");
  runCommand->add_option("--out", options.out, "where relative output files go; default: here");
  runCommand->add_option("--without", options.without,
                         "a service the host lacks, by its exact name; repeatable");
  runCommand->add_flag("--fail-panel", options.failPanel, "panel creation yields none");
  runCommand->add_option("--fail-control", options.failControl,
                         "the Nth control creation on every panel fails (1 = the first)");
  runCommand->add_option("--fail-alloc", options.failAlloc,
                         "the Nth heap allocation the module asks for fails (1 = the first)");
  runCommand->footer("Script commands, one a line:\n" + simhost::commandHelp());

  CLI::App *renderCommand = app.add_subcommand("render", "render a viewport of a scene to PNG");
  addCommonOptions(*renderCommand, options);
  renderCommand->add_option("--out", options.out, "the PNG file to write")->required();
  renderCommand->add_option("--time", options.time,
                            "the time in seconds, sent to the banks as a time event; without "
                            "it none is sent: the banks as the load left them");
  renderCommand->add_option("--viewport", options.viewport,
                            "the viewport: 0 perspective, 1 top, 2 front");
  renderCommand->add_option("--size", options.size, "the viewport's size, WIDTHxHEIGHT");

  CLI::App *dumpCommand = app.add_subcommand("dump", "print every bank of a scene as JSON");
  addCommonOptions(*dumpCommand, options);

#ifdef ZORVO_VALIDATE
  simhost::validate::Options validateOptions;
  CLI::App *validateCommand = simhost::validate::addValidateCommand(app, validateOptions);
#endif
#ifdef SIMHOST_WITH_VIEW
  CLI::App *viewCommand =
      app.add_subcommand("view", "open a window on a scene and work it with the mouse");
  addCommonOptions(*viewCommand, options);
  viewCommand->add_option("--size", options.size, "the window's size, WIDTHxHEIGHT (1280x720)");
#endif

  try {
    app.parse(argc, argv);
    refuseEmptyValues(app);
    options.module = simhost::fileArgument(options.module);  // a file, never a library search
#ifdef ZORVO_VALIDATE
    if (validateCommand->parsed()) return simhost::validate::runValidate(validateOptions);
#endif
    if (runCommand->parsed()) return run(options);
    if (renderCommand->parsed()) return render(options);
#ifdef SIMHOST_WITH_VIEW
    if (viewCommand->parsed()) return view(options);
#endif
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
