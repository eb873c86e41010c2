// The validator's runner: each check in a child, this program started again
// for it, whose crash, hang or missing result is reported as that check's
// status while the run goes on.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "simhost/validate/checks/all.h"
#include "simhost/validate/profile.h"
#include "simhost/validate/runner.h"
#include "validate_children.h"

namespace {

using simhost::validate::Check;
using simhost::validate::CheckContext;
using simhost::validate::Options;
using simhost::validate::Status;

// A write to address 0, which the compiler cannot see is one.
volatile std::uintptr_t nowhere = 0;
void crashNow() { *reinterpret_cast<volatile int *>(nowhere) = 1; }

const Check CRASH{.name = "crash", .title = "crashes", .seeded = true, .seconds = 5, .run = [](CheckContext &) {
                    *CheckContext::stepCounter() = 17;
                    crashNow();
                  }};
const Check HANG{
    .name = "hang", .title = "hangs", .seeded = false, .seconds = 60, .run = [](CheckContext &) {
      for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
    }};
const Check EXITS{.name = "exits", .title = "exits without a result", .seeded = false, .seconds = 5,
                  .run = [](CheckContext &) { std::exit(3); }};
const Check FINE{.name = "fine", .title = "passes", .seeded = false, .seconds = 5, .run = [](CheckContext &c) { c.note("ran"); }};
const Check DOING{.name = "doing", .title = "crashes while doing something", .seeded = false, .seconds = 5, .run = [](CheckContext &) {
                    CheckContext::doing("\"load a stored block\" with module allocation 3 failing");
                    crashNow();
                  }};
const Check NAMED{.name = "named", .title = "fails naming a channel", .seeded = true, .seconds = 5,
                  .run = [](CheckContext &c) {
                    c.note("renamed to \"Sm\xe9le\"");
                    c.fail("channel \"Head/Sm\xe9le\xff\x01\\\" has no subscription");
                  }};
// Notes what the child was given, one option a line.
const Check GIVEN{.name = "given", .title = "notes its options", .seeded = false, .seconds = 5, .run = [](CheckContext &c) {
                    c.note(c.options.module);
                    c.note(std::to_string(c.options.seed));
                    c.note(std::to_string(c.options.steps));
                    c.note(std::to_string(c.options.strictness));
                    c.note(c.options.resultFolder);
                  }};

const simhost::validate::Profile &profile() { return simhost::validate::slidersProfile(); }

// Whether this system starts a child of this program: a 32-bit Windows
// program under Wine through an emulator cannot, and its checks run in the
// runner's own process, where a crash would end the test program.
bool childrenStart() {
  Options o;
  o.module = "unused";
  const auto report = simhost::validate::runIsolated(FINE, o, profile());
  return report.outcome.status == Status::Passed && report.outcome.warnings.empty();
}

#define SKIP_WITHOUT_CHILDREN() \
  if (!childrenStart()) GTEST_SKIP() << "this system starts no child of this program"

Options options() {
  Options o;
  o.module = "unused";
  return o;
}

// The options with every check's limit one second.
Options limited() {
  Options o = options();
  o.timeLimit = 1;
  return o;
}

// What a crash of the child says, by platform and build: in the detail and
// as how the child ended.
#if defined(__SANITIZE_ADDRESS__)
// AddressSanitizer takes the fault itself, reports it and exits with 1.
const char *const CRASH_TEXT = "ended without a result (exit status 1)";
const char *const CRASH_ENDING = "exit status 1 without a result";
#elif defined(_WIN32)
// An access violation, which Wine running through qemu-i386 reports as an
// illegal instruction (0xC000001D).
const char *const CRASH_TEXT = "crashed with exception 0xC0000";
const char *const CRASH_ENDING = "exception 0xC0000";
#else
const char *const CRASH_TEXT = "crashed with signal 11 (SIGSEGV)";
const char *const CRASH_ENDING = "signal 11 (SIGSEGV)";
#endif

TEST(ValidateRunner, ReportsACrashAHangAndAMissingResultAsStatusesOfTheirOwnAndGoesOn) {
  SKIP_WITHOUT_CHILDREN();
  const auto crashed = simhost::validate::runIsolated(CRASH, options(), profile());
  EXPECT_EQ(crashed.outcome.status, Status::Crashed);
  EXPECT_NE(crashed.outcome.detail.find(CRASH_TEXT), std::string::npos) << crashed.outcome.detail;
  EXPECT_EQ(crashed.outcome.ending.rfind(CRASH_ENDING, 0), 0u) << crashed.outcome.ending;
  EXPECT_EQ(crashed.outcome.step, 17);

  // The limit the options give, not the check's own minute.
  const auto hung = simhost::validate::runIsolated(HANG, limited(), profile());
  EXPECT_EQ(hung.outcome.status, Status::Hung);
  EXPECT_EQ(hung.outcome.detail, "hung: no progress for 1 s");
  EXPECT_EQ(hung.outcome.limit, 1);

  const auto exited = simhost::validate::runIsolated(EXITS, options(), profile());
  EXPECT_EQ(exited.outcome.status, Status::Crashed);
  EXPECT_EQ(exited.outcome.detail, "the check ended without a result (exit status 3)");
  EXPECT_EQ(exited.outcome.ending, "exit status 3 without a result");

  const auto passed = simhost::validate::runIsolated(FINE, options(), profile());
  EXPECT_EQ(passed.outcome.status, Status::Passed);
  EXPECT_EQ(passed.outcome.notes, std::vector<std::string>{"ran"});
}

// One run of every kind: each check has its own report, in order, its
// status a field of the JSON, and the run fails.
TEST(ValidateRunner, ReportsEachCheckOfARunByItself) {
  SKIP_WITHOUT_CHILDREN();
  Options json = limited();
  json.json = true;
  std::ostringstream out;
  EXPECT_EQ(simhost::validate::runChecks({CRASH, FINE, EXITS, HANG, NAMED}, json, profile(), out),
            1);
  const nlohmann::json parsed = nlohmann::json::parse(out.str(), nullptr, false);
  ASSERT_TRUE(parsed.is_object()) << out.str();
  ASSERT_EQ(parsed["checks"].size(), 5u);
  const char *statuses[] = {"crashed", "passed", "crashed", "hung", "failed"};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(parsed["checks"][i]["status"], statuses[i]) << i;
  EXPECT_NE(parsed["checks"][0]["detail"].get<std::string>().find(CRASH_TEXT), std::string::npos);
  EXPECT_EQ(parsed["checks"][0]["ending"].get<std::string>().rfind(CRASH_ENDING, 0), 0u);
  EXPECT_EQ(parsed["checks"][2]["ending"], "exit status 3 without a result");
  EXPECT_EQ(parsed["checks"][3]["limit"], 1);
  EXPECT_EQ(parsed["passed"], false);

  std::ostringstream text;
  simhost::validate::runChecks({CRASH, HANG, FINE}, limited(), profile(), text);
  EXPECT_NE(text.str().find("\nCRASH crash: "), std::string::npos) << text.str();
  EXPECT_NE(text.str().find("\nHANG  hang: "), std::string::npos) << text.str();
  EXPECT_NE(
      text.str().find("\n1 passed, 2 failed, 0 skipped; of the failed, 1 crashed and 1 hung\n"),
      std::string::npos)
      << text.str();
}

// A crash names what the check was doing: the operation and the failing
// allocation's number, as the allocation-failure check gives them.
TEST(ValidateRunner, ACrashNamesWhatTheCheckWasDoing) {
  SKIP_WITHOUT_CHILDREN();
  const auto crashed = simhost::validate::runIsolated(DOING, options(), profile());
  EXPECT_EQ(crashed.outcome.status, Status::Crashed);
  const std::string doing = "\"load a stored block\" with module allocation 3 failing";
  EXPECT_NE(crashed.outcome.detail.find("during " + doing), std::string::npos)
      << crashed.outcome.detail;
  EXPECT_EQ(crashed.outcome.doing, doing);
}

// The child gets the options as they are, whatever characters a path holds.
// Where no child starts the check would run here, with the options as they
// are whether or not they could have reached a child: nothing to show.
TEST(ValidateRunner, GivesTheChildTheOptions) {
  SKIP_WITHOUT_CHILDREN();
  Options o = options();
  o.module = "-a dir/with \"quotes\" and \\ back\\slashes\\";
  o.seed = 18446744073709551615u;
  o.steps = 123456;
  o.strictness = 9;
  o.resultFolder = "results folder\\";
  const auto report = simhost::validate::runIsolated(GIVEN, o, profile());
  EXPECT_EQ(report.outcome.status, Status::Passed) << report.outcome.detail;
  // It ran in a child: no warning says it ran here.
  EXPECT_EQ(report.outcome.warnings, std::vector<std::string>{});
  // The notes come back escaped, a backslash doubled.
  EXPECT_EQ(report.outcome.notes,
            (std::vector<std::string>{"-a dir/with \"quotes\" and \\\\ back\\\\slashes\\\\", "18446744073709551615",
                                      "123456", "9", "results folder\\\\"}));
}

// Channel names are bytes: a failure naming one that is not UTF-8 is
// reported, its bytes escaped, in the text and the JSON output alike.
TEST(ValidateRunner, ReportsAMessageOfAnyBytes) {
  const std::string escaped = "channel \"Head/Sm\\xe9le\\xff\\x01\\\\\" has no subscription";
  const auto report = simhost::validate::runIsolated(NAMED, options(), profile());
  EXPECT_EQ(report.outcome.status, Status::Failed);
  EXPECT_EQ(report.outcome.detail, escaped);
  EXPECT_EQ(report.outcome.notes, std::vector<std::string>{"renamed to \"Sm\\xe9le\""});

  Options json = options();
  json.json = true;
  std::ostringstream out;
  EXPECT_EQ(simhost::validate::runChecks({NAMED}, json, profile(), out), 1);
  const nlohmann::json parsed = nlohmann::json::parse(out.str(), nullptr, false);
  ASSERT_TRUE(parsed.is_object()) << out.str();
  EXPECT_EQ(parsed["checks"][0]["detail"], escaped);

  std::ostringstream text;
  simhost::validate::runChecks({NAMED}, options(), profile(), text);
  EXPECT_NE(text.str().find(escaped), std::string::npos) << text.str();
}

}  // namespace

std::vector<Check> testChildChecks() {
  std::vector<Check> checks = simhost::validate::allChecks();
  checks.insert(checks.end(), {CRASH, HANG, EXITS, FINE, DOING, NAMED, GIVEN});
  return checks;
}
