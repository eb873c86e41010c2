#!/usr/bin/env python3
"""Checks the unwind entries of built 32-bit Windows programs and DLLs.

  unwind_check.py FILE... --objdump OBJDUMP

The 32-bit MinGW unwinder finds the entry (FDE) for an address by binary
search over entries sorted by start address. An entry that covers no code,
which the compiler leaves where it splits a function into a hot and a cold
part and the cold part comes out empty, can share its start address with
the entry of the next function, and the search can stop on it: an exception
thrown through that function is then never caught and the program ends in
std::terminate. Every file must hold entries, and none of zero length.

Exit status 0 when the check holds; otherwise 1, with the entries at fault.
"""
import argparse
import re
import subprocess
import sys

FDE = re.compile(r"^\S+ \S+ \S+ FDE cie=\S+ pc=([0-9a-f]+)\.\.([0-9a-f]+)$")


def frame_entries(tool, path):
    """(start, end) of every FDE in the file's .eh_frame."""
    dump = subprocess.run([tool, "--dwarf=frames", path], check=True, capture_output=True,
                          text=True).stdout
    return [(int(m.group(1), 16), int(m.group(2), 16))
            for m in map(FDE.match, dump.splitlines()) if m]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("files", nargs="+")
    parser.add_argument("--objdump", default="objdump")
    args = parser.parse_args()
    faults = []
    for path in args.files:
        entries = frame_entries(args.objdump, path)
        empty = [start for start, end in entries if start == end]
        print(f"{path}: {len(entries)} unwind entries, {len(empty)} of zero length")
        if not entries:
            faults.append(f"{path}: no unwind entries found")
        faults += [f"{path}: zero-length unwind entry at {start:#x}" for start in empty]
    for fault in faults:
        print(fault, file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
