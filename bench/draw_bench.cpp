// Drawing: the module's draw of a 64-slider bank into the host's display
// list beside replaying the very calls it made into a fresh list (the
// floor), and the heap allocations of each and of the module's draw alone.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bank/bank.h"
#include "heap_count.h"
#include "side_by_side.h"
#include "simhost/host/displaylist.h"
#include "util/alloc.h"
#include "world.h"

namespace bench {
namespace {

using simhost::DisplayList;
using simhost::DrawCommand;
using simhost::DrawOp;

// A bank of 64 sliders at a time between keys, so every value is drawn;
// with extra flags (the key marks), every slider also reads its envelope
// and is marked with an outline; with the tool row, its buttons and strip
// are drawn above the rows.
struct DrawnBank {
  World &world;
  sliders::SliderBank *bank;
  OverlayFuncs *overlay;

  // marked: with Multi-Select, every slider selected and every other one
  // posed off its channel's value, unkeyed (an amber mark).
  explicit DrawnBank(uint32_t extraFlags = 0, bool marked = false)
      : world(worldOf(RIG_SCENE)), bank(world.bankWith(world.bankChannels(BANK_SIZE))) {
    overlay = &world.host().instance(world.indexOf(bank)).overlay;
    bank->width = 420;
    bank->flags |= extraFlags;
    world.host().setTime(1.37);
    if (!marked) return;
    bank->selection = ~uint64_t{0};
    for (int i = 0; i < bank->count; i += 2) {
      bank->entries[i].value += 0.01;
      bank->previewed |= uint64_t{1} << i;
    }
  }
  ~DrawnBank() { world.destroyBank(bank); }
  DrawnBank(const DrawnBank &) = delete;
  DrawnBank &operator=(const DrawnBank &) = delete;

