// "Rows" end to end through the built module, on a face of the 52 standard
// face-tracking shapes and its jaw, neck and head rotations: a bank of 64
// sliders showing some of its rows, scrolled with the strip's thumb, saved
// and reloaded; "Fit" in viewports of two sizes; the sliders set up at once
// with "Apply Range to All" and "Short Labels".
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "handle_points.h"
#include "simhost/host/mouse.h"
#include "simhost/session/dump.h"
#include "simhost/session/script.h"
#include "simhost/session/session.h"

namespace {

using simhost::Session;
using simhost::SliderPart;

const std::filesystem::path FACE =
    std::filesystem::path(ZORVO_SOURCE_DIR) / "tests/e2e/face52.json";
constexpr int MORPHS = 52;
constexpr double ROW = 20, ROWS_TOP = 36;  // row spacing; panel height besides the rows

// The morph names in the scene file's order.
std::vector<std::string> morphNames() {
  std::vector<std::string> names;
  std::ifstream file(FACE);
  for (std::string line; std::getline(file, line);)
    if (line.find("\"percent\"") != std::string::npos) {
      const auto start = line.find("\"name\": \"") + 9;
      names.push_back(line.substr(start, line.find('"', start) - start));
    }
  return names;
}

class RowsEndToEnd : public ::testing::Test {
 protected:
  RowsEndToEnd() : session(ZORVO_MODULE_PATH) {
    session.loadScene(FACE);
    session.setOutputDir(out);
  }
  ~RowsEndToEnd() override { std::filesystem::remove_all(out); }

  // A bank of the 52 morphs, then the jaw's, the neck's and the head's
  // rotations and the head's position: 64 sliders.
  void makeFaceBank(const std::string &options) {
    std::string picks = "bank\npanel open\n";
    for (const std::string &name : morphNames()) picks += "pick Head/MorphGroup/" + name + "\n";
    for (const char *item : {"Head/Jaw", "Head/Neck", "Head"})
      for (const char *angle : {"Rotation.H", "Rotation.P", "Rotation.B"})
        picks += std::string("pick ") + item + "/" + angle + "\n";
    for (const char *axis : {"X", "Y", "Z"})
      picks += std::string("pick Head/Position.") + axis + "\n";
    run(picks + options + "panel close\n");
  }

  void run(const std::string &text) {
    std::ostringstream sink;
    EXPECT_EQ(session.run(simhost::parseScript(text, "rows.script"), sink, sink), 0) << sink.str();
  }
  std::string failure(const std::string &text) {
    std::ostringstream sink;
    try {
      session.run(simhost::parseScript(text, "rows.script"), sink, sink);
    } catch (const std::exception &error) {
      return error.what();
    }
    return "";
  }

  nlohmann::ordered_json dump() { return simhost::dumpBank(session.host(), session.currentBank()); }
  simhost::Mouse &mouse() { return session.mouse(); }

  // The labels the last draw of viewport 0 wrote, in order.
  std::vector<std::string> labelsDrawn() {
    std::vector<std::string> labels;
    const nlohmann::ordered_json bank = dump();
    for (const simhost::DrawCommand &c : mouse().displayList(0).commands())
      for (const auto &slider : bank["sliders"])
        if (c.op == simhost::DrawOp::Text && c.text == slider["label"].get<std::string>()) {
          labels.push_back(c.text);
          break;
        }
    return labels;
  }
  std::vector<std::string> labelsOf(int first, int count) {
    std::vector<std::string> labels;
    const nlohmann::ordered_json bank = dump();
    for (int s = first; s < first + count; ++s) labels.push_back(bank["sliders"][s]["label"]);
    return labels;
  }
  int keysOf(const std::string &path) {
    simhost::Scene &scene = session.host().scene();
    return static_cast<int>(
        scene.envelope(scene.channelEnvelope(scene.findChannel(path)))->keys().size());
  }
  double keyValueAt0(const std::string &path) {
    simhost::Scene &scene = session.host().scene();
    return scene.envelope(scene.channelEnvelope(scene.findChannel(path)))->keys()[0].value;
  }

