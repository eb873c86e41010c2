#!/usr/bin/env python3
"""What a user types at simhost, row by row: files it writes over (devices,
FIFOs, symbolic links, "-"), the window without a display, module paths
without a folder, module files that are cut short, FIFOs or never finish
loading, option values, host commands, and the validator's hidden check
mode started by hand.

Each row runs simhost in a folder of its own under --work and checks the
exit status, the output and what stands in the folder afterwards. Device
nodes and links are made in that folder, never anywhere else; a row that
needs a device node is skipped with a message where mknod is not permitted.

    host_table.py --simhost PATH --scene SCENE --work DIR [--emulator PROGRAM]
                  [--feature renders|view|validate]... [--fixture NAME=MODULE]... [ROW...]

A fixture module NAME is {NAME} in a row's arguments; a row that names one
the build has not made is skipped.
"""
import argparse
import os
import re
import shutil
import stat
import subprocess
import sys
import threading
import time

LIMIT_SECONDS = 120  # a row that runs longer is stuck, not slow


class Skip(Exception):
    pass


def device(name, major, minor):
    def make(folder):
        try:
            os.mknod(os.path.join(folder, name), 0o666 | stat.S_IFCHR, os.makedev(major, minor))
        except PermissionError as error:
            raise Skip(f"mknod is not permitted here ({error})")
    return make


def link(name, target):
    return lambda folder: os.symlink(target, os.path.join(folder, name))


def file(name, text):
    def make(folder):
        with open(os.path.join(folder, name), "w") as out:
            out.write(text)
    return make


def folder(name):
    return lambda where: os.mkdir(os.path.join(where, name))


def fifo(name):
    return lambda where: os.mkfifo(os.path.join(where, name))


def early_fifo(name):
    """A FIFO whose reader (started by run_row) takes one byte and leaves."""
    return fifo(name)


def big_scene(name):
    """A scene whose file is far larger than a pipe holds."""
    keys = ", ".join(f'{{"time": {i / 30}, "value": {i}}}' for i in range(20000))
    return file(name, '{"fps": 30, "time": 0, "items": {"objects": [{"name": "Big", '
                      f'"channels": [{{"name": "Position.X", "keys": [{keys}]}}]}}]}}}}')


def module_copy(where):
    shutil.copy(MODULE, where)


def cut_module(name, size):
    """The module's first size bytes, as an interrupted copy leaves it."""
    def make(where):
        with open(MODULE, "rb") as whole, open(os.path.join(where, name), "wb") as cut:
            cut.write(whole.read(size))
    return make


def descriptor(number, name):
    """An empty file that simhost gets open as descriptor number."""
    def make(where):
        open(os.path.join(where, name), "w").close()
        DESCRIPTORS[number] = os.path.join(where, name)
    return make


DESCRIPTORS = {}


def kind(name, test):
    def check(where, _):
        path = os.path.join(where, name)
        if not os.path.lexists(path):
            return f"{name} is gone"
        if not test(os.lstat(path).st_mode):
            return f"{name} is no longer what it was"
    return check


def starts(name, text):
    def check(where, _):
        if not os.path.exists(os.path.join(where, name)):
            return f"{name} is missing"
        with open(os.path.join(where, name), "rb") as data:
            head = data.read(len(text))
        if head != text:
            return f"{name} begins with {head!r}, not {text!r}"
    return check


def only(*names):
    def check(where, _):
        found = sorted(os.listdir(where))
        if found != sorted(names):
            return f"the folder holds {found}, expected {sorted(names)}"
    return check


def absent(name):
    def check(where, _):
        if os.path.lexists(os.path.join(where, name)):
            return f"{name} was written"
    return check


def read_fifo(name):
    """Opens the FIFO for reading before simhost runs, so that a writer can
    open it; afterwards, what the writer wrote must be there."""
    def check(where, run):
        if b'"count": 0' not in run.fifo_bytes:
            return f"the FIFO got {run.fifo_bytes[:80]!r}"
        return kind(name, stat.S_ISFIFO)(where, run)
    return check


def stdout_starts(text):
    def check(_, run):
        if not run.stdout.startswith(text):
            return f"standard output begins with {run.stdout[:16]!r}"
    return check


def short_stderr(most):
    def check(_, run):
        if len(run.stderr) > most:
            return f"standard error holds {len(run.stderr)} bytes, more than {most}"
    return check


def within(seconds):
    def check(_, run):
        if run.seconds > seconds:
            return f"took {run.seconds:.1f} s, more than {seconds}"
    return check