  void drawInto(DrawAccess &access) const { overlay->draw(bank, &access); }
};

// A recorded call with its arguments inline, so that replaying it reads
// hardly more memory than the module's draw does.
struct Call {
  DrawOp op;
  int number;  // pattern, texture size or coordinate system
  int justify;
  const void *data;  // texture pixels or text
  float color[4];
  union {
    double uv[4][2];
    double points[4][3];
  };
};

Call callOf(const DrawCommand &c) {
  Call call{};
  call.op = c.op;
  call.justify = c.justify;
  for (int i = 0; i < 4; ++i) call.color[i] = c.color[i];
  switch (c.op) {
    case DrawOp::SetColor:
      break;
    case DrawOp::SetPattern:
      call.number = c.pattern;
      break;
    case DrawOp::SetTexture:
      call.number = c.textureSize;
      call.data = c.texturePixels;
      break;
    case DrawOp::SetUVs:
      for (int i = 0; i < 4; ++i) call.uv[i][0] = c.uvs[i][0], call.uv[i][1] = c.uvs[i][1];
      break;
    case DrawOp::Line:
    case DrawOp::Quad:
    case DrawOp::Text:
      call.number = c.csys;
      call.data = c.text.c_str();
      for (std::size_t p = 0; p < c.points.size(); ++p)
        for (int k = 0; k < 3; ++k) call.points[p][k] = c.points[p][k];
      break;
  }
  return call;
}

// The calls of a display list; their texts stay in the list, which must
// outlive them.
std::vector<Call> callsOf(const DisplayList &list) {
  std::vector<Call> calls;
  for (const DrawCommand &command : list.commands()) calls.push_back(callOf(command));
  return calls;
}

void replay(const Call &c, const DrawAccess &to) {
  switch (c.op) {
    case DrawOp::SetColor:
      to.setColor(to.dispData, c.color);
      return;
    case DrawOp::SetPattern:
      to.setPattern(to.dispData, c.number);
      return;
    case DrawOp::SetTexture:
      to.setTexture(to.dispData, c.number, static_cast<const unsigned char *>(c.data));
      return;
    case DrawOp::SetUVs:
      to.setUVs(to.dispData, c.uv);
      return;
    case DrawOp::Line:
      to.line(to.dispData, c.points[0], c.points[1], c.number);
      return;
    case DrawOp::Quad:
      to.quad(to.dispData, c.points[0], c.points[1], c.points[2], c.points[3], c.number);
      return;
    case DrawOp::Text:
      to.text(to.dispData, c.points[0], static_cast<const char *>(c.data), c.justify, c.number);
      return;
  }
}

// The module's draw of the bank into a fresh display list beside
// replaying the calls it made into another fresh list.
void drawBesideReplay(benchmark::State &state, uint32_t extraFlags, bool marked = false) {
  DrawnBank drawn(extraFlags, marked);
  DisplayList recorded(0);
  DrawAccess recording = recorded.access();
  drawn.drawInto(recording);
  const std::vector<Call> calls = callsOf(recorded);
  auto drawIntoList = [&drawn] {
    DisplayList list(0);
    DrawAccess access = list.access();
    drawn.drawInto(access);
    benchmark::DoNotOptimize(list.size());
  };
  auto replayIntoList = [&calls] {
    DisplayList list(0);
    const DrawAccess access = list.access();
    for (const Call &call : calls) replay(call, access);
    benchmark::DoNotOptimize(list.size());
  };
  sideBySide(state, 1, drawIntoList, replayIntoList);
  state.counters["calls"] = static_cast<double>(recorded.size());
}

constexpr uint32_t TOOLS_AND_MARKS = sliders::BANK_KEY_MARKS | sliders::BANK_POSE_TOOLS;
// "Rows: 16": 16 of the 64 rows and the scroll strip, scrolled to the middle.
constexpr uint32_t ROWS_16 =
    (4u << sliders::BANK_ROWS_SHIFT) | (24u << sliders::BANK_FIRST_ROW_SHIFT);

void Draw(benchmark::State &state) { drawBesideReplay(state, 0); }
void DrawMarked(benchmark::State &state) { drawBesideReplay(state, sliders::BANK_KEY_MARKS); }
void DrawTools(benchmark::State &state) { drawBesideReplay(state, TOOLS_AND_MARKS); }
void DrawRows16(benchmark::State &state) { drawBesideReplay(state, ROWS_16); }
// Every row selected and highlighted, half of them posed and marked amber.
constexpr uint32_t SELECTED_AND_MARKS = sliders::BANK_KEY_MARKS | sliders::BANK_MULTI_SELECT;
void DrawSelected(benchmark::State &state) { drawBesideReplay(state, SELECTED_AND_MARKS, true); }

// The module's draw alone: a drawing access that keeps nothing, so every
// allocation counted here is the module's own.
void ignoreColor(void *, const float *) {}
void ignorePattern(void *, int) {}
void ignoreTexture(void *, int, const unsigned char *) {}
void ignoreUVs(void *, const double (*)[2]) {}
void ignoreLine(void *, const double *, const double *, int) {}
void ignoreQuad(void *, const double *, const double *, const double *, const double *, int) {}
void ignoreText(void *, const double *, const char *, int, int) {}

void drawAlone(benchmark::State &state, uint32_t extraFlags, bool marked = false) {
  DrawnBank drawn(extraFlags, marked);
  DrawAccess access{nullptr,       0,         0,          ignoreColor, ignorePattern,
                    ignoreTexture, ignoreUVs, ignoreLine, ignoreQuad,  ignoreText};
  const unsigned long heapBefore = heapAllocations();
  const long moduleBefore = sliders::allocationCount();
  for (auto _ : state) {
    drawn.drawInto(access);
    benchmark::ClobberMemory();
  }
  const double draws = static_cast<double>(state.iterations());
  state.counters["heap_allocs"] = static_cast<double>(heapAllocations() - heapBefore) / draws;
  state.counters["module_allocs"] =
      static_cast<double>(sliders::allocationCount() - moduleBefore) / draws;
}

void DrawModuleOnly(benchmark::State &state) { drawAlone(state, 0); }
void DrawMarkedModuleOnly(benchmark::State &state) { drawAlone(state, sliders::BANK_KEY_MARKS); }
void DrawToolsModuleOnly(benchmark::State &state) { drawAlone(state, TOOLS_AND_MARKS); }
void DrawRows16ModuleOnly(benchmark::State &state) { drawAlone(state, ROWS_16); }
void DrawSelectedModuleOnly(benchmark::State &state) { drawAlone(state, SELECTED_AND_MARKS, true); }

BENCHMARK(Draw);
BENCHMARK(DrawModuleOnly);
BENCHMARK(DrawMarked);
BENCHMARK(DrawMarkedModuleOnly);
BENCHMARK(DrawTools);
BENCHMARK(DrawToolsModuleOnly);
BENCHMARK(DrawRows16);
BENCHMARK(DrawRows16ModuleOnly);
BENCHMARK(DrawSelected);
BENCHMARK(DrawSelectedModuleOnly);

}  // namespace
}  // namespace bench
