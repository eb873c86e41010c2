// The only place in the reference host that reads the module's bank record.
//
// A real host knows nothing of what an instance holds: it sees the module
// only through the tables the module hands it, and this host drives the
// module the same way everywhere else. But this host is also the module's
// own test host, shipped with it and built from the same sources, so it may
// look inside the record its module publishes as instance data: that is how
// dumps and expects can check what a user cannot see (stored ranges, flags,
// bindings). Keeping the look in one file keeps the rest honest.
#include "simhost/session/inspect.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "bank/bank.h"
#include "simhost/host/latin1.h"

namespace simhost {

namespace {

using Json = nlohmann::ordered_json;

// A stored float as the shortest decimal that reads back as it (0.8, not
// 0.800000011920929).
double shortest(float value) {
  // One byte is held back from to_chars, which writes no terminator, so that strtod finds one.
  char text[32];
  auto [end, error] = std::to_chars(text, text + sizeof text - 1, value);
  if (error != std::errc()) return value;
  *end = '\0';
  // Read back as a double, the short text stays short when the JSON is written; widening the float
  // directly would bring the extra digits back.
  return std::strtod(text, nullptr);
}

Json colorJson(const float *rgb) {
  return Json::array({shortest(rgb[0]), shortest(rgb[1]), shortest(rgb[2])});
}

// A null pointer becomes JSON null, which keeps it apart from an empty text.
Json textJson(const char *latin1) { return latin1 ? Json(latin1ToUtf8(latin1)) : Json(nullptr); }

// "Rows" as the panel names it: "all", "fit" or the number of rows.
Json rowsJson(uint32_t flags) {
  // The setting is a small number packed into the flags. Only when the rows scroll does it count:
  // 1 is "fit", and any other value is an index into ROW_COUNTS, not the row count itself.
  const uint32_t setting = (flags & ROWS_MASK) >> ROWS_SHIFT;
  if (!rowsScroll(flags)) return "all";
  if (setting == 1) return "fit";
  return ROW_COUNTS[setting];
}

Json pathJson(const sliders::SliderEntry &entry) {
  Json names = Json::array();
  // Bounded by the array as well as by the stored count, so a damaged count cannot lead past the
  // names; a negative one gives an empty list.
  for (int i = 0; i < entry.pathCount && i < sliders::MAX_PATH_NAMES; ++i)
    names.push_back(textJson(entry.path[i]));
  return names;
}

// The slider's left/right partner by index; null for none.
Json partnerJson(const sliders::SliderBank &bank, int index) {
  // Partners are stored one higher than their index, so that a zeroed record means none: a stored
  // 3 is slider 2, and a stored 0 becomes -1 and is shown as null.
  const int partner = bank.mirror[index].partner - 1;
  return partner >= 0 ? Json(partner) : Json(nullptr);
}

Json sliderJson(const Scene &scene, const sliders::SliderBank &bank, int index) {
  const sliders::SliderEntry &entry = bank.entries[index];
  // A handle alone is not enough: the scene must still know the channel. The path is asked for
  // only then, so a slider whose channel is gone shows null there but keeps its stored names under
  // "path".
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
      {"inSelection", (bank.selection >> index & 1) != 0},
      {"partner", partnerJson(bank, index)},
  };
}

bool terminated(const char *field, std::size_t size) {
  // Looks for a zero byte within the field only, so a text that fills its field to the last byte
  // is reported and not overrun.
  return std::memchr(field, 0, size) != nullptr;
}

// Compares raw bytes, padding included, so a slot passes only if it was cleared as a whole and not
// field by field.
bool allZero(const void *data, std::size_t size) {
  const auto *bytes = static_cast<const unsigned char *>(data);
  for (std::size_t i = 0; i < size; ++i)
    if (bytes[i]) return false;
  return true;
}

// Stops at the field's end when there is no terminator, so the label or title of a damaged record
// can still be copied out.
std::string fieldText(const char *field, std::size_t size) { return {field, strnlen(field, size)}; }

// Fills in what the entry itself holds. Partner, side, selection and preview are kept in the bank
// beside the entries, so bankRecordFacts adds them afterwards.
SliderFacts sliderFacts(const sliders::SliderEntry &entry) {
  SliderFacts facts;
  facts.channel = entry.channel;
  facts.item = entry.item;
  facts.value = entry.value;
  facts.rangeMin = entry.rangeMin;
  facts.rangeMax = entry.rangeMax;
  std::copy(entry.color, entry.color + 3, facts.color);
  facts.flags = entry.flags;
  facts.label = fieldText(entry.label, sizeof entry.label);
  return facts;
}

// The partner of slider i as the bank records it; -1 for none.
int partnerFact(const sliders::SliderBank &bank, int i) { return bank.mirror[i].partner - 1; }

// A path is whole when its count is in range, every counted name is set and the slot after them is
// null. With a count of 2, path[0] and path[1] must be set and path[2] null. The range test comes
// first because the count is used as an index.
bool pathWhole(const sliders::SliderEntry &entry) {
  if (entry.pathCount < 0 || entry.pathCount > sliders::MAX_PATH_NAMES) return false;
  for (int i = 0; i < entry.pathCount; ++i)
    if (!entry.path[i]) return false;
  return entry.path[entry.pathCount] == nullptr;
}

}  // namespace

