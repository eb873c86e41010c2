/*
 * Plays the host's side of the panel interface without a window. A module reaches PanelService
 * through a table of C functions, gets a PanelControl record per control, and reads or sets the
 * control through that record, whose priv leads back to the Control. The test or user side queues
 * actions beforehand; open then plays them in order, each changing a value and running the
 * control's event callback. Misuse by the module and failed actions collect in the service's
 * faults instead of reaching the module as exceptions. Destroyed panels are only marked and stay
 * in storage, so late use of their controls can still be reported.
 */
#include "simhost/host/panels.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "simhost/host/boundary.h"
#include "simhost/host/fonts.h"
#include "simhost/host/host.h"
#include "simhost/host/renderer.h"
#include "simhost/host/usertext.h"
#include "simhost/scene/scene.h"

namespace simhost {

namespace {

// ---- Measuring ---------------------------------------------------------------

int characterWidth() { return std::max(1, textWidth("0")); }

// The gap belongs to the label, so a control without one starts its body right at x.
int measuredLabelWidth(const std::string &label) {
  return label.empty() ? 0 : textWidth(label.c_str()) + LABEL_GAP;
}

// Sized by the width of the digit 0, with padding on both sides.
int fieldWidth(int characters) { return characters * characterWidth() + 2 * FIELD_PADDING; }

int widestItemName(const std::vector<PopDownItem> &items) {
  int widest = 0;
  for (const PopDownItem &item : items) widest = std::max(widest, textWidth(item.name.c_str()));
  return widest;
}

// Fills in the reported width and height from the description and label.
void measure(Control &c, const LWPanControlDesc &desc) {
  // A button shows its text inside its body, so it reports no label width and the text counts in
  // the width below.
  c.labelWidth = c.type == ControlType::Button ? 0 : measuredLabelWidth(c.label);
  c.height = ROW_HEIGHT + CONTROL_GAP;
  switch (c.type) {
    case ControlType::Edit:
      c.width = c.labelWidth + fieldWidth(c.characters);
      break;
    case ControlType::Float:
      c.width = c.labelWidth + fieldWidth(FLOAT_CHARS);
      break;
    case ControlType::MiniRgb:
      // A colour swatch followed by three number fields, each with its own spacing.
      c.width = c.labelWidth + SWATCH + 3 * (fieldWidth(RGB_CHARS) + RGB_SPACING);
      break;
    case ControlType::PopDown:
      c.width = c.labelWidth + SWATCH + widestItemName(c.items) + ARROW + 2 * FIELD_PADDING;
      break;
    case ControlType::Button:
      // A width given by the module wins; zero or less means the button fits its text.
      c.width = desc.area.width > 0 ? desc.area.width
                                    : textWidth(c.label.c_str()) + 2 * BUTTON_PADDING;
      break;
    case ControlType::Channel:
      c.width = desc.area.width;
      // The label sits in a strip above the body here, so it adds to the height and not to the
      // width.
      c.height = LABEL_STRIP + desc.area.height + CONTROL_GAP;
      break;
    case ControlType::ListBox:
      c.width = desc.list.width;
      c.height = LABEL_STRIP + c.visibleRows * LIST_ROW + 2 + CONTROL_GAP;
      break;
  }
}

// ---- Control types -----------------------------------------------------------

struct TypeEntry {
  const char *name;
  ControlType type;
  // The description type that addControl demands for this control; a mismatch would mean reading
  // the wrong union member.
  int descriptionKind;
};

constexpr TypeEntry CONTROL_TYPES[] = {
    {"EditControl", ControlType::Edit, DESC_STRING},
    {"MiniRGBControl", ControlType::MiniRgb, DESC_IVECTOR},
    {"ChannelControl", ControlType::Channel, DESC_AREA},
    {"ButtonControl", ControlType::Button, DESC_AREA},
    {"ListBoxControl", ControlType::ListBox, DESC_LIST},
    {"FloatControl", ControlType::Float, DESC_FLOAT},
    {"PopDownControl", ControlType::PopDown, DESC_CHOICE},
};

// The match is exact, case included. A null or unknown name gives null, which addControl passes on
// to the module.
const TypeEntry *findType(const char *name) {
  for (const TypeEntry &entry : CONTROL_TYPES)
    if (name && std::strcmp(entry.name, name) == 0) return &entry;
  return nullptr;
}

// Copies what the control type needs from the description, which the
// module reuses for the next control.
void readDescription(Control &c, const LWPanControlDesc &desc) {
  if (c.type == ControlType::Edit) c.characters = desc.string.width;
  if (c.type == ControlType::ListBox) {
    c.visibleRows = desc.list.visItems;
    c.topRow = desc.list.top;
    // Only the functions are kept; rows are asked for when needed, so a list can change while the
    // panel lives.
    c.countFn = desc.list.countFn;
    c.nameFn = desc.list.nameFn;
  }
  // The item array ends with a null pointer, and a null array gives a pop-down without items. The
  // texts are decoded into copies now, because measure needs the names next.
  if (c.type == ControlType::PopDown)
    for (const char **item = desc.choice.items; item && *item; ++item)
      c.items.push_back(decodePopDownItem(*item));
}

// ---- The C record --------------------------------------------------------------

Control *controlOf(PanelControl *record) {
  // priv was set by addControl to the Control that contains this very record.
  auto *c = record ? static_cast<Control *>(record->priv) : nullptr;
  // Use after destroy is recorded but the call still goes ahead, which works because destroy keeps
  // the panel and its controls in memory.
  if (c && c->panel->destroyed) {
    c->panel->service->faults.push_back("control \"" + c->label + "\" used after its panel was destroyed");
  }
  return c;
}

void fault(const Control &c, const std::string &what) {
  c.panel->service->faults.push_back("control \"" + c.label + "\": " + what);
}

// Types whose value is carried in the integer member: an index, or for channel trees the channel
// pointer stored as an integer.
bool isIntegerValued(ControlType type) {
  return type == ControlType::Channel || type == ControlType::Button ||
         type == ControlType::ListBox || type == ControlType::PopDown;
}

// Writes a number into an integer or float value record.
bool writeNumber(LWValue *value, double number) {
  // Conversion to integer drops the fraction, so 2.7 is stored as 2. Other kinds of record are
  // left untouched and reported by the false result.
  if (value->type == VALUE_INT) value->intv.value = static_cast<intptr_t>(number);
  else if (value->type == VALUE_FLOAT) value->flt.value = number;
  else return false;
  return true;
}

bool readNumber(const LWValue *value, double &number) {
  if (value->type == VALUE_INT) number = static_cast<double>(value->intv.value);
  else if (value->type == VALUE_FLOAT) number = value->flt.value;
  else return false;
  return true;
}

// A position or size from an integer or float value record.
void readPixels(Control &c, const LWValue *value, int &pixels) {
  double number = 0;
  // The bound keeps the conversion within int range. NaN and numbers of 1e9 or more fail it, leave
  // pixels as it was and are recorded as a fault.
  if (readNumber(value, number) && std::abs(number) < 1e9) pixels = static_cast<int>(number);
  else fault(c, "a position or size set as kind " + std::to_string(value->type));
}

// Copies the control's value out when the record's kind fits its type, otherwise records a fault.
// The Float branch has an empty body because writeNumber in its condition has already done the
// work; a float field can thus be read as an integer too.
void getValue(Control &c, LWValue *value) {
  if (c.type == ControlType::Edit && value->type == VALUE_STRING) {
    if (!value->str.buf || value->str.bufLen <= 0) return;
    // One byte is kept for the terminator: with bufLen 5 the text "control" is cut to "cont".
    std::size_t length = std::min(c.text.size(), static_cast<std::size_t>(value->str.bufLen - 1));
    std::memcpy(value->str.buf, c.text.data(), length);
    value->str.buf[length] = '\0';
  } else if (c.type == ControlType::MiniRgb && value->type == VALUE_IVECTOR) {
    std::copy(c.rgb, c.rgb + 3, value->ivec.val);
  } else if (isIntegerValued(c.type) && value->type == VALUE_INT) {
    value->intv.value = c.integer;
  } else if (c.type == ControlType::Float && writeNumber(value, c.real)) {
  } else {
    fault(c, "value read as kind " + std::to_string(value->type));
  }
}

// Stores a value from the module. The event callback is not run from here, only from play, so a
// callback may set values without calling itself again.
void setValue(Control &c, const LWValue *value) {
  double number = 0;
  if (c.type == ControlType::Edit && value->type == VALUE_STRING) {
    const char *buf = value->str.buf;
    // Reads at most bufLen characters, so a text without terminator is fine; a null buffer or a
    // negative length gives an empty text.
    c.text = buf ? std::string(buf, strnlen(buf, std::max(0, value->str.bufLen))) : std::string();
  } else if (c.type == ControlType::MiniRgb && value->type == VALUE_IVECTOR) {
    std::copy(value->ivec.val, value->ivec.val + 3, c.rgb);
  } else if (isIntegerValued(c.type) && value->type == VALUE_INT) {
    c.integer = value->intv.value;
  } else if (c.type == ControlType::Float && readNumber(value, number)) {
    c.real = number;
  } else {
    fault(c, "value set as kind " + std::to_string(value->type));
  }
}

// Positions and sizes go into an integer or float record; a record of another kind stays as it
// was.
void controlGet(PanelControl *record, int attribute, LWValue *value) {
  Control *c = controlOf(record);
  if (!c || !value) return;
  switch (attribute) {
    case CTL_X: writeNumber(value, c->x); break;
    case CTL_Y: writeNumber(value, c->y); break;
    case CTL_W: writeNumber(value, c->width); break;
    case CTL_H: writeNumber(value, c->height); break;
    case CTL_LABELWIDTH: writeNumber(value, c->labelWidth); break;
    case CTL_VALUE: getValue(*c, value); break;
    // Pointers travel as integers in the record; controlSet converts them back.
    case CTL_EVENT: value->intv.value = reinterpret_cast<intptr_t>(c->event); break;
    case CTL_USERDATA: value->intv.value = reinterpret_cast<intptr_t>(c->userData); break;
    default: fault(*c, "unknown attribute " + std::to_string(attribute));
  }
}

void controlSet(PanelControl *record, int attribute, LWValue *value) {
  Control *c = controlOf(record);
  if (!c || !value) return;
  switch (attribute) {
    case CTL_X: readPixels(*c, value, c->x); break;
    case CTL_Y: readPixels(*c, value, c->y); break;
    case CTL_W: readPixels(*c, value, c->width); break;
    case CTL_H: readPixels(*c, value, c->height); break;
    // Changes only where the body starts, through bodyX; the total width is not measured again.
    case CTL_LABELWIDTH: readPixels(*c, value, c->labelWidth); break;
    case CTL_VALUE: setValue(*c, value); break;
    case CTL_EVENT: c->event = reinterpret_cast<ControlEventFunc>(value->intv.value); break;
    case CTL_USERDATA: c->userData = reinterpret_cast<void *>(value->intv.value); break;
    default: fault(*c, "attribute " + std::to_string(attribute) + " cannot be set");
  }
}

// Paints nothing and only counts the requests.
void controlDraw(PanelControl *record, int) {
  if (Control *c = controlOf(record)) ++c->draws;
}

// The panel service of the active host.
PanelService &activeService() { return Host::active().panels(); }

// The C functions carry no service pointer, so each call looks up the service of the host active
// at that moment.
PanelId panelCreate(const char *title) { return activeService().create(title); }
void panelDestroy(PanelId id) { activeService().destroy(id); }
int panelOpen(PanelId id, int flags) { return activeService().open(id, flags); }
void panelSet(PanelId id, int attribute, void *value) { activeService().set(id, attribute, value); }
PanelControl *panelAddControl(PanelId id, const char *typeName, LWPanControlDesc *desc,
                              const char *label) {
  return activeService().addControl(id, typeName, desc, label);
}

// Text measures in the panel font; the panel does not matter.
int drawTextWidth(PanelId, const char *text) { return text ? textWidth(text) : 0; }
int drawTextHeight(PanelId, const char *text) { return text ? textHeight() : 0; }

// A C entry that records what it caught in the active panel service's faults.
template <auto Entry>
inline constexpr auto entryPoint = guarded<Entry, &Host::activePanelFaults>;

const PanelDrawFuncs DRAW_FUNCS = {entryPoint<drawTextWidth>, entryPoint<drawTextHeight>};

// Strips spaces only, no tabs or line ends. For "  ab " first is 2 and last is 3, so two
// characters are kept.
std::string trimmed(std::string_view text) {
  std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  std::size_t last = text.find_last_not_of(' ');
  return std::string(text.substr(first, last - first + 1));
}

// ---- Playing user actions ------------------------------------------------------

Control &controlOfType(Panel &panel, const std::string &ref, ControlType type, const char *what) {
  // Throws for an unknown control as well as for the wrong type; open turns either into a fault.
  Control &c = panel.control(ref);
  if (c.type != type) throw std::runtime_error(quoteText(ref) + " is no " + what);
  return c;
}

// Compares decoded names, without colour code; of equal names the first wins. The result counts
// from 0.
int itemNamed(const Control &c, const std::string &name) {
  for (std::size_t i = 0; i < c.items.size(); ++i)
    if (c.items[i].name == name) return static_cast<int>(i);
  throw std::runtime_error("\"" + c.label + "\" has no item " + quoteText(name));
}

// Without a scene the path counts as not found, so the caller never stores a null channel.
ChannelId channelAt(const Scene *scene, const std::string &path) {
  ChannelId channel = scene ? scene->findChannel(path) : nullptr;
  if (!channel) throw std::runtime_error("no channel " + quoteText(path));
  return channel;
}

// Merges the lambdas into one visitor for std::visit, which does not compile if an action type is
// left without a matching one.
template <typename... Kinds>
struct Overloaded : Kinds... {
  using Kinds::operator()...;
};
template <typename... Kinds>
Overloaded(Kinds...) -> Overloaded<Kinds...>;

// Sets the value the user gave and returns the control whose event follows,
// or none for actions that only look.
Control *applyAction(Panel &panel, const PanelAction &action, const Scene *scene) {
  return std::visit(
      Overloaded{
          [&](const user::Type &a) -> Control * {
            Control &c = controlOfType(panel, a.control, ControlType::Edit, "edit field");
            c.text = a.text;
            return &c;
          },
          [&](const user::Enter &a) -> Control * {
            Control &c = controlOfType(panel, a.control, ControlType::Float, "float field");
            c.real = a.number;
            return &c;
          },
          [&](const user::Pick &a) -> Control * {
            Control &c = controlOfType(panel, a.control, ControlType::Channel, "channel tree");
            // Stored as an integer because that is how getValue hands a channel to the module.
            c.integer = reinterpret_cast<intptr_t>(a.channel);
            return &c;
          },
          [&](const user::PickPath &a) -> Control * {
            Control &c = controlOfType(panel, a.control, ControlType::Channel, "channel tree");
            c.integer = reinterpret_cast<intptr_t>(channelAt(scene, a.path));
            return &c;
          },
          [&](const user::Press &a) -> Control * {
            // A press changes no value; returning the button is enough for play to run its event.
            return &controlOfType(panel, a.control, ControlType::Button, "button");
          },
          [&](const user::Choose &a) -> Control * {
            // Two control types are allowed here, so controlOfType, which accepts just one, does
            // not fit.
            Control &c = panel.control(a.control);
            if (c.type != ControlType::ListBox && c.type != ControlType::PopDown)
              throw std::runtime_error(quoteText(a.control) + " is no list or pop-down");
            c.integer = a.index;
            return &c;
          },
          [&](const user::ChooseNamed &a) -> Control * {
            Control &c = controlOfType(panel, a.control, ControlType::PopDown, "pop-down");
            c.integer = itemNamed(c, a.name);
            return &c;
          },
          [&](const user::Color &a) -> Control * {
            Control &c = controlOfType(panel, a.control, ControlType::MiniRgb, "colour control");
            c.rgb[0] = a.r;
            c.rgb[1] = a.g;
            c.rgb[2] = a.b;
            return &c;
          },
          [&](const user::Inspect &a) -> Control * {
            // Runs at its place in the queue, so it sees the effects of the actions before it and
            // none of those after.
            if (a.check) a.check(panel);
            return nullptr;
          },
          [&](const user::Render &a) -> Control * {
            requireRenderer("panel render").writePanelPng(panel, scene, a.path);
            return nullptr;
          },
      },
      action);
}

}  // namespace

// ---- Items, controls, panels -----------------------------------------------------

PopDownItem decodePopDownItem(const char *text) {
  PopDownItem item;
  item.text = text ? text : "";
  // The whole text is the name unless a leading \x03 is found below.
  item.name = item.text;
  unsigned long code = 0;
  int consumed = 0;
  // sscanf returns 1 as soon as the number is read, even if the closing bracket is absent. %n is
  // reached only after the bracket matched, so consumed > 0 proves the code is complete.
  if (item.text.size() > 1 && item.text[0] == '\x03' &&
      std::sscanf(item.text.c_str() + 1, "(i:140,%lu)%n", &code, &consumed) == 1 && consumed > 0) {
    // Smaller codes are accepted without a swatch, and their prefix is still removed from the
    // name.
    item.hasSwatch = code >= 16777216ul;
    if (item.hasSwatch) {
      unsigned long packed = code - 16777216ul;
      item.rgb[0] = static_cast<int>((packed >> 16) & 0xff);
      item.rgb[2] = static_cast<int>((packed >> 8) & 0xff);
      item.rgb[1] = static_cast<int>(packed & 0xff);
    }
    // consumed does not count the \x03, hence the 1. In "\x03(i:140,5) Red" it is 9, so the name
    // starts at offset 10 and is trimmed to "Red".
    item.name = trimmed(item.text.substr(1 + consumed));
  } else if (!item.text.empty() && item.text[0] == '\x03') {
    // With no readable code just the marker byte goes; the rest is kept as it is, spaces included.
    item.name = item.text.substr(1);
  }
  return item;
}

// Asks the module on each call and passes userData, so the module must set CTL_USERDATA before
// rows are read if its functions rely on it.
int Control::rowCount() const { return countFn ? countFn(userData) : 0; }

std::string Control::rowText(int row) const {
  // A missing function or a null answer becomes an empty text, since std::string cannot be built
  // from null.
  const char *text = nameFn ? nameFn(userData, row) : nullptr;
  return text ? text : "";
}

int Control::bodyX() const {
  // Only these types have the label beside the body; buttons hold it inside, channel trees and
  // lists have it above.
  bool labelLeft = type == ControlType::Edit || type == ControlType::Float ||
                   type == ControlType::MiniRgb || type == ControlType::PopDown;
  return labelLeft ? x + labelWidth : x;
}

int Control::bodyY() const {
  return type == ControlType::Channel || type == ControlType::ListBox ? y + LABEL_STRIP : y;
}

Control *Panel::find(std::string_view ref) {
  if (!ref.empty() && ref[0] == '#') {
    // "#2" means the second control, matching Control::number. atoi yields 0 for text that is no
    // number, which the range test turns into null. A label that itself starts with # cannot be
    // found by its text.
    int n = std::atoi(std::string(ref.substr(1)).c_str());
    return n >= 1 && n <= static_cast<int>(controls.size()) ? controls[n - 1].get() : nullptr;
  }
  // Exact labels are tried on the whole panel first, so a label that differs only in outer spaces
  // cannot hide an exact one further down.
  for (auto &c : controls)
    if (c->label == ref) return c.get();
  std::string wanted = trimmed(ref);
  // A reference of nothing but spaces must not match a control whose label is blank.
  for (auto &c : controls)
    if (!wanted.empty() && trimmed(c->label) == wanted) return c.get();
  return nullptr;
}

Control &Panel::control(std::string_view ref) {
  if (Control *c = find(ref)) return *c;
  throw std::runtime_error("the panel has no control " + quoteText(ref));
}

Control *Panel::first(ControlType type) {
  for (auto &c : controls)
    if (c->type == type) return c.get();
  return nullptr;
}

// The right edge of the control reaching furthest, not a sum of widths, as controls may share a
// row; 0 for an empty panel.
int Panel::contentWidth() const {
  int width = 0;
  for (const auto &c : controls) width = std::max(width, c->x + c->width);
  return width;
}

int Panel::contentHeight() const {
  int height = 0;
  for (const auto &c : controls) height = std::max(height, c->y + c->height);
  return height;
}

// ---- Actions -----------------------------------------------------------------------

std::string_view actionControl(const PanelAction &action) {
  return std::visit(
      [](const auto &a) -> std::string_view {
        // Decided at compile time per action type; types without a control member give an empty
        // view. The view may point into the action, so it must not outlive it.
        if constexpr (requires { a.control; }) return a.control;
        else return {};
      },
      action);
}

// ---- The service -------------------------------------------------------------------

PanelService::PanelService(std::function<const Scene *()> scene) : scene_(std::move(scene)) {
  // These entries find the active host's service when called, not the object built here.
  funcs_.create = entryPoint<panelCreate>;
  funcs_.destroy = entryPoint<panelDestroy>;
  funcs_.open = entryPoint<panelOpen>;
  funcs_.set = entryPoint<panelSet>;
  funcs_.addControl = entryPoint<panelAddControl>;
  funcs_.drawFuncs = &DRAW_FUNCS;
}

PanelService::~PanelService() = default;

// Actions wait until the next open, which takes all that are queued.
void PanelService::queue(PanelAction action) { actions_.push_back(std::move(action)); }

void PanelService::queue(std::vector<PanelAction> actions) {
  for (PanelAction &a : actions) actions_.push_back(std::move(a));
}

Panel *PanelService::openPanel() {
  for (auto &p : panels_)
    if (p->isOpen) return p.get();
  return nullptr;
}

// The newest panel, which may already be destroyed, as destroy does not remove it.
Panel *PanelService::lastPanel() { return panels_.empty() ? nullptr : panels_.back().get(); }

int PanelService::livePanels() const {
  return static_cast<int>(std::count_if(panels_.begin(), panels_.end(),
                                        [](const auto &p) { return !p->destroyed; }));
}

Panel *PanelService::panel(PanelId id) {
  // Compares addresses without following the id, so a stale or made-up id is harmless to look up.
  // Destroyed panels keep their storage, so their address cannot come back as a new panel's.
  for (auto &p : panels_)
    if (reinterpret_cast<PanelId>(p.get()) == id && !p->destroyed) return p.get();
  faults.push_back("no live panel " + std::to_string(reinterpret_cast<uintptr_t>(id)));
  return nullptr;
}

PanelId PanelService::create(const char *title) {
  // Imitates a host that cannot create panels: the module gets null and no fault is recorded.
  if (failCreate_) return nullptr;
  auto panel = std::make_unique<Panel>();
  panel->service = this;
  panel->title = title ? title : "";
  panels_.push_back(std::move(panel));
  // The id is the panel's own address. It stays valid as panels_ grows, because the vector moves
  // only the owning pointers.
  return reinterpret_cast<PanelId>(panels_.back().get());
}

void PanelService::destroy(PanelId id) {
  if (Panel *p = panel(id)) {
    // Marked, not freed: the module may still hold control records of this panel. A second destroy
    // finds no live panel and records a fault.
    p->destroyed = true;
    p->isOpen = false;
  }
}

void PanelService::set(PanelId id, int attribute, void *value) {
  Panel *p = panel(id);
  if (!p) return;
  // For PAN_H value points to an int; a null pointer is recorded like an unsupported attribute.
  if (attribute == PAN_H && value) p->heightSetting = *static_cast<int *>(value);
  else faults.push_back("panel attribute " + std::to_string(attribute) + " cannot be set");
}

PanelControl *PanelService::addControl(PanelId id, const char *typeName, LWPanControlDesc *desc,
                                       const char *label) {
  Panel *p = panel(id);
  if (!p) return nullptr;
  // Counted before any check, so with failControlAt_ at 3 the third request fails even if an
  // earlier one was refused.
  ++p->controlsAsked;
  if (p->controlsAsked == failControlAt_) return nullptr;
  const TypeEntry *entry = findType(typeName);
  if (!entry) return nullptr;
  // Checked before the description is read, since its type tells which member is filled.
  if (!desc || desc->type != entry->descriptionKind) {
    faults.push_back(std::string(typeName) + " needs description kind " +
                     std::to_string(entry->descriptionKind));
    return nullptr;
  }
  auto control = std::make_unique<Control>();
  Control &c = *control;
  c.panel = p;
  c.type = entry->type;
  c.typeName = typeName;
  c.label = label ? label : "";
  c.number = static_cast<int>(p->controls.size()) + 1;
  // priv points at the Control that holds the record. The Control is on the heap, so both
  // addresses stay put when its owner moves into controls.
  c.record = {entryPoint<controlDraw>, entryPoint<controlGet>, entryPoint<controlSet>, &c};
  // Must come before measure, which uses the character count, visible rows and items read here.
  readDescription(c, *desc);
  measure(c, *desc);
  if (!p->controls.empty()) {  // under the previous control until placed
    const Control &previous = *p->controls.back();
    c.x = previous.x;
    c.y = previous.y + previous.height;
  }
  p->controls.push_back(std::move(control));
  return &c.record;
}

int PanelService::open(PanelId id, int flags) {
  Panel *p = panel(id);
  if (!p) return 0;
  if (!(flags & PANEL_BLOCKING)) faults.push_back("only blocking panels are supported");
  p->isOpen = true;
  // The interactive handler gets the panel only when nothing is queued; queued actions take
  // precedence, and then openResult_ is returned.
  if (actions_.empty() && interactive_) {
    const int result = interactive_(*p);
    p->isOpen = false;
    return result;
  }
  // Taken out before playing, so a callback that opens a panel does not play them again. Actions
  // queued meanwhile wait for a later open.
  std::vector<PanelAction> actions = std::move(actions_);
  actions_.clear();
  for (const PanelAction &a : actions) {
    try {
      play(*p, a);
    } catch (const std::exception &e) {
      faults.push_back(std::string("panel action: ") + e.what());
      // Later actions may build on the failed one, so the rest are dropped; open still returns
      // openResult_.
      break;
    }
  }
  p->isOpen = false;
  return openResult_;
}

void PanelService::play(Panel &panel, const PanelAction &action) {
  Control *c = applyAction(panel, action, scene());
  // The new value is already stored, so the callback reads it through the record. Actions that
  // only look return null and run no event.
  if (c && c->event) c->event(&c->record, c->userData);
}

}  // namespace simhost