  std::filesystem::path out =
      std::filesystem::path(::testing::TempDir()) /
      (std::string("rows_e2e.") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
  Session session;
};

TEST_F(RowsEndToEnd, SixteenRowsDrawSixteenSlidersAndAStripWhoseThumbScrollsByWholeRows) {
  makeFaceBank("rows 16\nshort-labels\n");
  session.redraw();
  nlohmann::ordered_json bank = dump();
  EXPECT_EQ(bank["rows"], 16);
  EXPECT_EQ(bank["rowsShown"], 16);
  EXPECT_EQ(bank["height"], ROW * 16 + ROWS_TOP);
  EXPECT_EQ(labelsDrawn(), labelsOf(0, 16));
  // 3 per slider, 4 panel handles, the thumb.
  EXPECT_EQ(simhost::handleMap(session.host(), 0).count(), 64 * 3 + 4 + 1);

  // The track is 320 pixels, the thumb a quarter of it: 240 pixels of
  // travel for 48 rows, 5 pixels a row, rounded to whole rows.
  struct Case {
    double dy;
    int first;
  } cases[] = {{40, 8}, {12, 10}, {-3, 9}, {1000, 48}, {-1000, 0}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.dy);
    run("drag scroll " + std::to_string(c.dy) + "\n");
    EXPECT_EQ(dump()["firstRow"], c.first);
    EXPECT_EQ(labelsDrawn(), labelsOf(c.first, 16));
  }
}

TEST_F(RowsEndToEnd, OnlyTheRowsShownActAndTheScrollComesBackFromTheFile) {
  makeFaceBank("rows 16\n");
  run("drag scroll 40\n");  // rows 8 .. 23
  const std::vector<std::string> paths = {"Head/MorphGroup/" + morphNames()[10],
                                          "Head/MorphGroup/" + morphNames()[30],
                                          "Head/MorphGroup/" + morphNames()[2]};
  // A knob drag on a shown row keys its slider.
  run("drag knob 10 40\n");
  EXPECT_GT(keyValueAt0(paths[0]), 0);
  EXPECT_EQ(dump()["selected"], 10);

  // Presses where scrolled-out rows lie, below and above the rows shown:
  // no key, no command, no selection.
  run("frame 5\n");
  const std::size_t commands = session.host().commands.size();
  for (int s : {30, 2}) {
    SCOPED_TRACE(s);
    for (SliderPart part : {SliderPart::Knob, SliderPart::PrevKey, SliderPart::NextKey}) {
      const simhost::WindowPoint at = fixture::sliderPoint(mouse(), session.host(), 0, 0, s, part);
      mouse().drag(0, at, {at.x + 30, at.y});
    }
  }
  EXPECT_EQ(keysOf(paths[1]), 1);
  EXPECT_EQ(keysOf(paths[2]), 1);
  EXPECT_EQ(session.host().commands.size(), commands);
  EXPECT_EQ(dump()["selected"], 10);
  EXPECT_NE(failure("drag knob 30 10\n").find("scrolled out"), std::string::npos);

  run("save rows.json\nload rows.json\n");
  const nlohmann::ordered_json again = dump();
  EXPECT_EQ(again["count"], 64);
  EXPECT_EQ(again["rows"], 16);
  EXPECT_EQ(again["firstRow"], 8);
  EXPECT_EQ(again["rowsShown"], 16);
}

// The whole panel fits below its y: title strip and lower edge (36 pixels)
// and 20 a row.
TEST_F(RowsEndToEnd, FitShowsAsManyRowsAsTheViewportHolds) {
  makeFaceBank("rows fit\n");
  struct Case {
    int width, height;
    double y;
    int rows;
  } cases[] = {{1280, 720, 0, 34}, {320, 240, 0, 10}, {1280, 720, 300, 19}, {320, 240, 220, 1}};
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.height) + " from " + std::to_string(c.y));
    for (int view = 0; view < session.host().viewports().count(); ++view) {
      session.host().viewports().at(view).width = c.width;  // the bank is drawn in each
      session.host().viewports().at(view).height = c.height;
    }
    session.redraw();  // held inside the new size first
    const double y = dump()["y"];
    run("drag move 0 " + std::to_string(c.y - y) + "\n");
    const nlohmann::ordered_json bank = dump();
    EXPECT_EQ(bank["y"], c.y);
    EXPECT_EQ(bank["rowsShown"], c.rows);
    if (c.rows > 1) {
      EXPECT_LE(bank["y"].get<double>() + bank["height"].get<double>(), c.height);
    }
    EXPECT_EQ(labelsDrawn().size(), static_cast<std::size_t>(c.rows));
  }
}

