#!/usr/bin/env python3
"""Prints the benchmark figures as a table of ratios.

Reads the JSON that the benchmark program writes (with repetitions, the
aggregates only) and takes the median of each benchmark over its
repetitions: of the paired module and floor times where the program
measures a figure side by side, of the CPU time elsewhere, so that work of
other processes on the machine counts as little as it can.
"""
import json
import math
import sys

# Targets of the figures that have one.
TIME_EVENT_TARGET = 1.10
DRAW_TARGET = 1.25
# The draw with every option off, against its replay.
PLAIN_DRAW_TARGET = 1.10
# "Rows: 16" of 64 sliders against its replay, and against drawing all 64 rows.
ROWS_DRAW_TARGET = 1.10
ROWS_OF_ALL_TARGET = 0.35
# A tween drag step against the same key writes made directly.
TWEEN_TARGET = 1.25
# A drag step of 64 selected sliders and a mirror of 32 pairs against the same key writes made
# directly; the time event of a paired bank against its look-ups (no pair search).
SELECTION_DRAG_TARGET = 1.25
MIRROR_TARGET = 1.25
# Unbound sliders on the rig against bound ones; a load on the rig against the small scene.
UNBOUND_TARGET = 20.0
LOAD_GROWTH_TARGET = 10.0
# One picture of the interactive window must fit a frame of a 60 Hz display.
FRAME_BUDGET_NS = 1e9 / 60
# With the curve strip shown, while a knob is dragged: a quarter of that.
CURVES_FRAME_SHARE = 0.25
# Saving and loading the rig's scene file: at least this many bytes of the
# file per second, holding at most this many times the file's size at once.
SCENE_FILE_SPEED_TARGET = 50e6
SCENE_FILE_HEAP_TARGET = 4.0
# The window's undo history on the rig: recording a knob drag's step, and undoing it.
UNDO_SNAPSHOT_NS = 5e6
UNDO_RESTORE_NS = 20e6
# Growth that still counts as following the expected cause (groups searched,
# log n, elements enumerated): at most this many times the expected growth.
GROWTH_SLACK = 2.0


def load_medians(path):
    with open(path, encoding="utf-8") as f:
        report = json.load(f)
    medians = {}
    for run in report["benchmarks"]:
        if run.get("error_occurred"):
            sys.exit(f"bench: {run['run_name']} failed: {run.get('error_message', '')}")
        if run.get("run_type") == "aggregate" and run.get("aggregate_name") == "median":
            medians[run["run_name"]] = run
    return report.get("context", {}), medians


