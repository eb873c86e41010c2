// The module validator's program run on the real module and on modules that
// break one rule each (the runner itself: validate_runner_test.cpp).
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ownfolder.h"
#include "simhost/host/allocwatch.h"
#include "simhost/validate/checks/all.h"
#include "simhost/validate/profile.h"
#include "simhost/validate/runner.h"

namespace {

using simhost::validate::Check;
using simhost::validate::CheckContext;
using simhost::validate::Options;
using simhost::validate::Status;

struct ValidateRun {
  int exitStatus = -1;
  nlohmann::json report;
};

// Runs `simhost validate MODULE --json ARGS` and reads its report; shell
// comes first on the command line (a folder to change to, variables), and
// standard error goes to the file errors.
ValidateRun validateWith(const std::string &module, const std::string &args,
                         const std::string &shell, const std::string &errors) {
  const std::string emulator = ZORVO_EMULATOR;
  const std::string command = shell + (emulator.empty() ? "" : emulator + " ") +
                              std::string(ZORVO_SIMHOST_PATH) + " validate '" + module +
                              "' --json " + args + " 2>'" + errors + "'";
  ValidateRun run;
  FILE *pipe = popen(command.c_str(), "r");
  if (!pipe) return run;
  std::string text;
  char buffer[4096];
  while (std::size_t got = std::fread(buffer, 1, sizeof buffer, pipe)) text.append(buffer, got);
  const int status = pclose(pipe);
  run.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.report = nlohmann::json::parse(text, nullptr, false);
  return run;
}

// The same, with TMPDIR a folder of the test's own, removed afterwards: the
// result files of a failing check go there.
ValidateRun validate(const std::string &module, const std::string &args) {
  const OwnFolder own("validate_test");
  return validateWith(module, args, "TMPDIR='" + own.path().string() + "' ", "/dev/null");
}

const nlohmann::json *checkNamed(const ValidateRun &run, const std::string &name) {
  if (!run.report.is_object()) return nullptr;
  for (const auto &check : run.report["checks"])
    if (check["name"] == name) return &check;
  return nullptr;
}

Options options() {
  Options o;
  o.module = "unused";
  return o;
}

TEST(ValidateProgram, PassesTheRealModule) {
  const ValidateRun run = validate(ZORVO_MODULE_PATH, "--seed 7 --steps 400 --strictness 2");
  ASSERT_TRUE(run.report.is_object());
  EXPECT_EQ(run.exitStatus, 0) << run.report.dump(2);
  EXPECT_EQ(run.report["passed"], true);
  for (const char *name : {"loading", "version-gate", "missing-services", "lifecycle",
                           "allocation-failure", "round-trip", "damaged-blocks", "options",
                           "saved-state", "fuzz", "timing"})
    EXPECT_NE(checkNamed(run, name), nullptr) << name;
}

// How often each of the fuzz's checks judged something, from its note
// "checks reached: NAME N, NAME N, ...".
std::map<std::string, long> reachedChecks(const nlohmann::json &fuzz) {
  std::map<std::string, long> reached;
  const std::string prefix = "checks reached: ";
  for (const auto &note : fuzz["notes"]) {
    const std::string text = note.get<std::string>();
    if (text.rfind(prefix, 0) != 0) continue;
    std::istringstream list(text.substr(prefix.size()));
    for (std::string entry; std::getline(list, entry, ',');) {
      const std::size_t space = entry.find_last_of(' ');
      const std::size_t start = entry.find_first_not_of(' ');
      reached[entry.substr(start, space - start)] = std::stol(entry.substr(space + 1));
    }
  }
  return reached;
}

// The suite's fuzz run on the real module reaches every check the fuzz
// makes, the list-row texts and the adds past the limit among them, with a
// fixed seed in a few seconds.
TEST(ValidateProgram, TheFuzzOfTheSuiteReachesEveryCheck) {
  const ValidateRun run =
      validate(ZORVO_MODULE_PATH, "--seed 20261216 --steps 800 --only '^fuzz$'");
  const nlohmann::json *fuzz = checkNamed(run, "fuzz");
  ASSERT_NE(fuzz, nullptr) << run.report.dump(2);
  EXPECT_EQ((*fuzz)["status"], "passed") << (*fuzz)["detail"];
  const std::map<std::string, long> reached = reachedChecks(*fuzz);
  for (const char *check : {"list row texts",
                            "adds past the limit",
                            "collapsed draws",
                            "knob positions",
                            "key marks",
                            "handles inside their icons",
                            "key-button presses",
                            "key-button steps to a key",
                            "own items",
                            "channels held once",
                            "time events compared",
                            "pose-tool gestures",
                            "pose copies",
                            "tweened keys",
                            "pasted keys",
                            "typed values",
                            "value texts",
                            "time events with a slider bound again",
                            "worked-out knob values",
                            "worked-out pose-key values",
                            "worked-out tween values",
                            "worked-out pasted values",
                            "worked-out typed values"}) {
    const auto found = reached.find(check);
    ASSERT_NE(found, reached.end()) << check << " in " << (*fuzz)["notes"].dump();
    EXPECT_GT(found->second, 0) << check;
  }
}

// A module that is the real one with one rule broken, and what the
// validator must say of it.
struct BrokenModule {
  const char *module;
  const char *failing;  // the check that must fail
  const char *says;     // in its detail
  const char *passing;  // checks that must still pass
  int steps;            // of the fuzz
  long seed = 1;
};

const BrokenModule BROKEN_MODULES[] = {
    {ZORVO_FILLS_WHEN_MISSING_MODULE_PATH, "missing-services", "filled the host's records",
     "loading|version-gate|lifecycle|round-trip", 50},
    {ZORVO_LEAKS_PATH_NAME_MODULE_PATH, "lifecycle", "leak",
     "loading|version-gate|missing-services|round-trip|options|saved-state", 50},
    {ZORVO_DRAWS_NAN_MODULE_PATH, "fuzz", "coordinate nan",
     "loading|version-gate|missing-services|lifecycle|options|saved-state", 50},
    {ZORVO_MISREADS_VERSION1_MODULE_PATH, "round-trip", "a version-1 block, loaded and saved,",
     "loading|lifecycle|fuzz|options|saved-state", 50},
    {ZORVO_OVERRUNS_ROW_TEXT_MODULE_PATH, "fuzz", "is not terminated within its 256 bytes",
     "loading|lifecycle|round-trip|options|saved-state", 400},
    {ZORVO_KEYS_ON_TIME_MODULE_PATH, "fuzz", "this action changed the keys",
     "loading|lifecycle|round-trip|options|saved-state", 400},
    {ZORVO_DRAGS_OUT_OF_RANGE_MODULE_PATH, "fuzz", "outside the range of every slider",
     "loading|lifecycle|round-trip|options|saved-state", 400},
    // What is drawn says what is true.
    {ZORVO_DRAWS_ROWS_COLLAPSED_MODULE_PATH, "fuzz", "a collapsed bank drew below its title strip",
     "loading|lifecycle|round-trip|options|saved-state", 400},
    {ZORVO_DRAWS_KNOB_MIRRORED_MODULE_PATH, "fuzz", "puts it at x",
     "loading|lifecycle|round-trip|options|saved-state", 400},
    {ZORVO_MARKS_FIRST_CHANNEL_MODULE_PATH, "fuzz", "calls for",
     "loading|lifecycle|round-trip|options|saved-state", 1000},
    {ZORVO_SWAPS_KEY_HANDLES_MODULE_PATH, "fuzz", "outside the icon drawn for it",
     "loading|lifecycle|round-trip|options|saved-state", 400},
    // Key buttons only move time; the failure names the button the press took.
    {ZORVO_KEYS_ON_KEY_BUTTON_MODULE_PATH, "fuzz", "key button only moves the time",
     "loading|lifecycle|round-trip|options|saved-state", 400},
    {ZORVO_KEY_BUTTONS_GO_NOWHERE_MODULE_PATH, "fuzz", "ran no \"GoToFrame\"",
     "loading|lifecycle|round-trip|options|saved-state", 400},
    // A time event changes no stored state.
    {ZORVO_TIME_DROPS_CUSTOM_LABEL_MODULE_PATH, "fuzz", "the time event changed what instance",
     "loading|lifecycle|round-trip|options|saved-state", 400},
    // Options set their own bit.
    {ZORVO_RANGE_SETS_AUTOKEY_MODULE_PATH, "options", "its own bit 0x2 alone calls for",
     "loading|lifecycle|round-trip|saved-state|fuzz", 400},
    // The limit is the limit.
    {ZORVO_ADDS_PAST_LIMIT_MODULE_PATH, "fuzz", "written past its last slot",
     "loading|lifecycle|round-trip|options|saved-state", 400},
    // Sliders keep to their own items.
    {ZORVO_BINDS_OTHER_ITEM_MODULE_PATH, "fuzz", "but holds channel",
     "loading|lifecycle|round-trip|options|saved-state", 400},
    {ZORVO_LOADS_ONTO_HELD_CHANNEL_MODULE_PATH, "fuzz", "both hold channel",
     "loading|lifecycle|round-trip|options|saved-state", 400},
    // What is saved is what was set.
    {ZORVO_SAVES_WHITE_TITLE_MODULE_PATH, "saved-state", "the title colour is not",
     "loading|lifecycle|round-trip|options|fuzz", 400},
    // The pose tools key only what they may: the failure names the tool.
    {ZORVO_TWEENS_ONE_SIDED_MODULE_PATH, "fuzz",
     "the tween knob of instance 0 keyed channel \"Head/Scale.X\", which has no key after",
     "loading|lifecycle|round-trip|options|saved-state", 400},
    {ZORVO_PASTES_UNCLAMPED_MODULE_PATH, "fuzz",
     "the paste-pose button of instance 3 keyed -4.25575 at 1.76667, outside the range",
     "loading|lifecycle|round-trip|options|saved-state", 400},
    {ZORVO_COPIES_A_KEY_MODULE_PATH, "fuzz",
     "the copy-pose button of instance 3 changed the keys of channel \":cc_:_Zc0_ZZ/Position.X\" "
     "(7 keys before, 8 after); a copy changes no envelope",
     "loading|lifecycle|round-trip|options|saved-state", 400},
    {ZORVO_PASTES_EVERY_SLIDER_MODULE_PATH, "fuzz",
     "the paste-pose button of instance 3 keyed channel \"Renamed/Rotation.B\", whose names no "
     "copy remembered",
     "loading|lifecycle|round-trip|options|saved-state", 400},
    {ZORVO_TWEENS_OFF_TIME_MODULE_PATH, "fuzz",
     "the tween knob of instance 0 wrote a key of channel \"Head/Position.X\" at 1.8; it keys "
     "only at the time 1.7666666666666666",
     "loading|lifecycle|round-trip|options|saved-state", 400},
    {ZORVO_TWEENS_UNCLAMPED_MODULE_PATH, "fuzz",
     "the tween knob of instance 0 keyed 5.79239 at 1.76667, outside the range",
     "loading|lifecycle|round-trip|options|saved-state", 400},
    {ZORVO_TYPES_VALUE_UNCLAMPED_MODULE_PATH, "fuzz",
     "typing 741.983 into \"Value\" keyed 741.983 at 1.9, outside the range",
     "loading|lifecycle|round-trip|options|saved-state", 400},
    // The pose tools' option, handles and bit.
    {ZORVO_POSE_TOOLS_SETS_KEY_MARKS_MODULE_PATH, "options",
     "choosing item 0 of \"Pose Tools\" (step 8): turned the flags from 0x302 to 0x202; its own "
     "bit 0x400 alone calls for 0x302",
     "loading|lifecycle|round-trip|saved-state|fuzz", 400},
    {ZORVO_SWAPS_COPY_PASTE_HANDLES_MODULE_PATH, "fuzz",
     "the copy-pose button (handle 196) lies at 38, 31, outside the icon drawn for it",
     "loading|lifecycle|round-trip|options|saved-state", 400},
    {ZORVO_SAVES_WITHOUT_POSE_TOOLS_MODULE_PATH, "saved-state",
     "the option bits are 0x101; set 0x501", "loading|lifecycle|round-trip|options|fuzz", 400},
    // What is keyed and shown is the value the validator works out; the
    // failure says how it did.
    {ZORVO_DRAGS_OVER_PANEL_WIDTH_MODULE_PATH, "fuzz",
     "the knob of slider 32 of instance 1 keyed 0.305877685546875 on channel "
     "\"Renamed/Position.Y\" at 0.20000000000000001; a drag of 78 pixels (78 at the first step) "
     "from its value there along the drawn 0.1-pixel track of the range 0 .. 1, held in it "
     "unless unclamped, gives 8579.9999999962747 there",
     "loading|lifecycle|round-trip|options|saved-state", 540, 20261216},
    {ZORVO_TWEENS_OVER_HALF_TRACK_MODULE_PATH, "fuzz",
     "the tween knob of instance 4 keyed 107.7539403114688 on channel \"Renamed/Position.Z\" at "
     "1.4666666666666666; the fraction 1.21196 (a drag of 131 pixels along the drawn 184-pixel "
     "track) of the way from -431.016 to 0, held in 0 .. 1 unless unclamped, gives "
     "91.356601568419137 there",
     "loading|lifecycle|round-trip|options|saved-state", 562, 20261216},
    {ZORVO_PASTES_AS_FLOAT_MODULE_PATH, "fuzz",
     "/Rotation.P\" at 2.3333333333333335; the copy's 0.10000000000000001 for its names, held in "
     "-6.28319 .. 6.28319 unless unclamped, gives 0.10000000000000001 there",
     "loading|lifecycle|round-trip|options|saved-state", 439, 20261216},
    {ZORVO_TYPES_VALUE_WHOLE_MODULE_PATH, "fuzz",
     "typing 301.519 into \"Value\" keyed 301 on channel \"Renamed/Position.X\" at "
     "-0.40000000000000002; the number converted from its display unit (1 shown per stored "
     "unit), held in 0 .. -69.7457 unless unclamped, gives 301.51862680589147 there",
     "loading|lifecycle|round-trip|options|saved-state", 96, 20261216},
    {ZORVO_KEYS_POSE_HELD_MODULE_PATH, "fuzz",
     "the pose-key button of instance 1 keyed 1 on channel \"Renamed/Scale.Z\" at "
     "1.0666666666666667; its value there, 0.26538585455333463, held in 0 .. 1 unless "
     "unclamped, gives 0.26538585455333463 there",
     "loading|lifecycle|round-trip|options|saved-state", 64, 20261216},
    {ZORVO_DRAWS_RADIANS_MODULE_PATH, "fuzz",
     "instance 3, viewport 2: slider 12 shows the value text \"4.10\\xb0\", but its value "
     "4.1000000000000005 with the flags 0x4 reads \"234.91\\xb0\"",
     "loading|lifecycle|round-trip|options|saved-state", 201, 20261216},
    {ZORVO_TIME_REBIND_RECOLORS_MODULE_PATH, "fuzz",
     "after \"time 2.733333\": the time event changed what instance 3 stores: slider 1's colour "
     "changed",
     "loading|lifecycle|round-trip|options|saved-state", 452, 20261216},
};

class FailsWithTheRightCheck : public ::testing::TestWithParam<BrokenModule> {};

// Each broken module fails the check of the rule it breaks, and only the
// checks that see that rule.
TEST_P(FailsWithTheRightCheck, AndPassesTheOthers) {
  const BrokenModule &c = GetParam();
  SCOPED_TRACE(c.module);
  const ValidateRun run = validate(
      c.module, "--seed " + std::to_string(c.seed) + " --steps " + std::to_string(c.steps) +
                    " --strictness 1 --only '^(" + c.failing + "|" + c.passing + ")$'");
  ASSERT_TRUE(run.report.is_object());
  EXPECT_EQ(run.exitStatus, 1);
  for (const auto &check : run.report["checks"]) {
    const std::string name = check["name"];
    const std::string detail = check["detail"];
    if (name == c.failing) {
      EXPECT_EQ(check["status"], "failed") << name;
      EXPECT_NE(detail.find(c.says), std::string::npos) << detail;
      // The checks that count steps name the step that failed, to replay it.
      const std::string stepped = "fuzz|options|saved-state|round-trip";
      if (stepped.find(name) != std::string::npos) {
        EXPECT_GE(check["step"].get<long>(), 0) << name;
      }
    } else {
      EXPECT_EQ(check["status"], "passed") << name << ": " << detail;
    }
  }
}

// Each case is named by its module's file.
INSTANTIATE_TEST_SUITE_P(ValidateProgram, FailsWithTheRightCheck,
                         ::testing::ValuesIn(BROKEN_MODULES),
                         [](const ::testing::TestParamInfo<BrokenModule> &info) {
                           return std::filesystem::path(info.param.module).stem().string();
                         });

// The lifecycle check finds a path name lost on destroy whatever the seed.
TEST(ValidateChecks, LifecycleCatchesALeakOnEverySeed) {
  std::vector<Check> checks = simhost::validate::allChecks();
  const auto lifecycle = std::find_if(checks.begin(), checks.end(),
                                      [](const Check &c) { return c.name == "lifecycle"; });
  ASSERT_NE(lifecycle, checks.end());
  Options o = options();
  o.module = ZORVO_LEAKS_PATH_NAME_MODULE_PATH;
  o.strictness = 1;
  for (uint64_t seed = 1; seed <= 40; ++seed) {
    o.seed = seed;
    const auto report =
        simhost::validate::runIsolated(*lifecycle, o, simhost::validate::slidersProfile());
    EXPECT_EQ(report.outcome.status, Status::Failed) << "seed " << seed;
    EXPECT_NE(report.outcome.detail.find("leak"), std::string::npos)
        << "seed " << seed << ": " << report.outcome.detail;
  }
}

TEST(ValidateProgram, AFailingSeededCheckNamesTheSeedAndTheStep) {
  const ValidateRun run =
      validate(ZORVO_DRAWS_NAN_MODULE_PATH, "--seed 99 --steps 20 --only '^fuzz$'");
  const nlohmann::json *fuzz = checkNamed(run, "fuzz");
  ASSERT_NE(fuzz, nullptr);
  EXPECT_EQ((*fuzz)["seed"], 99);
  EXPECT_EQ((*fuzz)["step"], 0);
  EXPECT_NE((*fuzz)["reproduce"].get<std::string>().find("--seed 99"), std::string::npos);
}

// What stands in the folders "here" and "tmp" of folder: each file and each
// empty folder, by its path from folder; the validator's temporary folder
// is written "*".
std::vector<std::string> leaves(const std::filesystem::path &folder) {
  std::vector<std::string> found;
  for (const char *under : {"here", "tmp"})
    for (const auto &entry : std::filesystem::recursive_directory_iterator(folder / under)) {
      if (entry.is_directory() && !std::filesystem::is_empty(entry.path())) continue;
      std::string path = std::filesystem::relative(entry.path(), folder).generic_string();
      const std::string temporary = "tmp/simhost-validate-XXXXXX";
      if (path.starts_with("tmp/simhost-validate-") && path.size() >= temporary.size())
        path = "tmp/*" + path.substr(temporary.size());
      found.push_back(path);
    }
  std::sort(found.begin(), found.end());
  return found;
}

std::string readText(const std::filesystem::path &path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The checks write their result files into --out, made when missing, or
// into a temporary folder, never into the current folder. Each run starts
// in a folder "here" that holds a file of the user's, with TMPDIR "tmp"
// beside it, both in the test's own folder.
TEST(ValidateProgram, WritesResultFilesOnlyIntoTheOutFolder) {
  namespace fs = std::filesystem;
  const std::string blocks = "validate-round-trip-seed1-";
  struct Case {
    const char *what;
    const char *module;
    std::string args;
    int exitStatus;
    std::vector<std::string> leaves;  // sorted
  } cases[] = {
      {"a failure without --out: its files in a temporary folder that stays",
       ZORVO_MISREADS_VERSION1_MODULE_PATH,
       "",
       1,
       {"here/taken", "tmp/*/" + blocks + "first.txt", "tmp/*/" + blocks + "second.txt"}},
      {"every check passing without --out: the temporary folder is gone",
       ZORVO_MODULE_PATH,
       "",
       0,
       {"here/taken"}},
      {"--out, made with its parents",
       ZORVO_MISREADS_VERSION1_MODULE_PATH,
       "--out results/blocks",
       1,
       {"here/results/blocks/" + blocks + "first.txt",
        "here/results/blocks/" + blocks + "second.txt", "here/taken"}},
      {"--out naming a file",
       ZORVO_MISREADS_VERSION1_MODULE_PATH,
       "--out taken",
       2,
       {"here/taken"}},
  };
  const OwnFolder own("validate_test");
  const fs::path &folder = own.path();
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto &entry : fs::directory_iterator(folder)) fs::remove_all(entry.path());
    fs::create_directories(folder / "here");
    fs::create_directories(folder / "tmp");
    std::ofstream(folder / "here" / "taken") << "mine";
    const ValidateRun run = validateWith(
        c.module, "--strictness 1 --only '^round-trip$' " + c.args,
        "cd '" + (folder / "here").string() + "' && TMPDIR='" + (folder / "tmp").string() + "' ",
        (folder / "errors").string());
    EXPECT_EQ(run.exitStatus, c.exitStatus);
    EXPECT_EQ(leaves(folder), c.leaves);
    EXPECT_EQ(readText(folder / "here" / "taken"), "mine");
    if (c.exitStatus == 2) {
      EXPECT_EQ(readText(folder / "errors"), "--out taken: exists and is not a folder\n");
      continue;
    }
    const nlohmann::json *roundTrip = checkNamed(run, "round-trip");
    ASSERT_NE(roundTrip, nullptr);
    // The report names where the files are.
    const std::string notes = (*roundTrip)["notes"].dump();
    for (const std::string &leaf : c.leaves) {
      if (leaf.find(blocks) != std::string::npos) {
        EXPECT_NE(notes.find(fs::path(leaf).filename().string()), std::string::npos) << notes;
      }
    }
  }
}