def one_line_stderr(_, run):
    lines = (run.stdout + run.stderr).decode(errors="replace").strip().splitlines()
    if len(lines) != 1:
        return f"{len(lines)} lines of output, expected one message"


CHAR = stat.S_ISCHR
LINK = stat.S_ISLNK
WHOLE_SCENE = b"{"
PNG = b"\x89PNG"
# No display answers; without XDG_RUNTIME_DIR no Wayland socket can be named either.
# In a sanitized build the leak checker lists the suppressions SDL's start-up used
# (D-Bus): its own report, not simhost's output.
NO_DISPLAY = {"DISPLAY": ":4097", "WAYLAND_DISPLAY": None, "XDG_RUNTIME_DIR": None,
              "SDL_VIDEODRIVER": None, "LSAN_OPTIONS": "print_suppressions=0"}
LONG = "7" * 100000
FIFO = stat.S_ISFIFO
CHECK_MODE = r"; this mode is started by `simhost validate` for each of its checks, not by hand"
DEEP = "(" * 30000 + ")" * 30000
# 5e-324 frames per second is above 0, and puts frame 1 beyond every time.
SLOW_SCENE = file("slow.json", '{"fps": 5e-324, "time": 0, "items": {}}')

# name: (needs, setup, arguments, script, exit status, stderr pattern, checks, env)
# In arguments and scripts, {d} is the row's folder, {scene} the scene, {module} the
# module and {m} its name without a folder.
ROWS = {
    # Writing a file never destroys what stands at its path.
    "dump_to_full_device": ("", [device("full", 1, 7)], ["run", "{scene}"], "bank\ndump {d}/full\n",
                            2, r"full: cannot write the file: No space left on device",
                            [kind("full", CHAR)], {}),
    "dump_to_null_device": ("", [device("null", 1, 3)], ["run", "{scene}"], "bank\ndump {d}/null\n",
                            0, None, [kind("null", CHAR)], {}),
    "save_to_null_device": ("", [device("null", 1, 3)], ["run", "{scene}"], "save {d}/null\n",
                            0, None, [kind("null", CHAR)], {}),
    "render_to_null_device": ("renders", [device("null", 1, 3)], ["run", "{scene}"], "render {d}/null\n",
                              0, None, [kind("null", CHAR)], {}),
    "simhost_render_to_null_device": ("renders", [device("null", 1, 3)],
                                      ["render", "{scene}", "--out", "{d}/null"], None,
                                      0, None, [kind("null", CHAR)], {}),
    "dump_through_link_to_device": ("", [device("null", 1, 3), link("stdout", "null")],
                                    ["run", "{scene}"], "bank\ndump {d}/stdout\n",
                                    0, None, [kind("stdout", LINK), kind("null", CHAR)], {}),
    "dump_to_fifo": ("", [fifo("pipe")], ["run", "{scene}"], "bank\ndump {d}/pipe\n",
                     0, None, [read_fifo("pipe")], {}),
    "save_to_fifo_whose_reader_leaves": ("", [big_scene("big.json"), early_fifo("early")],
                                         ["run", "{d}/big.json"], "save {d}/early\n", 2,
                                         r"row.script:1:1: .*early: cannot write the file: Broken pipe",
                                         [kind("early", stat.S_ISFIFO)], {}),
    "save_through_link": ("", [file("kept.json", "old"), link("scene.json", "kept.json")],
                          ["run", "{scene}"], "save {d}/scene.json\n", 0, None,
                          [kind("scene.json", LINK), starts("kept.json", WHOLE_SCENE)], {}),
    "save_through_dangling_link": ("", [link("scene.json", "made.json")], ["run", "{scene}"],
                                   "save {d}/scene.json\n", 0, None,
                                   [kind("scene.json", LINK), starts("made.json", WHOLE_SCENE)], {}),
    "save_beside_a_partial_file": ("", [file("scene.json.partial", "mine")], ["run", "{scene}"],
                                   "save {d}/scene.json\n", 0, None,
                                   [starts("scene.json.partial", b"mine"),
                                    only("scene.json", "scene.json.partial")], {}),
    "failed_save_leaves_no_temporary": ("", [folder("taken.json")], ["run", "{scene}"],
                                        "save {d}/taken.json\n", 2, r"taken.json: cannot write the file",
                                        [only("taken.json")], {}),
    # A path that names a folder is refused before anything is made.
    "save_to_path_ending_in_separator": ("", [], ["run", "{scene}"], "save {d}/s.json/\n", 2,
                                         r"row.script:1:1: .*s.json/: cannot write the file: .*names a folder",
                                         [only()], {}),
    "save_to_empty_name": ("", [], ["run", "{scene}"], 'save ""\n', 2,
                           r'row.script:1:1: "": cannot write the file: no file name given', [only()], {}),
    "dump_to_path_ending_in_separator": ("", [], ["run", "{scene}"], "bank\ndump {d}/d/\n", 2,
                                         r"row.script:2:1: .*d/: cannot write the file: .*names a folder",
                                         [only()], {}),
    "dump_over_folder": ("", [folder("taken")], ["run", "{scene}"], "bank\ndump {d}/taken\n", 2,
                         r"row.script:2:1: .*taken: cannot write the file: a folder stands there",
                         [only("taken")], {}),
    "render_to_path_ending_in_separator": ("renders", [], ["run", "{scene}"], "render {d}/r/\n", 2,
                                           r"row.script:1:1: .*r/: cannot write the file: .*names a folder",
                                           [only()], {}),
    "simhost_render_to_path_ending_in_separator": ("renders", [], ["render", "{scene}", "--out", "{d}/r/"],
                                                   None, 2, r"r/: cannot write the file: .*names a folder",
                                                   [only()], {}),
    "dump_to_dash": ("", [], ["run", "{scene}", "--out", "{d}"], "bank\ndump -\n", 0, None,
                     [absent("-"), stdout_starts(b"{")], {}),
    "simhost_render_to_dash": ("renders", [], ["render", "{scene}", "--out", "-"], None, 0, None,
                               [absent("-"), stdout_starts(PNG)], {}),
    # The window without a display.
    "view_without_display": ("view", [], ["view", "{scene}"], None, 2, r"^no window: ",
                             [one_line_stderr], NO_DISPLAY),
    # A module named without a folder is a file here, for every subcommand.
    "dump_module_by_bare_name": ("", [module_copy], ["dump", "{scene}", "--module", "{m}"], None,
                                 0, None, [], {}),
    "run_module_by_bare_name": ("", [module_copy], ["run", "{scene}", "--module", "{m}"], None,
                                0, None, [], {}),
    "validate_module_by_bare_name": ("validate", [module_copy], ["validate", "{m}", "--only", "^loading$"],
                                     None, 0, None, [], {}),
    "dump_system_library_name": ("", [], ["dump", "{scene}", "--module", "libm.so.6"], None,
                                 2, r"{d}/libm.so.6", [], {}),
    "view_missing_module_named_absolutely": ("view", [], ["view", "{scene}", "--module", "none.so"], None,
                                             2, r"{d}/none.so", [], NO_DISPLAY),
    "validate_missing_module": ("validate", [], ["validate", "none.so"], None,
                                2, r"{d}/none.so", [one_line_stderr], {}),
    "validate_not_a_module": ("validate", [file("text.so", "not a module\n")], ["validate", "text.so"],
                              None, 2, r"{d}/text.so", [one_line_stderr], {}),
    # Option values: given means given, numbers one way, a pattern must match.
    "empty_fail_alloc": ("", [], ["run", "{scene}", "--fail-alloc", ""], None, 2, r"--fail-alloc", [], {}),
    "empty_fail_control": ("", [], ["run", "{scene}", "--fail-control", ""], None, 2, r"--fail-control",
                           [], {}),
    "empty_size": ("", [], ["render", "{scene}", "--out", "{d}/x.png", "--size", ""], None, 2, r"--size",
                   [absent("x.png")], {}),
    "empty_seed": ("validate", [], ["validate", "{module}", "--seed", "", "--only", "^loading$"], None,
                   2, r"--seed", [], {}),
    "hexadecimal_seed": ("validate", [], ["validate", "{module}", "--seed", "0x10", "--only", "^loading$"],
                         None, 2, r"--seed 0x10: ", [], {}),
    "negative_seed": ("validate", [], ["validate", "{module}", "--seed", "-1", "--only", "^loading$"],
                      None, 2, r"--seed -1: ", [], {}),
    "huge_seed": ("validate", [], ["validate", "{module}", "--seed", "1" + "0" * 23, "--only", "^loading$"],
                  None, 2, r"--seed 10+: ", [], {}),
    "empty_validate_out": ("validate", [], ["validate", "{module}", "--out", "", "--only", "^loading$"], None,
                           2, r"--out \"\": an empty value", [only()], {}),
    "hexadecimal_steps": ("validate", [], ["validate", "{module}", "--steps", "0x10", "--only", "^loading$"],
                          None, 2, r"--steps 0x10: expected a whole number from 0 to 100000000", [], {}),
    "steps_in_exponent_form": ("validate", [], ["validate", "{module}", "--steps", "1e1", "--only",
                                                "^loading$"], None, 0, None, [], {}),
    "hexadecimal_strictness": ("validate", [], ["validate", "{module}", "--strictness", "0x5", "--only",
                                                "^loading$"],
                               None, 2, r"--strictness 0x5: expected a whole number from 1 to 10", [], {}),
    "strictness_out_of_range": ("validate", [], ["validate", "{module}", "--strictness", "11", "--only",
                                                 "^loading$"],
                                None, 2, r"--strictness 11: expected a whole number from 1 to 10", [], {}),
    "seed_in_exponent_form": ("validate", [], ["validate", "{module}", "--seed", "1e3", "--only", "^loading$"],
                              None, 0, None, [], {}),
    "only_matching_nothing": ("validate", [], ["validate", "{module}", "--only", "^nothing$"], None,
                              2, r"--only.*loading.*fuzz", [], {}),
    # --only is quoted in its messages, and bounded before the parser meets it.
    "only_not_a_pattern": ("validate", [], ["validate", "{module}", "--only", "*"], None,
                           2, r'--only "\*": not a regular expression', [one_line_stderr], {}),
    "only_nested_deep": ("validate", [], ["validate", "{module}", "--only", DEEP], None,
                         2, r'--only "\(\(\(+\.\.\. \(60000 bytes\)": longer than 256 bytes',
                         [one_line_stderr, short_stderr(400)], {}),
    "only_nested_within_its_length": ("validate", [], ["validate", "{module}", "--only",
                                                       "(" * 20 + "fuzz" + ")" * 20],
                                      None, 2, r'--only "\(+fuzz\)+": groups nested 20 deep; at most 16',
                                      [one_line_stderr], {}),
    # A module file the loader must not be given is refused before it is, in one line.
    "dump_cut_short_module": ("", [cut_module("cut.so", 4096)], ["dump", "{scene}", "--module", "cut.so"],
                              None, 2, r"{d}/cut.so: cannot load the module: the file is cut short: "
                              r"it has 4096 bytes, and its loadable segment \d+ needs \d+",
                              [one_line_stderr], {}),
    "run_cut_short_module": ("", [cut_module("cut.so", 4096)], ["run", "{scene}", "--module", "cut.so"],
                             "bank\n", 2, r"{d}/cut.so: cannot load the module: the file is cut short",
                             [one_line_stderr], {}),
    "view_cut_short_module": ("view", [cut_module("cut.so", 4096)], ["view", "{scene}", "--module", "cut.so"],
                              None, 2, r"{d}/cut.so: cannot load the module: the file is cut short",
                              [one_line_stderr], {"SDL_VIDEODRIVER": "dummy"}),
    # A 32-bit ELF header is 52 bytes, a 64-bit one 64.
    "cut_within_its_header": ("", [cut_module("cut.so", 40)], ["dump", "{scene}", "--module", "cut.so"],
                              None, 2, r"{d}/cut.so: cannot load the module: the file is cut short: "
                              r"it has 40 bytes, and its ELF header needs (52|64)", [one_line_stderr], {}),
    "validate_cut_short_module": ("validate", [cut_module("cut.so", 4096)], ["validate", "cut.so"], None,
                                  2, r"{d}/cut.so: cannot load the module: the file is cut short",
                                  [one_line_stderr], {}),
    "dump_fifo_module": ("", [fifo("fifo.so")], ["dump", "{scene}", "--module", "fifo.so"], None,
                         2, r"{d}/fifo.so: cannot load the module: a FIFO, not a module file",
                         [one_line_stderr, kind("fifo.so", FIFO)], {}),
    "validate_fifo_module": ("validate", [fifo("fifo.so")], ["validate", "fifo.so"], None,
                             2, r"{d}/fifo.so: cannot load the module: a FIFO, not a module file",
                             [one_line_stderr, kind("fifo.so", FIFO), within(10)], {}),
    "validate_folder_as_module": ("validate", [folder("folder.so")], ["validate", "folder.so"], None,
                                  2, r"{d}/folder.so: cannot load the module: a folder, not a module file",
                                  [one_line_stderr], {}),
    "validate_module_that_never_loads": ("validate", [], ["validate", "{loops}", "--time-limit", "2"], None,
                                         2, r"loops_while_loading\.\w+: cannot load the module: "
                                         r"it did not finish loading in 2 s", [one_line_stderr, within(30)], {}),
    # The validator's check mode, which it starts itself, refuses what it never gives.
    "check_mode_pipe_not_a_number": ("validate", [], ["validate-check", "--check=loading", "--module={module}",
                                                      "--result-pipe=abc"], None,
                                     2, r"validate-check: --result-pipe \"abc\": not a descriptor this "
                                     r"process holds open" + CHECK_MODE, [one_line_stderr], {}),
    "check_mode_pipe_not_a_pipe": ("validate", [], ["validate-check", "--check=loading", "--module={module}",
                                                    "--result-pipe=0"], None,
                                   2, r'--result-pipe "0": not a pipe' + CHECK_MODE, [one_line_stderr], {}),
    "check_mode_progress_on_the_output": ("validate", [], ["validate-check", "--check=loading",
                                                           "--module={module}", "--result-pipe=2",
                                                           "--progress=1"], None,
                                          2, r'--progress "1": not shared memory of \d+ bytes' + CHECK_MODE,
                                          [one_line_stderr], {}),
    "check_mode_progress_an_empty_file": ("validate", [descriptor(3, "empty")],
                                          ["validate-check", "--check=loading", "--module={module}",
                                           "--result-pipe=2", "--progress=3"], None,
                                          2, r'--progress "3": not shared memory of \d+ bytes' + CHECK_MODE,
                                          [one_line_stderr], {}),
    "check_mode_steps_out_of_range": ("validate", [], ["validate-check", "--check=fuzz", "--module={module}",
                                                       "--steps=99999999999", "--result-pipe=2"], None,
                                      2, r"--steps 99999999999: expected a whole number from 0 to 100000000"
                                      + CHECK_MODE, [one_line_stderr], {}),
    "check_mode_no_such_check": ("validate", [], ["validate-check", "--check=nothing", "--result-pipe=2"], None,
                                 2, r'--check "nothing": no check of that name' + CHECK_MODE,
                                 [one_line_stderr], {}),
    "check_mode_no_pipe": ("validate", [], ["validate-check", "--check=loading"], None,
                           2, r"--result-pipe is required" + CHECK_MODE, [one_line_stderr], {}),
    "host_command_bad_number": ("", [], ["run", "{scene}"], 'command "GoToFrame 0x10"\nexpect time 0\n',
                                0, r"row.script:1:1: .*GoToFrame 0x10", [], {}),
    "host_command_unknown": ("", [], ["run", "{scene}"], 'command "Quit now"\n',
                             0, r"row.script:1:1: .*Quit now", [], {}),
    "long_word_in_script": ("", [], ["run", "{scene}"], "time " + "x" * 1000000 + "\n",
                            2, r"row.script:1:6: .*\(1000000 bytes\)", [short_stderr(400)], {}),
    "long_option_value": ("", [], ["run", "{scene}", "--fail-control", LONG], None,
                          2, r"--fail-control 7+\.\.\. \(100000 bytes\)", [short_stderr(400)], {}),
    # A frame at no finite time is refused where it is typed; nothing is saved.
    "frame_at_tiny_frame_rate": ("", [SLOW_SCENE], ["run", "{d}/slow.json"], "frame 1\nsave {d}/s.json\n",
                                 2, r"row.script:1:7: frame 1 has no finite time", [only("slow.json")], {}),
    "host_command_frame_at_tiny_frame_rate": ("", [SLOW_SCENE], ["run", "{d}/slow.json"],
                                              'command "GoToFrame 1"\nsave {d}/s.json\n', 2,
                                              r"row.script:1:9: frame 1 has no finite time",
                                              [only("slow.json")], {}),
    # Frame numbers are whole numbers in any decimal form.
    "frame_in_other_decimal_forms": ("", [], ["run", "{scene}"],
                                     "frame 20.0\nexpect time 0.666667\nframe 2e3\n"
                                     "expect time 66.666667\n", 0, None, [], {}),
}


