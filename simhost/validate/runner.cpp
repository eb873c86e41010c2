#include "simhost/validate/runner.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <new>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "simhost/host/files.h"
#include "simhost/validate/checkchild.h"
#include "simhost/validate/childprocess.h"

namespace simhost::validate {

namespace {

using Json = nlohmann::ordered_json;

const char *statusName(Status status) {
  switch (status) {
    case Status::Passed:
      return "passed";
    case Status::Failed:
      return "failed";
    case Status::Skipped:
      return "skipped";
  }
  return "failed";
}

Status statusNamed(const std::string &name) {
  if (name == "passed") return Status::Passed;
  if (name == "skipped") return Status::Skipped;
  return Status::Failed;
}

Json outcomeJson(const Outcome &outcome) {
  return {{"status", statusName(outcome.status)},
          {"detail", outcome.detail},
          {"warnings", outcome.warnings},
          {"step", outcome.step},
          {"notes", outcome.notes}};
}

Outcome outcomeFrom(const Json &json) {
  Outcome outcome;
  outcome.status = statusNamed(json.at("status").get<std::string>());
  outcome.detail = json.at("detail").get<std::string>();
  outcome.warnings = json.at("warnings").get<std::vector<std::string>>();
  outcome.step = json.at("step").get<long>();
  outcome.notes = json.at("notes").get<std::vector<std::string>>();
  return outcome;
}

// What the parent must still know when the child crashes or hangs: the
// step a seeded check has reached and what the check is doing. The parent
// makes it in memory its children inherit; a child opens the parent's.
struct SharedProgress {
  long step = -1;
  char doing[1024] = {};
};

std::string &sharedHandle() {
  static std::string handle;
  return handle;
}

SharedProgress *&sharedPointer() {
  static SharedProgress *shared = nullptr;
  return shared;
}

SharedProgress &sharedProgress() {
  SharedProgress *&shared = sharedPointer();
  if (!shared) {
    void *memory = makeInheritedMemory(sizeof(SharedProgress), sharedHandle());
    shared = memory ? new (memory) SharedProgress : new SharedProgress;
  }
  return *shared;
}

long *sharedStep() { return &sharedProgress().step; }

// The doing text as the parent reads it, cut to the last full character
// that fits.
std::string sharedDoing() {
  const char *doing = sharedProgress().doing;
  return std::string(doing, strnlen(doing, sizeof sharedProgress().doing));
}

// Text and valid UTF-8 for the reports, whatever bytes a message holds (names
// of channels and items are bytes): a backslash is written "\\", a control
// character or a byte that is not part of a valid UTF-8 character "\xNN".
std::string escapedText(const std::string &text) {
  static const char hex[] = "0123456789abcdef";
  std::string out;
  std::size_t i = 0;
  auto escapeByte = [&](unsigned char byte) {
    out += "\\x";
    out += hex[byte >> 4];
    out += hex[byte & 15];
  };
  while (i < text.size()) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte == '\\') {
      out += "\\\\";
      ++i;
      continue;
    }
    if (byte < 0x20 || byte == 0x7f) {
      escapeByte(byte);
      ++i;
      continue;
    }
    if (byte < 0x80) {
      out += static_cast<char>(byte);
      ++i;
      continue;
    }
    // The length of a well-formed sequence starting here, or 0.
    std::size_t length = 0;
    if (byte >= 0xc2 && byte <= 0xdf)
      length = 2;
    else if (byte >= 0xe0 && byte <= 0xef)
      length = 3;
    else if (byte >= 0xf0 && byte <= 0xf4)
      length = 4;
    bool wellFormed = length > 0 && i + length <= text.size();
    for (std::size_t k = 1; wellFormed && k < length; ++k)
      wellFormed = (static_cast<unsigned char>(text[i + k]) & 0xc0) == 0x80;
    if (wellFormed && length >= 3) {
      const auto second = static_cast<unsigned char>(text[i + 1]);
      // No overlong forms, no surrogates, nothing past U+10FFFF.
      if ((byte == 0xe0 && second < 0xa0) || (byte == 0xed && second > 0x9f) ||
          (byte == 0xf0 && second < 0x90) || (byte == 0xf4 && second > 0x8f))
        wellFormed = false;
    }
    if (!wellFormed) {
      escapeByte(byte);
      ++i;
      continue;
    }
    out.append(text, i, length);
    i += length;
  }
  return out;
}

