// The reference host's panel service, driven through its C record as a
// module drives it, on a host of its own.
#include "simhost/host/panels.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "simhost/host/fonts.h"
#include "simhost/host/host.h"
#include "simhost/scene/scene.h"

namespace {

using simhost::Control;
using simhost::ControlType;
using simhost::Panel;
using simhost::PanelAction;
namespace user = simhost::user;
using simhost::PanelService;

// Drives the panel service through its function record: create a panel, add controls, read and
// write their attributes, and open it to play queued user actions. Each test gets its own host and
// one fresh panel, and add() wires every control it makes to recordEvent with the same user data.
// Opening blocks until the queue is played, so results are read afterwards from the event log, the
// panel's record and the fault list. Faults pile up within a test, so the expected counts depend
// on the order of calls.
constexpr int CHAR = 6;  // fixed character width of these tests

// Every event the service raised: the control and its user data.
struct EventLog {
  // Both lists grow together, so index i in each belongs to the same event.
  std::vector<PanelControl *> controls;
  std::vector<void *> userData;
};
// The callback is a plain function without access to the fixture, so the log is global and SetUp
// empties it.
EventLog events;

void recordEvent(PanelControl *control, void *userData) {
  events.controls.push_back(control);
  events.userData.push_back(userData);
}

int rowCount(void *) { return 3; }
// The row is not range checked; it must stay below the 3 that rowCount reports.
const char *rowName(void *, int row) {
  static const char *const names[] = {"first", "second", "third"};
  return names[row];
}

// The null entry ends the list, which carries no count of its own.
const char *presetItems[] = {"\x03(i:140,16777216) Black", "\x03(i:140,32514240) Orange", nullptr};

class PanelsTest : public ::testing::Test {
 protected:
  // The character width is fixed before controls are added, so that the expected sizes can be
  // worked out from CHAR.
  void SetUp() override {
    simhost::setFixedCharWidth(CHAR);
    events = {};
    panel = funcs->create("Test");
    ASSERT_TRUE(panel);
  }
  // The width setting is not part of the host and would carry over into later tests, so it is put
  // back to 0.
  void TearDown() override { simhost::setFixedCharWidth(0); }

  // Returns null when the service refuses the control; only a control that was made gets its event
  // and user data.
  PanelControl *add(const char *type, LWPanControlDesc desc, const char *label) {
    PanelControl *c = funcs->addControl(panel, type, &desc, label);
    if (c) {
      LWValue v{};
      v.intv = {VALUE_INT, reinterpret_cast<intptr_t>(recordEvent)};
      c->set(c, CTL_EVENT, &v);
      // Only the value changes; the VALUE_INT type set for the event still applies.
      v.intv.value = reinterpret_cast<intptr_t>(&userData);
      c->set(c, CTL_USERDATA, &v);
    }
    return c;
  }
  static LWPanControlDesc desc(int kind) {
    LWPanControlDesc d{};
    d.type = kind;
    return d;
  }
  static LWPanControlDesc stringDesc(int chars) {
    LWPanControlDesc d{};
    d.string = {DESC_STRING, chars};
    return d;
  }
  static LWPanControlDesc areaDesc(int w, int h) {
    LWPanControlDesc d{};
    d.area = {DESC_AREA, w, h};
    return d;
  }
  // Asks for a width of 200 and five visible rows, though the row function supplies only three.
  static LWPanControlDesc listDesc() {
    LWPanControlDesc d{};
    d.list = {DESC_LIST, 200, 5, 0, rowCount, rowName};
    return d;
  }
  static LWPanControlDesc choiceDesc() {
    LWPanControlDesc d{};
    d.choice = {DESC_CHOICE, presetItems, CHOICE_POPDOWN};
    return d;
  }
  // The type is filled in before the call to say which kind of value is wanted; 0 comes back if
  // the control writes nothing.
  static intptr_t attr(PanelControl *c, int code) {
    LWValue v{};
    v.type = VALUE_INT;
    c->get(c, code, &v);
    return v.intv.value;
  }
  Panel &shown() { return *service.lastPanel(); }