TEST_F(RowsEndToEnd, SelectingTypingAndRemovingKeepTheScrollRight) {
  makeFaceBank("rows 8\n");
  run("panel open\nselect 40\npanel close\n");
  EXPECT_EQ(dump()["firstRow"], 33);  // the least scroll that shows row 40
  run("panel open\nselect 3\nvalue 50\npanel close\n");
  EXPECT_EQ(dump()["firstRow"], 3);
  run("drag scroll 1000\n");
  EXPECT_EQ(dump()["firstRow"], 56);
  std::string removes = "panel open\nselect 63\n";
  for (int i = 0; i < 20; ++i) removes += "remove\n";
  run(removes + "panel close\n");
  EXPECT_EQ(dump()["count"], 44);
  EXPECT_EQ(dump()["firstRow"], 36);  // still ends at the last slider
  run("panel open\nrows all\npanel close\n");
  EXPECT_EQ(dump()["firstRow"], 0);
  EXPECT_EQ(dump()["rowsShown"], 44);
  EXPECT_EQ(simhost::handleMap(session.host(), 0).count(), 44 * 3 + 4);  // no thumb
}

TEST_F(RowsEndToEnd, OneApplyRangeToAllAndOneShortLabelsSetUpTheFace) {
  makeFaceBank(
      "label HeadZ\nselect 0\nrange-min 0\nrange-max 100\napply-range-to-all\n"
      "short-labels\n");
  const nlohmann::ordered_json bank = dump();
  const std::vector<std::string> names = morphNames();
  ASSERT_EQ(names.size(), static_cast<std::size_t>(MORPHS));
  for (int s = 0; s < MORPHS; ++s) {
    const auto &slider = bank["sliders"][s];
    SCOPED_TRACE(names[s]);
    EXPECT_EQ(slider["rangeMin"], 0.0);
    EXPECT_EQ(slider["rangeMax"], 1.0);
    EXPECT_EQ(slider["label"], names[s]);
  }
  // The rotations keep their degrees' range and the positions theirs; the
  // label typed stays; the others take their channel's name.
  for (int s = MORPHS; s < 64; ++s) {
    const auto &slider = bank["sliders"][s];
    const bool angle = s < MORPHS + 9;
    EXPECT_NEAR(slider["rangeMax"].get<double>(), angle ? 6.283185307179586 : 1.0, 1e-12);
    EXPECT_NEAR(slider["rangeMin"].get<double>(), angle ? -6.283185307179586 : 0.0, 1e-12);
  }
  EXPECT_EQ(bank["sliders"][MORPHS]["label"], "Rotation.H");
  EXPECT_EQ(bank["sliders"][63]["label"], "HeadZ");
}

// The fields edit the highlighted row, so they show it when the panel opens.
TEST_F(RowsEndToEnd, ThePanelOpensWithTheSelectedSlidersFields) {
  makeFaceBank(
      "select 5\nrange-min -50\nrange-max 150\nlabel Five\ncolor 10 20 30\nvalue 40\n"
      "select 7\n");
  run("panel open\nselect 5\npanel close\n");
  struct Fields {
    intptr_t row = -1;
    double min = 0, max = 0, value = 0;
    std::string label;
    std::vector<int> color;
  } shown;
  session.host().panels().queue(simhost::user::Inspect{[&](simhost::Panel &p) {
    shown = {p.control("Selected Channels").integer,
             p.control("Range Min").real,
             p.control("Range Max").real,
             p.control("Value").real,
             p.control("Label").text,
             std::vector<int>(p.control("#13").rgb, p.control("#13").rgb + 3)};
  }});
  EXPECT_EQ(session.host().openOptions(0), nullptr);
  EXPECT_EQ(shown.row, 5);
  EXPECT_NEAR(shown.min, -50, 1e-9);
  EXPECT_NEAR(shown.max, 150, 1e-9);
  EXPECT_NEAR(shown.value, 40, 1e-9);
  EXPECT_EQ(shown.label, "Five");
  EXPECT_EQ(shown.color, (std::vector<int>{10, 20, 30}));
}

}  // namespace