void escapeOutcome(Outcome &outcome) {
  outcome.detail = escapedText(outcome.detail);
  for (std::string &warning : outcome.warnings) warning = escapedText(warning);
  for (std::string &note : outcome.notes) note = escapedText(note);
}

// Seconds a check may go without progress: without finishing or, for a
// check that counts its steps, without taking the next one.
int timeLimit(const Check &check, const Options &options) {
  const double strictness = options.strictness > 5 ? options.strictness / 5.0 : 1.0;
  return static_cast<int>(check.seconds * strictness);
}

std::string reproduceLine(const Report &report, const Options &options) {
  std::ostringstream line;
  line << "simhost validate " << escapedText(options.module) << " --seed " << options.seed
       << " --steps " << (report.outcome.step >= 0 ? report.outcome.step + 1 : options.steps)
       << " --strictness " << options.strictness << " --only '^" << report.name << "$'";
  return line.str();
}

void printHeader(const Options &options, std::ostream &out) {
  out << "simhost validate " << escapedText(options.module) << " (seed " << options.seed << ", "
      << options.steps << " steps, strictness " << options.strictness << ")\n";
}

void printReport(const Report &r, const Options &options, std::ostream &out) {
  const char *tag = r.outcome.status == Status::Passed   ? "PASS"
                    : r.outcome.status == Status::Failed ? "FAIL"
                                                         : "SKIP";
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "%.2f s", r.seconds);
  out << tag << "  " << r.name << ": " << r.title << " (" << seconds << ")\n";
  for (const std::string &note : r.outcome.notes) out << "      " << note << "\n";
  if (!r.outcome.detail.empty()) out << "      " << r.outcome.detail << "\n";
  for (const std::string &warning : r.outcome.warnings) out << "      warning: " << warning << "\n";
  if (r.outcome.status == Status::Failed && r.seeded) {
    out << "      seed " << options.seed;
    if (r.outcome.step >= 0) out << ", step " << r.outcome.step;
    out << "; reproduce with: " << reproduceLine(r, options) << "\n";
  }
  out.flush();
}

void printSummary(const std::vector<Report> &reports, std::ostream &out) {
  int passed = 0, failed = 0, skipped = 0;
  for (const Report &r : reports)
    (r.outcome.status == Status::Passed   ? passed
     : r.outcome.status == Status::Failed ? failed
                                          : skipped)++;
  out << passed << " passed, " << failed << " failed, " << skipped << " skipped\n";
}

void printJson(const std::vector<Report> &reports, const Options &options, std::ostream &out) {
  Json checks = Json::array();
  bool allPassed = true;
  for (const Report &r : reports) {
    Json check = {{"name", r.name}, {"title", r.title}, {"seconds", r.seconds}};
    check.update(outcomeJson(r.outcome));
    if (r.outcome.status == Status::Failed) {
      allPassed = false;
      if (r.seeded) {
        check["seed"] = options.seed;
        check["reproduce"] = reproduceLine(r, options);
      }
    }
    checks.push_back(check);
  }
  out << Json{{"module", escapedText(options.module)},
              {"seed", options.seed},
              {"steps", options.steps},
              {"strictness", options.strictness},
              {"passed", allPassed},
              {"checks", checks}}
             .dump(2)
      << "\n";
}

}  // namespace

long CheckContext::scaled(long base) const {
  const long amount = base * options.strictness / 5;
  return amount < 1 ? 1 : amount;
}

void CheckContext::fail(const std::string &what) {
  if (outcome.status == Status::Failed) return;  // the first fault is the one to fix
  outcome.status = Status::Failed;
  outcome.detail = what;
  if (options.steps >= 0 && outcome.step < 0) {
    const long step = *sharedStep();
    if (step >= 0) outcome.step = step;
  }
}

std::string CheckContext::writeResult(const std::string &name, const std::string &bytes) const {
  if (options.resultFolder.empty()) throw std::runtime_error("no folder for result files");
  const std::filesystem::path path = std::filesystem::path(options.resultFolder) / name;
  writeWholeFile(path, bytes);
  return path.string();
}

long *CheckContext::stepCounter() { return sharedStep(); }

void CheckContext::doing(const std::string &what) {
  char *into = sharedProgress().doing;
  const std::size_t size = sizeof sharedProgress().doing;
  const std::size_t length = std::min(what.size(), size - 1);
  std::memcpy(into, what.data(), length);
  into[length] = '\0';
}

const std::string &progressHandle() {
  sharedProgress();
  return sharedHandle();
}