  // Members are initialised in the order declared, so the host must stay ahead of the references
  // and the function record taken from it.
  simhost::Host host;
  simhost::Scene &scene = host.scene();
  PanelService &service = host.panels();
  PanelFuncs *funcs = service.funcs();
  PanelId panel = nullptr;
  // Only its address matters, as a recognisable pointer for the events to bring back.
  int userData = 0;
};

TEST_F(PanelsTest, MeasuresEachControlTypeFromItsDescriptionAndLabel) {
  // With CHAR at 6 this is 36 plus the gap.
  const int labelOf6 = 6 * CHAR + simhost::LABEL_GAP;  // a six-character label
  // Widths include the label where there is one beside the body. The colour control adds 20 + 3 *
  // (18 + 8 + 2) = 104, and the pop-down 20 + 36 + 18 + 8 = 82, with 36 for its longest item,
  // Orange. A button with width 0 is sized from its text, 36 + 24 = 60, and reports no label
  // width.
  struct Case {
    const char *type;
    LWPanControlDesc desc;
    int width, height, labelWidth;
  } cases[] = {
      {"EditControl", stringDesc(10), labelOf6 + 10 * CHAR + 8, 26, labelOf6},
      {"FloatControl", desc(DESC_FLOAT), labelOf6 + 10 * CHAR + 8, 26, labelOf6},
      {"MiniRGBControl", desc(DESC_IVECTOR), labelOf6 + 20 + 3 * (3 * CHAR + 8 + 2), 26, labelOf6},
      {"PopDownControl", choiceDesc(), labelOf6 + 20 + 6 * CHAR + 18 + 8, 26, labelOf6},
      {"ButtonControl", areaDesc(0, 0), 6 * CHAR + 24, 26, 0},
      {"ButtonControl", areaDesc(124, 0), 124, 26, 0},
      {"ChannelControl", areaDesc(256, 190), 256, 18 + 190 + 6, labelOf6},
      {"ListBoxControl", listDesc(), 200, 18 + 5 * simhost::LIST_ROW + 2 + 6, labelOf6},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.type);
    PanelControl *control = add(c.type, c.desc, "Abcdef");
    ASSERT_TRUE(control);
    EXPECT_EQ(attr(control, CTL_W), c.width);
    EXPECT_EQ(attr(control, CTL_H), c.height);
    EXPECT_EQ(attr(control, CTL_LABELWIDTH), c.labelWidth);
  }
  EXPECT_TRUE(service.faults.empty());
}

// An unknown type is refused without a fault, while a known type with the wrong description is
// refused and recorded as one. Neither leaves a control in the panel.
TEST_F(PanelsTest, RejectsUnknownTypesAndDescriptionsOfTheWrongKind) {
  EXPECT_FALSE(add("SliderControl", desc(DESC_FLOAT), "x"));
  EXPECT_TRUE(service.faults.empty());
  EXPECT_FALSE(add("FloatControl", stringDesc(3), "x"));
  EXPECT_EQ(service.faults.size(), 1u);
  EXPECT_TRUE(shown().controls.empty());
}

// The second control takes the first one's x and the y just below it: with a height of 26, that is
// 30 + 26 = 56.
TEST_F(PanelsTest, PlacesAControlWithoutPositionUnderThePreviousOne) {
  PanelControl *first = add("FloatControl", desc(DESC_FLOAT), "A");
  LWValue v{};
  v.intv = {VALUE_INT, 40};
  first->set(first, CTL_X, &v);
  v.intv.value = 30;
  first->set(first, CTL_Y, &v);
  PanelControl *second = add("ButtonControl", areaDesc(50, 0), "B");
  EXPECT_EQ(attr(second, CTL_X), 40);
  EXPECT_EQ(attr(second, CTL_Y), 30 + attr(first, CTL_H));
}

TEST_F(PanelsTest, KeepsValuesByKind) {
  PanelControl *edit = add("EditControl", stringDesc(20), "Name");
  PanelControl *number = add("FloatControl", desc(DESC_FLOAT), "Min");
  PanelControl *color = add("MiniRGBControl", desc(DESC_IVECTOR), " ");
  PanelControl *tree = add("ChannelControl", areaDesc(100, 100), "Tree");

  // The length passed with a string limits it in both directions: writing 5 stores Hello, and
  // reading into 4 bytes yields Hel and the terminator.
  char text[] = "Hello panel";
  LWValue v{};
  v.str = {VALUE_STRING, text, 5};  // only the first five characters are the value
  edit->set(edit, CTL_VALUE, &v);
  char out[4] = "zzz";
  v.str = {VALUE_STRING, out, 4};  // room for three characters and the end
  edit->get(edit, CTL_VALUE, &v);
  EXPECT_STREQ(out, "Hel");
  EXPECT_EQ(shown().control("Name").text, "Hello");

  v.flt = {VALUE_FLOAT, -2.5};
  number->set(number, CTL_VALUE, &v);
  // The value is cleared first, so that the check passes only if the read writes it back.
  v.flt.value = 0;
  number->get(number, CTL_VALUE, &v);
  EXPECT_EQ(v.flt.value, -2.5);

  v.ivec = {VALUE_IVECTOR, {1, 128, 255}};
  color->set(color, CTL_VALUE, &v);
  v.ivec = {VALUE_IVECTOR, {0, 0, 0}};
  color->get(color, CTL_VALUE, &v);
  EXPECT_EQ(v.ivec.val[1], 128);

  // The number stands in for a channel pointer and is only compared, so it need not name a real
  // channel.
  v.intv = {VALUE_INT, 0x1234};
  tree->set(tree, CTL_VALUE, &v);
  EXPECT_EQ(shown().control("Tree").channel(), reinterpret_cast<ChannelId>(0x1234));

  // Checked before the mismatched write, so that the single fault counted below must come from it.
  EXPECT_TRUE(service.faults.empty());
  v.ivec = {VALUE_IVECTOR, {0, 0, 0}};
  edit->set(edit, CTL_VALUE, &v);  // a colour into a text field
  EXPECT_EQ(service.faults.size(), 1u);
}