class Run:
    pass


def read_one_byte(path):
    """The reader of an early FIFO: waits for a writer, takes one byte and leaves."""
    fd = os.open(path, os.O_RDONLY)
    os.read(fd, 1)
    os.close(fd)


def run_row(name, row, options):
    needs, setup, arguments, script, status, pattern, checks, env = row
    if needs and needs not in options.feature:
        raise Skip(f"this build has no {needs}")
    names = {"scene": options.scene, "module": MODULE, "m": os.path.basename(MODULE)}
    names.update(options.fixtures)
    for argument in arguments:
        for wanted in re.findall(r"{(\w+)}", argument):
            if wanted not in names and wanted != "d":
                raise Skip(f"this build has no fixture module {wanted}")
    where = os.path.join(options.work, name)
    shutil.rmtree(where, ignore_errors=True)
    os.makedirs(where)
    DESCRIPTORS.clear()
    for make in setup:
        make(where)
    names["d"] = where
    command = options.emulator + [options.simhost] + [a.format(**names) for a in arguments]
    if script is not None:
        script_file = os.path.join(options.work, name + ".row", "row.script")
        os.makedirs(os.path.dirname(script_file), exist_ok=True)
        with open(script_file, "w") as out:
            out.write(script.replace("{d}", where))
        command += ["--script", script_file]
    environment = dict(os.environ)
    for key, value in env.items():
        if value is None:
            environment.pop(key, None)
        else:
            environment[key] = value
    reader = None
    if os.path.exists(os.path.join(where, "pipe")):
        reader = os.open(os.path.join(where, "pipe"), os.O_RDONLY | os.O_NONBLOCK)
    leaving = None
    if os.path.exists(os.path.join(where, "early")):
        leaving = threading.Thread(target=read_one_byte, args=(os.path.join(where, "early"),))
        leaving.start()
    run = Run()
    opened = {number: os.open(path, os.O_RDONLY) for number, path in DESCRIPTORS.items()}

    def give_descriptors():
        for number, fd in opened.items():
            os.dup2(fd, number)
    began = time.monotonic()
    try:
        done = subprocess.run(command, cwd=where, env=environment, capture_output=True,
                              timeout=LIMIT_SECONDS, pass_fds=tuple(opened),
                              preexec_fn=give_descriptors if opened else None)
    except subprocess.TimeoutExpired:
        return [f"still running after {LIMIT_SECONDS} seconds"]
    finally:
        run.seconds = time.monotonic() - began
        for fd in opened.values():
            os.close(fd)
        run.fifo_bytes = b""
        if reader is not None:
            try:
                run.fifo_bytes = os.read(reader, 1 << 20)
            except BlockingIOError:
                pass
            os.close(reader)
        if leaving is not None:
            # A writer of our own lets the reader go should simhost never have opened the FIFO.
            try:
                os.close(os.open(os.path.join(where, "early"), os.O_WRONLY | os.O_NONBLOCK))
            except OSError:  # no reader waits: it has left already
                pass
            leaving.join()
    run.stdout, run.stderr = done.stdout, done.stderr
    faults = []
    if done.returncode != status:
        faults.append(f"exit status {done.returncode}, expected {status}")
    text = done.stderr.decode(errors="replace")
    if pattern and not re.search(pattern.replace("{d}", re.escape(where)), text):
        faults.append(f"standard error does not match {pattern!r}")
    faults += [fault for check in checks if (fault := check(where, run))]
    if re.search(r"ERROR: \w+Sanitizer|runtime error:", text):
        faults.append("a sanitizer reported a fault")
    if faults:
        faults.append("standard error: " + text[:600].strip())
    return faults


def main():
    global MODULE
    parser = argparse.ArgumentParser()
    parser.add_argument("--simhost", required=True)
    parser.add_argument("--module", required=True)
    parser.add_argument("--scene", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("--emulator", default="")
    parser.add_argument("--feature", action="append", default=[])
    parser.add_argument("--fixture", action="append", default=[])
    parser.add_argument("rows", nargs="*")
    options = parser.parse_args()
    options.emulator = [word for word in options.emulator.split(";") if word]
    for name in ("simhost", "module", "scene", "work"):
        setattr(options, name, os.path.abspath(getattr(options, name)))
    options.fixtures = dict(fixture.split("=", 1) for fixture in options.fixture)
    MODULE = options.module
    failed = 0
    for name in options.rows or ROWS:
        try:
            faults = run_row(name, ROWS[name], options)
        except Skip as why:
            print(f"skip {name}: {why}")
            continue
        print(("FAIL " if faults else "ok   ") + name)
        for fault in faults:
            print("       " + fault)
        failed += bool(faults)
    print(f"{failed} of {len(options.rows or ROWS)} rows failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