// Gathers facts about a record that may be damaged, so it judges and copies but does not stop at a
// fault. It needs only the record, no host or scene, and so cannot tell whether a channel still
// exists. The pointer must be to a bank record; it is not tested for null.
BankRecordFacts bankRecordFacts(const void *instance) {
  const auto &bank = *static_cast<const sliders::SliderBank *>(instance);
  BankRecordFacts facts;
  // Copied as stored, even when out of range, so the caller can see a bad count; the loop uses a
  // clamped one.
  facts.count = bank.count;
  facts.selected = bank.selected;
  facts.textsTerminated = terminated(bank.name, sizeof bank.name) &&
                          terminated(bank.description, sizeof bank.description);
  facts.geometryFinite = std::isfinite(bank.x) && std::isfinite(bank.y) &&
                         std::isfinite(bank.width) && std::isfinite(bank.height) &&
                         std::isfinite(bank.trackX) && std::isfinite(bank.trackLength);
  const int count = std::clamp(bank.count, 0, sliders::MAX_SLIDERS);
  // Walks every slot, not just the used ones: those past the count must be all zero, and one that
  // is not turns slotsPastCountEmpty false for good.
  for (int i = 0; i < sliders::MAX_SLIDERS; ++i) {
    const sliders::SliderEntry &entry = bank.entries[i];
    if (i >= count) {
      facts.slotsPastCountEmpty = facts.slotsPastCountEmpty && allZero(&entry, sizeof entry);
      continue;
    }
    facts.textsTerminated = facts.textsTerminated && terminated(entry.label, sizeof entry.label);
    facts.pathsWhole = facts.pathsWhole && pathWhole(entry);
    facts.sliders.push_back(sliderFacts(entry));
    facts.sliders.back().partner = partnerFact(bank, i);
    facts.sliders.back().side = bank.mirror[i].side;
    facts.sliders.back().inSelection = (bank.selection >> i & 1) != 0;
    facts.sliders.back().previewed = (bank.previewed >> i & 1) != 0;
    // The two lists grow together, so a channel and its range share an index. Unbound sliders are
    // left out, which means that index is not the slider's.
    if (entry.channel) {
      facts.boundChannels.push_back(entry.channel);
      facts.boundRanges.emplace_back(entry.rangeMin, entry.rangeMax);
    }
  }
  facts.clamped = !(bank.flags & sliders::BANK_UNCLAMPED);
  facts.flags = bank.flags;
  facts.collapsed = bank.collapsed;
  facts.rowsShown = bank.rowsShown;
  facts.paired = bank.pairCount > 0;
  facts.evalTime = bank.evalTime;
  facts.x = bank.x;
  facts.y = bank.y;
  facts.width = bank.width;
  facts.trackX = bank.trackX;
  facts.trackLength = bank.trackLength;
  facts.title = fieldText(bank.name, sizeof bank.name);
  std::copy(bank.titleColor, bank.titleColor + 3, facts.titleColor);
  return facts;
}

std::vector<std::string> sliderPathNames(const void *instance, int slider) {
  const auto &bank = *static_cast<const sliders::SliderBank *>(instance);
  std::vector<std::string> names;
  if (slider < 0 || slider >= std::clamp(bank.count, 0, sliders::MAX_SLIDERS)) return names;
  const sliders::SliderEntry &entry = bank.entries[slider];
  // Ends at the first null name even if the count promises more, so a broken path gives its
  // leading names.
  for (int i = 0; i < std::clamp(entry.pathCount, 0, sliders::MAX_PATH_NAMES) && entry.path[i]; ++i)
    names.emplace_back(entry.path[i]);
  return names;
}