namespace {

// Runs the check here, its outcome escaped for the reports.
Outcome runHere(const Check &check, const Options &options, const Profile &profile) {
  Outcome outcome;
  CheckContext context{options, profile, outcome};
  try {
    check.run(context);
  } catch (const std::exception &error) {
    context.fail(std::string("the host stopped the check: ") + error.what());
  }
  if (outcome.step < 0 && outcome.status == Status::Failed && check.seeded)
    outcome.step = *sharedStep();
  escapeOutcome(outcome);
  return outcome;
}

}  // namespace

int runInChild(const Check &check, const Options &options, const Profile &profile,
               const std::string &progress, const std::string &pipe) {
  endAtOnceOnCrash();
  if (void *memory = openInheritedMemory(progress, sizeof(SharedProgress)))
    sharedPointer() = static_cast<SharedProgress *>(memory);
  const Outcome outcome = runHere(check, options, profile);
  std::cout.flush();
  std::cerr.flush();
  return writeToParent(pipe, outcomeJson(outcome).dump()) ? 0 : 1;
}

Report runIsolated(const Check &check, const Options &options, const Profile &profile) {
  Report report{.name = check.name,
                .title = check.title,
                .outcome = {},
                .seeded = check.seeded,
                .seconds = 0};
  SharedProgress &progress = sharedProgress();
  progress.step = -1;
  progress.doing[0] = '\0';
  std::cout.flush();
  std::cerr.flush();
  const auto began = std::chrono::steady_clock::now();
  ChildProcess child(thisProgram(), checkChildArguments(check.name, options, progressHandle(),
                                                        ChildProcess::PIPE));
  if (!child.error().empty()) {
    const std::string why =
        "cannot start a child for the check (" + escapedText(child.error()) +
        "): it ran in the validator's own process, where a crash or hang ends the run";
    std::cerr << "simhost validate: " << check.name << ": " << why << std::endl;
    report.outcome = runHere(check, options, profile);
    report.outcome.warnings.insert(report.outcome.warnings.begin(), why);
    report.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    if (!check.seeded) report.outcome.step = -1;
    return report;
  }

  // The pipe is read to its end beside the watch for progress; the end comes
  // when the child exits, crashes or is stopped.
  std::mutex mutex;
  std::condition_variable endOfResult;
  bool ended = false;
  std::string text;
  std::thread reader([&] {
    std::string got = child.readAll();
    const std::lock_guard<std::mutex> lock(mutex);
    text = std::move(got);
    ended = true;
    endOfResult.notify_one();
  });
  const int limit = timeLimit(check, options);
  bool hung = false;
  auto progressed = began;
  long lastStep = progress.step;
  {
    std::unique_lock<std::mutex> lock(mutex);
    while (!endOfResult.wait_for(lock, std::chrono::milliseconds(200), [&] { return ended; })) {
      const auto now = std::chrono::steady_clock::now();
      if (progress.step != lastStep) {
        lastStep = progress.step;
        progressed = now;
      }
      if (std::chrono::duration<double>(now - progressed).count() >= limit) {
        hung = true;
        child.stop();
        break;
      }
    }
  }
  reader.join();
  const Ending ending = child.wait();
  report.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();

  const long step = progress.step;
  const std::string doing =
      sharedDoing().empty() ? std::string() : " during " + escapedText(sharedDoing());
  if (hung) {
    report.outcome =
        Outcome::failure("hung: no progress for " + std::to_string(limit) + " s" + doing, step);
  } else if (ending.crashed) {
    report.outcome = Outcome::failure(ending.text + doing, step);
  } else {
    try {
      report.outcome = outcomeFrom(Json::parse(text));
    } catch (const std::exception &) {
      report.outcome =
          Outcome::failure("the check ended without a result (" + ending.text + ")" + doing, step);
    }
  }
  if (!check.seeded) report.outcome.step = -1;
  return report;
}

int runChecks(const std::vector<Check> &checks, const Options &options, const Profile &profile,
              std::ostream &out) {
  const std::regex only(options.only.empty() ? std::string(".*") : options.only);
  std::vector<Report> reports;
  if (!options.json) printHeader(options, out);
  for (const Check &check : checks) {
    if (!std::regex_search(check.name, only)) continue;
    reports.push_back(runIsolated(check, options, profile));
    if (!options.json) printReport(reports.back(), options, out);
  }
  if (options.json)
    printJson(reports, options, out);
  else
    printSummary(reports, out);
  for (const Report &r : reports)
    if (r.outcome.status == Status::Failed) return 1;
  return 0;
}

}  // namespace simhost::validate
