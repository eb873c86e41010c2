#include "simhost/session/dump.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "bank/bank.h"
#include "simhost/host/fonts.h"

namespace simhost {

namespace {

using Json = nlohmann::ordered_json;

// A stored float as the shortest decimal that reads back as it (0.8, not
// 0.800000011920929).
double shortest(float value) {
  char text[32];
  auto [end, error] = std::to_chars(text, text + sizeof text - 1, value);
  if (error != std::errc()) return value;
  *end = '\0';
  return std::strtod(text, nullptr);
}

Json colorJson(const float *rgb) {
  return Json::array({shortest(rgb[0]), shortest(rgb[1]), shortest(rgb[2])});
}

Json textJson(const char *latin1) { return latin1 ? Json(latin1ToUtf8(latin1)) : Json(nullptr); }

Json pathJson(const sliders::SliderEntry &entry) {
  Json names = Json::array();
  for (int i = 0; i < entry.pathCount && i < sliders::MAX_PATH_NAMES; ++i)
    names.push_back(textJson(entry.path[i]));
  return names;
}

Json sliderJson(const Scene &scene, const sliders::SliderEntry &entry, int index) {
  const bool bound = entry.channel && scene.channel(entry.channel);
  return {
      {"index", index},
      {"bound", bound},
      {"channel", bound ? Json(latin1ToUtf8(scene.channelPath(entry.channel))) : Json(nullptr)},
      {"path", pathJson(entry)},
      {"item", scene.item(entry.item) ? textJson(scene.itemName(entry.item)) : Json(nullptr)},
      {"rangeMin", entry.rangeMin},
      {"rangeMax", entry.rangeMax},
      {"value", entry.value},
      {"color", colorJson(entry.color)},
      {"flags", entry.flags},
      {"captured", (entry.flags & sliders::ENTRY_CAPTURED) != 0},
      {"degrees", (entry.flags & sliders::ENTRY_DEGREES) != 0},
      {"percent", (entry.flags & sliders::ENTRY_PERCENT) != 0},
      {"customLabel", (entry.flags & sliders::ENTRY_CUSTOM_LABEL) != 0},
      {"label", textJson(entry.label)},
  };
}

std::string numberText(const Json &value) { return value.dump(); }

bool numbersAgree(double a, double b, double tolerance) {
  return std::fabs(a - b) <= tolerance * std::max({1.0, std::fabs(a), std::fabs(b)});
}

std::string difference(const Json &actual, const Json &expected, const std::string &where,
                       double tolerance) {
  const std::string place = where.empty() ? "/" : where;
  if (actual.is_number() && expected.is_number()) {
    if (numbersAgree(actual.get<double>(), expected.get<double>(), tolerance)) return "";
    return place + ": " + numberText(actual) + " against " + numberText(expected);
  }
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
    for (const auto &[key, value] : expected.items())
      if (!actual.contains(key)) return where + "/" + key + ": missing";
    for (const auto &[key, value] : actual.items()) {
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

Json dumpBank(Host &host, int instance) {
  const auto &bank = *static_cast<const sliders::SliderBank *>(host.instanceData(instance));
  Json sliders = Json::array();
  for (int i = 0; i < bank.count && i < sliders::MAX_SLIDERS; ++i)
    sliders.push_back(sliderJson(host.scene(), bank.entries[i], i));
  return {
      {"index", instance},
      {"title", textJson(bank.name)},
      {"flags", bank.flags},
      {"autokey", (bank.flags & sliders::BANK_AUTOKEY) != 0},
      {"unclamped", (bank.flags & sliders::BANK_UNCLAMPED) != 0},
      {"count", bank.count},
      {"selected", bank.selected},
      {"collapsed", bank.collapsed},
      {"x", bank.x},
      {"y", bank.y},
      {"width", bank.width},
      {"height", bank.height},
      {"minWidth", bank.minWidth},
      {"labelWidth", bank.labelWidth},
      {"trackX", bank.trackX},
      {"trackLength", bank.trackLength},
      {"viewWidth", bank.viewWidth},
      {"viewHeight", bank.viewHeight},
      {"evalTime", bank.evalTime},
      {"titleColor", colorJson(bank.titleColor)},
      {"sliders", sliders},
  };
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