TEST_F(PanelsTest, GivesBackEventAndUserDataAndCountsRedraws) {
  PanelControl *button = add("ButtonControl", areaDesc(0, 0), "Go");
  EXPECT_EQ(attr(button, CTL_EVENT), reinterpret_cast<intptr_t>(recordEvent));
  EXPECT_EQ(attr(button, CTL_USERDATA), reinterpret_cast<intptr_t>(&userData));
  button->draw(button, DRAW_REFRESH);
  button->draw(button, DRAW_REFRESH);
  EXPECT_EQ(shown().control("Go").draws, 2);
  LWValue v{};
  // The float is accepted for an integer attribute and reads back as the integer 77.
  v.flt = {VALUE_FLOAT, 77.0};  // sizes may be given as any number
  button->set(button, CTL_W, &v);
  EXPECT_EQ(attr(button, CTL_W), 77);
  int height = 0;
  funcs->set(panel, PAN_H, &height);
  EXPECT_EQ(shown().heightSetting, 0);
}

TEST_F(PanelsTest, OpenPlaysTheQueuedActionsThroughTheEvents) {
  add("EditControl", stringDesc(20), "Name");
  add("FloatControl", desc(DESC_FLOAT), "Min");
  add("ChannelControl", areaDesc(100, 100), " All Channels");
  add("ButtonControl", areaDesc(0, 0), "Go");
  add("ListBoxControl", listDesc(), "Rows");
  add("PopDownControl", choiceDesc(), "Preset");
  add("MiniRGBControl", desc(DESC_IVECTOR), " ");
  ItemId cube = scene.addObject("Cube");
  (void)cube;
  ChannelId positionY = scene.findChannel("Cube/Position.Y");

  bool checked = false;
  // The actions follow the order in which the controls were added, so event i must come from
  // control i. Inspect raises no event, which leaves seven events for eight actions. The colour
  // control is addressed as #7 because its label is just a space.
  service.queue({user::Type{"Name", "typed"}, user::Enter{"Min", 12.5},
                 user::PickPath{"All Channels", "Cube/Position.Y"},
                 user::Press{"Go"}, user::Choose{"Rows", 2},
                 user::ChooseNamed{"Preset", "Orange"}, user::Color{"#7", 1, 2, 3},
                 user::Inspect{[&](Panel &p) {
                   checked = p.isOpen;
                   EXPECT_EQ(p.control("Rows").rowText(p.control("Rows").integer), "third");
                 }}});
  EXPECT_EQ(funcs->open(panel, PANEL_BLOCKING), 1);

  EXPECT_TRUE(checked);
  EXPECT_FALSE(shown().isOpen);
  EXPECT_EQ(service.queued(), 0u);
  ASSERT_EQ(events.controls.size(), 7u);
  for (std::size_t i = 0; i < events.controls.size(); ++i) {
    // The pointer handed to a callback is the address of the record inside the panel's own
    // control.
    EXPECT_EQ(events.controls[i], &shown().controls[i]->record);
    EXPECT_EQ(events.userData[i], &userData);
  }
  Panel &p = shown();
  EXPECT_EQ(p.control("Name").text, "typed");
  EXPECT_EQ(p.control("Min").real, 12.5);
  EXPECT_EQ(p.control("All Channels").channel(), positionY);
  EXPECT_EQ(p.control("Rows").integer, 2);
  EXPECT_EQ(p.control("Preset").integer, 1);
  EXPECT_EQ(p.control("#7").rgb[2], 3);
  EXPECT_TRUE(service.faults.empty());
}

TEST_F(PanelsTest, AnActionThatCannotBeDoneEndsTheRunAsAFault) {
  add("ButtonControl", areaDesc(0, 0), "Go");
  add("EditControl", stringDesc(5), "Name");
  // Typing into a button is the fault; the press after it would be possible, so the empty event
  // log shows that the run stopped. Opening still returns 1.
  service.queue({user::Type{"Go", "text"}, user::Press{"Go"}});
  EXPECT_EQ(funcs->open(panel, PANEL_BLOCKING), 1);
  EXPECT_TRUE(events.controls.empty());
  ASSERT_EQ(service.faults.size(), 1u);
  EXPECT_NE(service.faults[0].find("is no edit field"), std::string::npos);

  service.faults.clear();
  // Both actions are impossible, yet only one fault is counted, because the first ends the run.
  service.queue({user::PickPath{"Name", "No/Such"}, user::Press{"Nothing"}});
  funcs->open(panel, PANEL_BLOCKING);
  EXPECT_EQ(service.faults.size(), 1u);
}