// A run stopped by SIGINT or SIGTERM removes its empty temporary folder and
// ends by that signal.
TEST(ValidateProgram, AnInterruptedRunLeavesNoTemporaryFolder) {
  namespace fs = std::filesystem;
  for (const int signal : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(signal);
    const OwnFolder own("validate_test");
    std::string tmp = "TMPDIR=" + own.path().string();
    std::vector<std::string> words;
    for (std::istringstream emulator(ZORVO_EMULATOR); emulator;)
      if (std::string word; emulator >> word) words.push_back(word);
    for (const char *word : {ZORVO_SIMHOST_PATH, "validate", ZORVO_MODULE_PATH, "--steps",
                             "100000000", "--only", "^fuzz$"})
      words.emplace_back(word);
    std::vector<char *> argv, envp{tmp.data()};
    for (std::string &word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    envp.push_back(nullptr);
    pid_t pid = -1;
    ASSERT_EQ(posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()), 0);
    // The folder is made before the first check starts; the fuzz runs far longer.
    bool made = false;
    for (int tries = 0; tries < 300 && !made; ++tries) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      made = !fs::is_empty(own.path());
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    kill(pid, signal);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(made);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
    EXPECT_TRUE(fs::is_empty(own.path())) << fs::directory_iterator(own.path())->path();
  }
}

TEST(ValidateProgram, RefusesBadOptionsAsAUsageError) {
  for (const char *args : {"--strictness 11", "--only '('", "--steps -1"}) {
    SCOPED_TRACE(args);
    EXPECT_EQ(validate(ZORVO_MODULE_PATH, args).exitStatus, 2);
  }
}

}  // namespace