Json inspectBank(Host &host, int instance) {
  // The instance must exist and have a record: unlike outlineBank, nothing here tests for it.
  const auto &bank = *static_cast<const sliders::SliderBank *>(host.instanceData(instance));
  Json sliders = Json::array();
  for (int i = 0; i < bank.count && i < sliders::MAX_SLIDERS; ++i)
    sliders.push_back(sliderJson(host.scene(), bank, i));
  // Most entries are stored fields or single flag bits. "autoKeyPreview" tests two bits at once
  // and is true only with the preview bit set and the autokey bit clear.
  return {
      {"index", instance},
      {"title", textJson(bank.name)},
      {"flags", bank.flags},
      {"autokey", (bank.flags & sliders::BANK_AUTOKEY) != 0},
      {"unclamped", (bank.flags & sliders::BANK_UNCLAMPED) != 0},
      {"keyMarks", (bank.flags & sliders::BANK_KEY_MARKS) != 0},
      {"poseKey", (bank.flags & sliders::BANK_POSE_KEY) != 0},
      {"poseTools", (bank.flags & sliders::BANK_POSE_TOOLS) != 0},
      {"rows", rowsJson(bank.flags)},
      {"firstRow", shownRowsOf(bank.flags, bank.rowsShown).first},
      {"rowsShown", bank.rowsShown},
      {"multiSelect", (bank.flags & sliders::BANK_MULTI_SELECT) != 0},
      {"symmetry", (bank.flags & sliders::BANK_SYMMETRY) != 0},
      {"autoKeyPreview",
       (bank.flags & (sliders::BANK_AUTOKEY | sliders::BANK_PREVIEW)) == sliders::BANK_PREVIEW},
      {"keyChangedOnly", (bank.flags & sliders::BANK_KEY_CHANGED) != 0},
      {"pairs", bank.pairCount},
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

HandleMap handleMap(Host &host, int instance) {
  const auto &bank = *static_cast<const sliders::SliderBank *>(host.instanceData(instance));
  // Only a stored 1 counts as collapsed; any other value is taken as open.
  return {bank.count, bank.flags, bank.collapsed == 1, shownRowsOf(bank.flags, bank.rowsShown),
          bank.pairCount > 0};
}

BankOutline outlineBank(Host &host, int instance) {
  BankOutline outline;
  // A bad index or a missing record gives an empty outline, not an error.
  if (instance < 0 || instance >= static_cast<int>(host.instanceCount())) return outline;
  const auto *bank = static_cast<const sliders::SliderBank *>(host.instanceData(instance));
  if (!bank) return outline;
  outline.title = latin1ToUtf8(bank->name);
  outline.selected = bank->selected;
  outline.flags = bank->flags;
  outline.tweenFraction = bank->tweenFraction;
  for (int i = 0; i < bank->count && i < sliders::MAX_SLIDERS; ++i) {
    const sliders::SliderEntry &entry = bank->entries[i];
    ChannelId channel = entry.channel;
    // A handle the scene no longer knows is treated as unbound from here on.
    if (channel && !host.scene().channel(channel)) channel = nullptr;
    if (channel) outline.channels.push_back(channel);
    if (channel && (bank->selection >> i & 1)) outline.selectedChannels.push_back(channel);
    // Pushed even when null, so sliders and looks both follow the slider index, while channels
    // holds live ones only. Three sliders with the middle one unbound give three entries in
    // sliders and looks but two in channels.
    outline.sliders.push_back(channel);
    SliderOutline look;
    look.label = latin1ToUtf8(fieldText(entry.label, sizeof entry.label));
    look.rangeMin = entry.rangeMin;
    look.rangeMax = entry.rangeMax;
    std::copy(entry.color, entry.color + 3, look.color);
    // Degrees win when both are set, as the bank shows them.
    if (entry.flags & sliders::ENTRY_DEGREES)
      look.unit = SliderOutline::Unit::Degrees;
    else if (entry.flags & sliders::ENTRY_PERCENT)
      look.unit = SliderOutline::Unit::Percent;
    outline.looks.push_back(std::move(look));
  }
  return outline;
}

// Scales a stored value to its unit and rounds it for display: a plain 0.5 gives "0.500", while
// degrees and percent get two decimals and their sign. Text too long for the buffer is cut short,
// not overrun.
std::string shownValue(double stored, SliderOutline::Unit unit) {
  char text[64];
  switch (unit) {
    case SliderOutline::Unit::Degrees:
      std::snprintf(text, sizeof text, "%.2f\u00b0", stored * sliders::DEGREES_PER_RADIAN);
      break;
    case SliderOutline::Unit::Percent:
      std::snprintf(text, sizeof text, "%.2f%%", stored * sliders::PERCENT_PER_FRACTION);
      break;
    case SliderOutline::Unit::Stored: std::snprintf(text, sizeof text, "%.3f", stored); break;
  }
  return text;
}

}  // namespace simhost
