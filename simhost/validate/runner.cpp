/*
 * Runs the checks whose names match a pattern, one after another through runIsolated, and reports
 * them as text or JSON. In text mode a report is printed as soon as its check ends, while JSON is
 * written once at the end as a single document. The remaining functions serve that path: they read
 * number options, work out time limits, turn outcomes into JSON and back, and let a check record
 * its failure with the step it happened at. One table of status words feeds both report forms and
 * the reading back, so the names in it must stay distinct.
 */
#include "simhost/validate/runner.h"

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <limits>
#include <sstream>
#include <stdexcept>

#include "simhost/host/files.h"
#include "simhost/host/usertext.h"

namespace simhost::validate {

namespace {

using Json = nlohmann::ordered_json;

// A number option as every number a user types is read: decimal, whole, in range.
std::uint64_t wholeOption(const std::string &option, const std::string &text, std::uint64_t lowest,
                          std::uint64_t highest) {
  // Both bounds are inclusive. Text that is no number and a number out of range end in the same
  // message, where empty text is shown as a pair of quotes.
  const std::optional<std::uint64_t> number = parseUnsigned(text);
  if (number && *number >= lowest && *number <= highest) return *number;
  throw std::runtime_error(option + " " + (text.empty() ? std::string("\"\"") : shortText(text)) +
                           ": expected a whole number from " + std::to_string(lowest) + " to " +
                           std::to_string(highest));
}

// Each status as the JSON report names it and as the text report tags it,
// every tag as wide as the others.
struct StatusWords {
  Status status;
  const char *name, *tag;
};
constexpr StatusWords STATUS_WORDS[] = {{Status::Passed, "passed", "PASS "},
                                        {Status::Failed, "failed", "FAIL "},
                                        {Status::Crashed, "crashed", "CRASH"},
                                        {Status::Hung, "hung", "HANG "},
                                        {Status::Skipped, "skipped", "SKIP "}};

const StatusWords &wordsOf(Status status) {
  for (const StatusWords &words : STATUS_WORDS)
    if (words.status == status) return words;
  // A status missing from the table is reported as failed rather than passed, so the failed row
  // must stay second.
  return STATUS_WORDS[1];
}

const char *statusTag(Status status) { return wordsOf(status).tag; }

bool unsuccessful(Status status) { return status != Status::Passed && status != Status::Skipped; }

std::string reproduceLine(const Report &report, const Options &options) {
  std::ostringstream line;
  // Steps count from 0, so a failure at step 41 needs 42 steps to come up again. With no step
  // recorded (a negative one) the full count is repeated.
  line << "simhost validate " << escapedText(options.module) << " --seed " << options.seed
       << " --steps " << (report.outcome.step >= 0 ? report.outcome.step + 1 : options.steps)
       << " --strictness " << options.strictness;
  if (options.timeLimit > 0) line << " --time-limit " << options.timeLimit;
  // The anchors matter because runChecks searches within names: a bare fuzz would also select a
  // check named fuzzdrag.
  line << " --only '^" << report.name << "$'";
  return line.str();
}

void printHeader(const Options &options, std::ostream &out) {
  out << "simhost validate " << escapedText(options.module) << " (seed " << options.seed << ", "
      << options.steps << " steps, strictness " << options.strictness << ")\n";
}

void printReport(const Report &r, const Options &options, std::ostream &out) {
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "%.2f s", r.seconds);
  out << statusTag(r.outcome.status) << " " << r.name << ": " << r.title << " (" << seconds
      << ")\n";
  for (const std::string &note : r.outcome.notes) out << "      " << note << "\n";
  if (!r.outcome.detail.empty()) out << "      " << r.outcome.detail << "\n";
  for (const std::string &warning : r.outcome.warnings) out << "      warning: " << warning << "\n";
  // The seed is given only for checks that use it, as it would not help to repeat the others.
  if (unsuccessful(r.outcome.status) && r.seeded) {
    out << "      seed " << options.seed;
    if (r.outcome.step >= 0) out << ", step " << r.outcome.step;
    out << "; reproduce with: " << reproduceLine(r, options) << "\n";
  }
  // Flushed so that this report is visible while the next check is still running.
  out.flush();
}

// "9 passed, 2 failed, 0 skipped", where the failed count those that
// crashed or hung too, which a note after it counts apart.
void printSummary(const std::vector<Report> &reports, std::ostream &out) {
  int passed = 0, failed = 0, crashed = 0, hung = 0, skipped = 0;
  for (const Report &r : reports) {
    // One passed, one crashed, one hung and one skipped check give "1 passed, 2 failed, 1 skipped;
    // of the failed, 1 crashed and 1 hung".
    const Status status = r.outcome.status;
    (status == Status::Passed ? passed : status == Status::Skipped ? skipped : failed)++;
    if (status == Status::Crashed) ++crashed;
    if (status == Status::Hung) ++hung;
  }
  out << passed << " passed, " << failed << " failed, " << skipped << " skipped";
  if (crashed + hung > 0)
    out << "; of the failed, " << crashed << " crashed and " << hung << " hung";
  out << "\n";
}

void printJson(const std::vector<Report> &reports, const Options &options, std::ostream &out) {
  Json checks = Json::array();
  // Skipped checks leave this true, in line with the exit status of runChecks.
  bool allPassed = true;
  for (const Report &r : reports) {
    Json check = {{"name", r.name}, {"title", r.title}, {"seconds", r.seconds}};
    check.update(outcomeJson(r.outcome));
    if (unsuccessful(r.outcome.status)) {
      allPassed = false;
      if (r.seeded) {
        check["seed"] = options.seed;
        check["reproduce"] = reproduceLine(r, options);
      }
    }
    checks.push_back(check);
  }
  // The module goes through escapedText because dump throws on text that is not valid UTF-8. A
  // backslash is doubled there and again by the JSON writer.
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

// A bad value is the user's error and throws runtime_error from wholeOption; an unknown option
// name is the caller's and throws logic_error. The time limit starts at 1 because timeLimit and
// reproduceLine take 0 as not set.
void setNumberOption(Options &options, const std::string &option, const std::string &text) {
  if (option == "--seed")
    options.seed = wholeOption(option, text, 0, std::numeric_limits<std::uint64_t>::max());
  else if (option == "--steps")
    options.steps = static_cast<long>(wholeOption(option, text, 0, MOST_STEPS));
  else if (option == "--strictness")
    options.strictness =
        static_cast<int>(wholeOption(option, text, LEAST_STRICTNESS, MOST_STRICTNESS));
  else if (option == "--time-limit")
    options.timeLimit = static_cast<int>(wholeOption(option, text, 1, MOST_TIME_LIMIT));
  else
    throw std::logic_error("no number option " + option);
}

const char *statusName(Status status) { return wordsOf(status).name; }

// The first five fields are written for any outcome; the others appear only when they apply, and
// outcomeFrom fills in defaults for them.
Json outcomeJson(const Outcome &outcome) {
  Json json = {{"status", statusName(outcome.status)},
               {"detail", outcome.detail},
               {"warnings", outcome.warnings},
               {"step", outcome.step},
               {"notes", outcome.notes}};
  if (outcome.status == Status::Crashed) json["ending"] = outcome.ending;
  if (outcome.status == Status::Hung) json["limit"] = outcome.limit;
  if (!outcome.doing.empty()) json["doing"] = outcome.doing;
  return json;
}

// Reads what outcomeJson writes. A missing required field or one of the wrong type throws, while
// an unknown status name counts as failed, so it can't pass by mistake.
Outcome outcomeFrom(const Json &json) {
  Outcome outcome;
  const std::string status = json.at("status").get<std::string>();
  outcome.status = Status::Failed;
  for (const StatusWords &words : STATUS_WORDS)
    if (status == words.name) outcome.status = words.status;
  outcome.detail = json.at("detail").get<std::string>();
  outcome.warnings = json.at("warnings").get<std::vector<std::string>>();
  outcome.step = json.at("step").get<long>();
  outcome.notes = json.at("notes").get<std::vector<std::string>>();
  outcome.ending = json.value("ending", std::string());
  outcome.limit = json.value("limit", 0);
  outcome.doing = json.value("doing", std::string());
  return outcome;
}

// Makes any bytes printable on one line as valid UTF-8. Backslashes are doubled so that an escape
// can't be confused with text that merely looks like one: a newline becomes \x0a, but those four
// characters typed out become \\x0a.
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
    // Continuation bytes, 0xc0, 0xc1 and anything above 0xf4 can't start a sequence and keep
    // length 0.
    if (byte >= 0xc2 && byte <= 0xdf)
      length = 2;
    else if (byte >= 0xe0 && byte <= 0xef)
      length = 3;
    else if (byte >= 0xf0 && byte <= 0xf4)
      length = 4;
    // The length is compared with what remains first, so the loop below never reads past the end
    // of a cut-off sequence.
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
    // Only the first byte is escaped and reading resumes at the next, so good text after a broken
    // start survives: the bytes c3 41 become \xc3A.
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

// A limit set by the user is taken as it is, without scaling. Otherwise strictness up to 5 keeps
// the check's own seconds and more stretches them in proportion: 30 seconds at strictness 10 would
// become 60.
int timeLimit(const Check &check, const Options &options) {
  if (options.timeLimit > 0) return options.timeLimit;
  const double strictness = options.strictness > 5 ? options.strictness / 5.0 : 1.0;
  return static_cast<int>(check.seconds * strictness);
}

// Length and nesting are judged before std::regex sees the text, since an implementation may
// recurse as deep as the pattern nests. All three refusals throw runtime_error with the pattern
// quoted.
std::regex onlyPattern(const std::string &only) {
  const std::string quoted = "--only " + quoteText(only);
  if (only.size() > MOST_ONLY_BYTES)
    throw std::runtime_error(quoted + ": longer than " + std::to_string(MOST_ONLY_BYTES) +
                             " bytes; name the checks, such as '^(fuzz|timing)$'");
  // Groups in one another, counted as the parser meets them: a backslash
  // takes the character after it, and a bracket expression holds no group.
  int depth = 0, deepest = 0;
  // In ((a)[(]) the parenthesis between brackets is not counted, so the deepest nesting is 2.
  bool inBrackets = false;
  for (std::size_t i = 0; i < only.size(); ++i) {
    const char c = only[i];
    if (c == '\\') {
      ++i;
    } else if (inBrackets) {
      if (c == ']') inBrackets = false;
    } else if (c == '[') {
      inBrackets = true;
      // In [^](] both the ^ and the first ] are stepped over, so the ( is still inside the
      // brackets and the last ] closes them.
      if (i + 1 < only.size() && only[i + 1] == '^') ++i;
      if (i + 1 < only.size() && only[i + 1] == ']') ++i;  // a leading ] is a character
    } else if (c == '(') {
      // Keeps the peak while depth falls again: (a)(b) gives 1, not 2. A closing parenthesis with
      // none open is left for std::regex to judge.
      deepest = std::max(deepest, ++depth);
    } else if (c == ')' && depth > 0) {
      --depth;
    }
  }
  if (deepest > MOST_ONLY_NESTING)
    throw std::runtime_error(quoted + ": groups nested " + std::to_string(deepest) +
                             " deep; at most " + std::to_string(MOST_ONLY_NESTING));
  try {
    return std::regex(only);
  } catch (const std::regex_error &error) {
    throw std::runtime_error(quoted + ": not a regular expression: " + error.what());
  }
}

long CheckContext::scaled(long base) const {
  // Multiplied before dividing, since strictness / 5 alone would be 0 below 5. A base of 200 at
  // strictness 3 gives 120, and 3 at strictness 1 gives 0, raised to 1 so that some work is always
  // done.
  const long amount = base * options.strictness / 5;
  return amount < 1 ? 1 : amount;
}

void CheckContext::fail(const std::string &what) {
  if (outcome.status == Status::Failed) return;  // the first fault is the one to fix
  outcome.status = Status::Failed;
  outcome.detail = what;
  // A step already in the outcome is kept, and a negative counter means no step to record, which
  // leaves the report and the reproduce line without one.
  if (options.steps >= 0 && outcome.step < 0) {
    const long step = *stepCounter();
    if (step >= 0) outcome.step = step;
  }
}

std::string CheckContext::writeResult(const std::string &name, const std::string &bytes) const {
  // With an empty folder the path would be the bare name, and the file would land in the working
  // directory.
  if (options.resultFolder.empty()) throw std::runtime_error("no folder for result files");
  const std::filesystem::path path = std::filesystem::path(options.resultFolder) / name;
  writeWholeFile(path, bytes);
  return path.string();
}

int runChecks(const std::vector<Check> &checks, const Options &options, const Profile &profile,
              std::ostream &out) {
  // Compiled before the header is printed, so a bad pattern throws without any output or any check
  // run. An empty pattern selects everything.
  const std::regex only = onlyPattern(options.only.empty() ? std::string(".*") : options.only);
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
  // One failed, crashed or hung check makes the result 1; skipped checks, or none selected, give
  // 0.
  for (const Report &r : reports)
    if (unsuccessful(r.outcome.status)) return 1;
  return 0;
}

}  // namespace simhost::validate