def nanoseconds(run):
    scale = {"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}[run["time_unit"]]
    return run["cpu_time"] * scale


def shown(ns):
    for unit, size in (("s", 1e9), ("ms", 1e6), ("µs", 1e3)):
        if ns >= size:
            return f"{ns / size:.3g} {unit}"
    return f"{ns:.3g} ns"


def verdict(ok):
    return "ok" if ok else "MISSED"


class Table:
    def __init__(self):
        self.rows = []

    def add(self, figure, measured, against="", ratio="", target="", result=""):
        self.rows.append((figure, measured, against, ratio, target, result))

    def missed(self):
        return sum(1 for row in self.rows if row[5] == "MISSED")

    def print(self):
        head = ("figure", "measured", "against", "ratio", "target", "")
        widths = [max(len(str(row[i])) for row in self.rows + [head]) for i in range(len(head))]
        for row in [head] + self.rows:
            print("  ".join(str(cell).ljust(width) for cell, width in zip(row, widths)).rstrip())


def main(path):
    context, runs = load_medians(path)

    def ns(name):
        if name not in runs:
            sys.exit(f"bench: no result for {name} in {path}")
        return nanoseconds(runs[name])

    def counter(name, key):
        return runs[name][key]

    table = Table()

    # 1. Time event with 64 bound sliders against the same look-ups and evaluations.
    for scene in ("small", "rig"):
        name = f"TimeEventBound/{scene}"
        module, floor = counter(name, "module_ns"), counter(name, "floor_ns")
        ratio = module / floor
        table.add(f"1 time event, 64 bound sliders, {scene}", shown(module),
                  f"floor {shown(floor)}", f"{ratio:.3f}", f"<= {TIME_EVENT_TARGET:.2f}",
                  verdict(ratio <= TIME_EVENT_TARGET))

    # 2. Time event with 64 sliders whose paths never resolve.
    small, rig = ns("TimeEventUnbound/small"), ns("TimeEventUnbound/rig")
    table.add("2 time event, 64 unbound sliders, small", shown(small))
    table.add("2 time event, 64 unbound sliders, rig", shown(rig),
              f"{shown(rig / 64)} per slider")
    bound = counter("TimeEventBound/rig", "module_ns")
    ratio = rig / bound
    table.add("2 unbound / bound sliders, rig", f"x{ratio:.1f}", f"bound {shown(bound)}", "",
              f"<= x{UNBOUND_TARGET:.0f}", verdict(ratio <= UNBOUND_TARGET))
    groups = (counter("TimeEventUnbound/rig", "top_level_groups")
              / counter("TimeEventUnbound/small", "top_level_groups"))
    channels = (counter("TimeEventUnbound/rig", "channels")
                / counter("TimeEventUnbound/small", "channels"))
    growth = rig / small
    table.add("2 growth small -> rig", f"x{growth:.1f}",
              f"top-level groups x{groups:.0f}, all channels x{channels:.0f}", "",
              f"~ x{groups:.0f}", verdict(growth <= GROWTH_SLACK * groups))

    # 3. Draw into the display list against replaying its calls; allocations.
    def draw_rows(name, what, target, allocations_against=""):
        module, replay = counter(name, "module_ns"), counter(name, "floor_ns")
        ratio = module / replay
        calls = int(counter(name, "calls"))
        table.add(f"3 draw, 64 sliders{what} ({calls} calls)", shown(module),
                  f"replay {shown(replay)}", f"{ratio:.3f}", f"<= {target:.2f}",
                  verdict(ratio <= target))
        own = counter(f"{name}ModuleOnly", "heap_allocs")
        seam = counter(f"{name}ModuleOnly", "module_allocs")
        table.add(f"3 heap allocations in the draw{what}", f"{own:g}", allocations_against, "",
                  "0", verdict(own == 0 and seam == 0))

    listed, replayed = counter("Draw", "module_allocs"), counter("Draw", "floor_allocs")
    draw_rows("Draw", ", every option off", PLAIN_DRAW_TARGET,
              f"with display list {listed:g}, replay {replayed:g}")
    table.add("3 module's draw alone", shown(ns("DrawModuleOnly")), "drawing nowhere")
    draw_rows("DrawMarked", " with key marks", DRAW_TARGET)
    draw_rows("DrawTools", " with tool row and key marks", DRAW_TARGET)
    draw_rows("DrawRows16", " with Rows 16", ROWS_DRAW_TARGET)
    rows, every = counter("DrawRows16", "module_ns"), counter("Draw", "module_ns")
    ratio = rows / every
    table.add("3 draw, Rows 16 against all 64 rows", shown(rows), f"64 rows {shown(every)}",
              f"{ratio:.3f}", f"<= {ROWS_OF_ALL_TARGET:.2f}", verdict(ratio <= ROWS_OF_ALL_TARGET))
    draw_rows("DrawSelected", " selected, highlighted, amber marks", DRAW_TARGET)

    # 3b. A tween drag step over 64 sliders against the same key writes made directly.
    module, floor = counter("TweenStep", "module_ns"), counter("TweenStep", "floor_ns")
    ratio = module / floor
    table.add("3 tween drag step, 64 sliders", shown(module), f"64 key writes {shown(floor)}",
              f"{ratio:.3f}", f"<= {TWEEN_TARGET:.2f}", verdict(ratio <= TWEEN_TARGET))

    # 3c. Several sliders at once: a selection drag step, a mirror, the paired time event.
    for name, what, floor_what, target in (
            ("SelectionDragStep", "3 selection drag step, 64 selected", "64 key writes",
             SELECTION_DRAG_TARGET),
            ("MirrorPress", "3 mirror left onto right, 32 pairs", "32 key writes", MIRROR_TARGET),
            ("TimeEventPaired", "3 time event, 32 pairs bound (no pair search)",
             "look-ups and evaluations", TIME_EVENT_TARGET)):
        module, floor = counter(name, "module_ns"), counter(name, "floor_ns")
        ratio = module / floor
        allocations = counter(name, "module_allocs")
        table.add(what, shown(module), f"{floor_what} {shown(floor)}; {allocations:g} allocations",
                  f"{ratio:.3f}", f"<= {target:.2f}", verdict(ratio <= target and allocations == 0))

    # 4. Loading and saving a bank of 64 sliders.
    for scene in ("small", "rig"):
        table.add(f"4 loadBank, 64 sliders, {scene}", shown(ns(f"LoadBank/{scene}")))
    growth = ns("LoadBank/rig") / ns("LoadBank/small")
    table.add("4 loadBank growth small -> rig", f"x{growth:.1f}",
              "items x2020, top-level groups x20", "", f"<= x{LOAD_GROWTH_TARGET:.0f}",
              verdict(growth <= LOAD_GROWTH_TARGET))
    walk = ns("WalkItems/rig")
    extra = ns("LoadBank/rig") - ns("LoadBank/small")
    table.add("4 loadBank rig - small, against one item walk", shown(extra),
              f"walk of {counter('WalkItems/rig', 'items'):.0f} items {shown(walk)}",
              f"{extra / walk:.2f}")
    for scene in ("small", "rig"):
        table.add(f"4 saveBank, 64 sliders, {scene}", shown(ns(f"SaveBank/{scene}")))

    # 5. Adding the 64th slider: the duplicate test over the 63 before it.
    rig, small = ns("AddChannel64th/rig"), ns("AddChannel64th/small")
    table.add("5 addChannel of the 64th slider, rig", shown(rig), f"small {shown(small)}")

    # 6. The host: envelope evaluation and enumeration.
    log_growth = math.log2(100000) / math.log2(10)
    for pattern in ("Playback", "Scattered"):
        times = [ns(f"Envelope{pattern}/{keys}") for keys in (10, 1000, 100000)]
        growth = times[2] / times[0]
        row = [f"6 evaluate, {pattern.lower()}, 10 / 1k / 100k keys",
               " / ".join(shown(t) for t in times),
               f"log2 n x{log_growth:.1f}, linear x10000", f"x{growth:.1f}"]
        if pattern == "Playback":
            row += [f"~ x{log_growth:.1f}", verdict(growth <= GROWTH_SLACK * log_growth)]
        else:
            row[2] += "; 100k keys outgrow the cache"
        table.add(*row)
    per_element = {}
    for scene in ("small", "rig", "double_rig"):
        name = f"EnumerateScene/{scene}"
        elements = counter(name, "elements")
        per_element[scene] = ns(name) / elements
        table.add(f"6 enumerate groups and channels, {scene}", shown(ns(name)),
                  f"{elements:.0f} elements, {shown(per_element[scene])} each")
    table.add("6 per element, small -> rig", f"x{per_element['rig'] / per_element['small']:.2f}",
              "the rig outgrows the cache")
    growth = per_element["double_rig"] / per_element["rig"]
    table.add("6 per element, rig -> double rig", f"x{growth:.2f}", "linear: x1", "", "~ x1",
              verdict(growth <= GROWTH_SLACK))

    # 7. One whole picture of the interactive window, when it is built.
    if "WindowFrame" in runs:
        frame = ns("WindowFrame")
        table.add("7 window picture, 1280 x 720, 64 sliders", shown(frame),
                  "a 60 Hz display: 16.7 ms", f"{frame / FRAME_BUDGET_NS:.3f}", "<= 1.00",
                  verdict(frame <= FRAME_BUDGET_NS))

    # 7b. The same picture with the curve strip shown, its curves painted afresh each time.
    if "WindowFrameCurves" in runs:
        frame = ns("WindowFrameCurves")
        table.add("7 window picture with the curve strip, knob drag", shown(frame),
                  "a quarter of a 60 Hz frame: 4.17 ms", f"{frame / FRAME_BUDGET_NS:.3f}",
                  f"<= {CURVES_FRAME_SHARE:.2f}", verdict(frame <= CURVES_FRAME_SHARE * FRAME_BUDGET_NS))
        every = ns("WindowFrameCurvesAll")
        table.add("7 window picture, every curve changed (a tween)", shown(every),
                  "a 60 Hz display: 16.7 ms", f"{every / FRAME_BUDGET_NS:.3f}", "<= 1.00",
                  verdict(every <= FRAME_BUDGET_NS))

    # 8. The rig's scene file, saved and loaded.
    for action in ("save", "load"):
        name = f"SceneFile{action.capitalize()}"
        size = counter(name, "file_bytes")
        speed = size / (ns(name) / 1e9)
        table.add(f"8 scene file {action}, rig", f"{speed / 1e6:.3g} MB/s",
                  f"file {size / 1e6:.3g} MB in {shown(ns(name))}", "",
                  f">= {SCENE_FILE_SPEED_TARGET / 1e6:.0f} MB/s",
                  verdict(speed >= SCENE_FILE_SPEED_TARGET))
        heap = counter(name, "peak_heap_bytes")
        table.add(f"8 scene file {action}, peak heap", f"{heap / 1e6:.3g} MB",
                  f"file {size / 1e6:.3g} MB", f"x{heap / size:.2f}",
                  f"<= x{SCENE_FILE_HEAP_TARGET:.0f}",
                  verdict(heap <= SCENE_FILE_HEAP_TARGET * size))

    # 9. The window's undo history on the rig: a knob drag's step recorded, and its undo.
    if "UndoSnapshot" in runs:
        snapshot = ns("UndoSnapshot")
        change = counter("UndoSnapshot", "change_bytes")
        scene = counter("UndoSnapshot", "scene_bytes")
        table.add("9 undo snapshot of a knob drag, rig", shown(snapshot),
                  f"scene file {scene / 1e6:.3g} MB", "", f"<= {shown(UNDO_SNAPSHOT_NS)}",
                  verdict(snapshot <= UNDO_SNAPSHOT_NS))
        table.add("9 undo history's memory for the step", f"{change:.0f} B",
                  f"scene file {scene / 1e6:.3g} MB", f"{change / scene:.2g}")
        undo = ns("UndoRestore")
        table.add("9 undo of a knob drag, rig", shown(undo), "the key back and a time event", "",
                  f"<= {shown(UNDO_RESTORE_NS)}", verdict(undo <= UNDO_RESTORE_NS))

    host = context.get("host_name", "")
    cpus = context.get("num_cpus", "")
    load = context.get("load_avg", [])
    repetitions = runs["Draw"].get("repetitions", 1)
    print(f"Medians of {repetitions} repetitions in one run; figures 1 and 3 from paired samples "
          f"(module and floor in turn), the others CPU time.")
    print(f"{cpus} CPUs on {host}, load average {', '.join(f'{l:.2f}' for l in load)}")
    table.print()
    missed = table.missed()
    print("every figure within its target" if missed == 0 else f"{missed} figure(s) MISSED")


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: table.py RESULTS.json")
    main(sys.argv[1])
