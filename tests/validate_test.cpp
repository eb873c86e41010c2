// The module validator: each check in its child, and the whole program run
// on the real module and on modules that break one rule each.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>

#include "simhost/host/allocwatch.h"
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

// Runs `simhost validate MODULE --json ARGS` and reads its report.
ValidateRun validate(const std::string &module, const std::string &args) {
  const std::string emulator = ZORVO_EMULATOR;
  const std::string command = (emulator.empty() ? "" : emulator + " ") +
                              std::string(ZORVO_SIMHOST_PATH) + " validate '" + module + "' --json " + args + " 2>/dev/null";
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

TEST(ValidateRunner, ReportsACrashAndAHangAsFailuresAndGoesOn) {
  const auto &profile = simhost::validate::slidersProfile();
  const Check crash{"crash", "crashes", true, 5, [](CheckContext &c) {
                      *CheckContext::stepCounter() = 17;
                      (void)c;
                      std::raise(SIGSEGV);
                    }};
  const Check hang{"hang", "hangs", false, 1, [](CheckContext &) {
                     for (;;) pause();
                   }};
  const Check fine{"fine", "passes", false, 5, [](CheckContext &c) { c.note("ran"); }};

  const auto crashed = simhost::validate::runIsolated(crash, options(), profile);
  EXPECT_EQ(crashed.outcome.status, Status::Failed);
#if defined(__SANITIZE_ADDRESS__)
  // AddressSanitizer takes the signal itself, reports it and exits with 1.
  EXPECT_NE(crashed.outcome.detail.find("ended without a result (exit status 1)"), std::string::npos)
      << crashed.outcome.detail;
#else
  EXPECT_NE(crashed.outcome.detail.find("crashed with signal"), std::string::npos) << crashed.outcome.detail;
  EXPECT_NE(crashed.outcome.detail.find("SIGSEGV"), std::string::npos) << crashed.outcome.detail;
#endif
  EXPECT_EQ(crashed.outcome.step, 17);

  const auto hung = simhost::validate::runIsolated(hang, options(), profile);
  EXPECT_EQ(hung.outcome.status, Status::Failed);
  EXPECT_NE(hung.outcome.detail.find("hung"), std::string::npos) << hung.outcome.detail;

  const auto passed = simhost::validate::runIsolated(fine, options(), profile);
  EXPECT_EQ(passed.outcome.status, Status::Passed);
  EXPECT_EQ(passed.outcome.notes, std::vector<std::string>{"ran"});
}

TEST(ValidateProgram, PassesTheRealModule) {
  const ValidateRun run = validate(ZORVO_MODULE_PATH, "--seed 7 --steps 400 --strictness 2");
  ASSERT_TRUE(run.report.is_object());
  EXPECT_EQ(run.exitStatus, 0) << run.report.dump(2);
  EXPECT_EQ(run.report["passed"], true);
  for (const char *name : {"loading", "version-gate", "missing-services", "lifecycle", "allocation-failure",
                           "round-trip", "damaged-blocks", "fuzz", "timing"})
    EXPECT_NE(checkNamed(run, name), nullptr) << name;
}

// Each broken module fails the check of the rule it breaks, and only the
// checks that see that rule.
TEST(ValidateProgram, FailsEachBrokenModuleWithTheRightCheck) {
  struct Case {
    const char *module;
    const char *failing;  // the check that must fail
    const char *says;     // in its detail
    const char *passing;  // checks that must still pass
  } cases[] = {
      {ZORVO_FILLS_WHEN_MISSING_MODULE_PATH, "missing-services", "filled the host's records",
       "loading|version-gate|lifecycle|round-trip"},
      {ZORVO_LEAKS_PATH_NAME_MODULE_PATH, "lifecycle", "leak", "loading|version-gate|missing-services|round-trip"},
      {ZORVO_DRAWS_NAN_MODULE_PATH, "fuzz", "coordinate nan", "loading|version-gate|missing-services|lifecycle"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.module);
    const ValidateRun run = validate(c.module, std::string("--steps 50 --strictness 1 --only '^(") + c.failing + "|" +
                                           c.passing + ")$'");
    ASSERT_TRUE(run.report.is_object());
    EXPECT_EQ(run.exitStatus, 1);
    for (const auto &check : run.report["checks"]) {
      const std::string name = check["name"];
      const std::string detail = check["detail"];
      if (name == c.failing) {
        EXPECT_EQ(check["status"], "failed") << name;
        EXPECT_NE(detail.find(c.says), std::string::npos) << detail;
      } else {
        EXPECT_EQ(check["status"], "passed") << name << ": " << detail;
      }
    }
  }
}

TEST(ValidateProgram, AFailingSeededCheckNamesTheSeedAndTheStep) {
  const ValidateRun run = validate(ZORVO_DRAWS_NAN_MODULE_PATH, "--seed 99 --steps 20 --only '^fuzz$'");
  const nlohmann::json *fuzz = checkNamed(run, "fuzz");
  ASSERT_NE(fuzz, nullptr);
  EXPECT_EQ((*fuzz)["seed"], 99);
  EXPECT_EQ((*fuzz)["step"], 0);
  EXPECT_NE((*fuzz)["reproduce"].get<std::string>().find("--seed 99"), std::string::npos);
}

TEST(ValidateProgram, RefusesBadOptionsAsAUsageError) {
  for (const char *args : {"--strictness 11", "--only '('", "--steps -1"}) {
    SCOPED_TRACE(args);
    EXPECT_EQ(validate(ZORVO_MODULE_PATH, args).exitStatus, 2);
  }
}

}  // namespace
