/*
 * Turns bank records into JSON and finds where two such dumps part. A dump starts from what
 * inspectBank reads and adds the host's own description. The comparison walks both values
 * together, passing down the path walked so far, and stops at the first difference, so an empty
 * string means the dumps agree.
 */
#include "simhost/session/dump.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "simhost/host/latin1.h"
#include "simhost/session/inspect.h"

namespace simhost {

namespace {

using Json = nlohmann::ordered_json;

std::string numberText(const Json &value) { return value.dump(); }

bool numbersAgree(double a, double b, double tolerance) {
  // Below magnitude 1 the tolerance is absolute, above it relative: at 1e-6, 0 agrees with
  // 0.0000005, and 2000 with 2000.001. A NaN agrees with nothing, itself included.
  return std::fabs(a - b) <= tolerance * std::max({1.0, std::fabs(a), std::fabs(b)});
}

std::string difference(const Json &actual, const Json &expected, const std::string &where,
                       double tolerance) {
  const std::string place = where.empty() ? "/" : where;
  if (actual.is_number() && expected.is_number()) {
    if (numbersAgree(actual.get<double>(), expected.get<double>(), tolerance)) return "";
    return place + ": " + numberText(actual) + " against " + numberText(expected);
  }
  // Must follow the number test: JSON keeps integers and floats as different types, yet 1 and 1.0
  // should agree.
  if (actual.type() != expected.type())
    return place + ": " + actual.dump() + " against " + expected.dump();
  if (actual.is_array()) {
    if (actual.size() != expected.size())
      return place + ": " + std::to_string(actual.size()) + " entries against " +
             std::to_string(expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i)
      if (auto found =
              difference(actual[i], expected[i], where + "/" + std::to_string(i), tolerance);
          !found.empty())
        return found;
    return "";
  }
  if (actual.is_object()) {
    // Missing keys are looked for first, so one is reported ahead of any differing value in the
    // same object.
    for (const auto &[key, value] : expected.items())
      if (!actual.contains(key)) return where + "/" + key + ": missing";
    for (const auto &[key, value] : actual.items()) {
      // Also guards the lookup below: a const JSON object must not be indexed by a key it lacks.
      if (!expected.contains(key)) return where + "/" + key + ": not expected";
      if (auto found = difference(value, expected[key], where + "/" + key, tolerance);
          !found.empty())
        return found;
    }
    return "";
  }
  return actual == expected ? "" : place + ": " + actual.dump() + " against " + expected.dump();
}

}  // namespace

// What the bank record shows, with the description the host lists the
// instance by (the handler's describe) after the title.
Json dumpBank(Host &host, int instance) {
  const Json inspected = inspectBank(host, instance);
  Json out;
  // Copied key by key because ordered JSON keeps insertion order, which puts the description right
  // behind the title.
  for (const auto &[key, value] : inspected.items()) {
    out[key] = value;
    if (key == "title") out["description"] = latin1ToUtf8(host.describeInstance(instance));
  }
  return out;
}

Json dumpBanks(Host &host) {
  Json banks = Json::array();
  for (std::size_t i = 0; i < host.instanceCount(); ++i)
    banks.push_back(dumpBank(host, static_cast<int>(i)));
  return banks;
}

std::string dumpDifference(const Json &actual, const Json &expected, double tolerance) {
  return difference(actual, expected, "", tolerance);
}

}  // namespace simhost