TEST_F(PanelsTest, InjectsFailures) {
  // Controls are counted from one and the failure strikes once: A is made, B is refused, C is made
  // again.
  service.failControlAt(2);
  EXPECT_TRUE(add("ButtonControl", areaDesc(0, 0), "A"));
  EXPECT_FALSE(add("ButtonControl", areaDesc(0, 0), "B"));
  EXPECT_TRUE(add("ButtonControl", areaDesc(0, 0), "C"));

  service.setOpenResult(0);
  service.queue(user::Press{"A"});
  EXPECT_EQ(funcs->open(panel, PANEL_BLOCKING), 0);
  EXPECT_EQ(events.controls.size(), 1u);  // the user still acted before it failed

  service.failCreate();
  EXPECT_FALSE(funcs->create("Another"));
  // The refused panel is not counted; the one made is from SetUp.
  EXPECT_EQ(service.panelsMade(), 1);
}

// The stale control pointer can still be called after the destroy: drawing through it and
// destroying the panel again are each recorded as a fault.
TEST_F(PanelsTest, RecordsUseOfAControlAfterItsPanelWasDestroyed) {
  PanelControl *button = add("ButtonControl", areaDesc(0, 0), "A");
  funcs->destroy(panel);
  EXPECT_EQ(service.livePanels(), 0);
  button->draw(button, DRAW_REFRESH);
  funcs->destroy(panel);
  EXPECT_EQ(service.faults.size(), 2u);
}

// The colour sits above a base of 16777216 as red * 65536 + blue * 256 + green. Dark Blue is
// 16810032 - 16777216 = 32816 = 128 * 256 + 48, so red 0, green 48, blue 128. The number 5 lacks
// that base and gives no swatch, but the style prefix is still cut from the name.
TEST(PopDownItems, DecodeTheSwatchColourInRedBlueGreenOrder) {
  struct Case {
    const char *text;
    const char *name;
    bool swatch;
    int r, g, b;
  } cases[] = {
      {"\x03(i:140,16810032) Dark Blue", "Dark Blue", true, 0, 48, 128},
      {"\x03(i:140,32514240) Orange", "Orange", true, 240, 192, 32},
      {"\x03(i:140,16777216) Black", "Black", true, 0, 0, 0},
      {"\x03(i:140,5) Low", "Low", false, 0, 0, 0},
      {"\x03Plain", "Plain", false, 0, 0, 0},
      {"Plain", "Plain", false, 0, 0, 0},
  };
  for (const Case &c : cases) {
    simhost::PopDownItem item = simhost::decodePopDownItem(c.text);
    EXPECT_EQ(item.name, c.name);
    EXPECT_EQ(item.hasSwatch, c.swatch);
    EXPECT_EQ(item.rgb[0], c.r);
    EXPECT_EQ(item.rgb[1], c.g);
    EXPECT_EQ(item.rgb[2], c.b);
  }
}

TEST_F(PanelsTest, RendersTheOpenPanelToPng) {
  scene.addObject("Cube");
  add("ChannelControl", areaDesc(200, 120), " All Channels");
  add("ListBoxControl", listDesc(), "Rows");
  add("PopDownControl", choiceDesc(), "Preset");
  std::string path = ::testing::TempDir() + "panels_test.png";
  // Without this, a picture from an earlier run could be read back below.
  std::filesystem::remove(path);
  service.queue({user::PickPath{"All Channels", "Cube/Rotation.H"},
                 user::Choose{"Rows", 1}, user::Render{path}});
  funcs->open(panel, PANEL_BLOCKING);
  ASSERT_TRUE(service.faults.empty()) << service.faults[0];

  cairo_surface_t *image = cairo_image_surface_create_from_png(path.c_str());
  // Cairo reports a failed load through the surface's status and not by returning null.
  ASSERT_EQ(cairo_surface_status(image), CAIRO_STATUS_SUCCESS);
  Panel &p = shown();
  EXPECT_GT(cairo_image_surface_get_width(image), p.contentWidth());
  cairo_surface_destroy(image);

  // A picture that cannot be written counts as a fault; the list was empty until here.
  service.queue(user::Render{"/no/such/dir/panel.png"});
  funcs->open(panel, PANEL_BLOCKING);
  EXPECT_EQ(service.faults.size(), 1u);
}

}  // namespace
