#!/usr/bin/env python3
"""Checks a built Windows DLL of the module by reading the file, as a host would.

  dll_check.py exports    DLL --objdump OBJDUMP   the export table names only _mod_descrip
  dll_check.py imports    DLL --objdump OBJDUMP   every DLL it needs comes with Windows
  dll_check.py descriptor DLL                     _mod_descrip, found through the file's own
                                                  export table, holds the descriptor and
                                                  server records the host expects
  dll_check.py fpmath     DLL --objdump OBJDUMP   the module's own functions compute in SSE
                                                  registers: no x87 arithmetic, which would
                                                  round differently and quiet signalling NaNs

Exit status 0 when the check holds; otherwise 1, with what differs.
"""
import argparse
import re
import struct
import subprocess
import sys

EXPORT = "_mod_descrip"
SYSTEM_DLLS = {"kernel32.dll", "msvcrt.dll", "user32.dll", "advapi32.dll", "ntdll.dll",
               "ucrtbase.dll"}
MODULE_SYNC, MODULE_VERSION, MODULE_MACHINE = 0x04121994, 3, 0x300
SERVERS = [("MasterHandler", "zorvo_Sliders"), ("MasterInterface", "zorvo_Sliders"),
           ("MasterGizmo", "zorvo_Sliders")]
I386 = 0x14C
SECTION_EXECUTE = 0x20000000


def objdump(tool, path):
    return subprocess.run([tool, "-p", path], check=True, capture_output=True, text=True).stdout


def exported_names(dump):
    """The names of the [Ordinal/Name Pointer] Table, in order."""
    names, inside = [], False
    for line in dump.splitlines():
        if "[Ordinal/Name Pointer] Table" in line:
            inside = True
        elif inside:
            match = re.match(r"\s+\[\s*\d+\]\s+(\S+)$", line)
            if not match:
                break
            names.append(match.group(1))
    return names


# x87 arithmetic and comparisons; loads and stores stay, since the 32-bit
# calling convention returns a float or double in the x87 register st(0).
X87_ARITHMETIC = re.compile(r"\tf(add|sub|subr|mul|div|divr|sqrt|chs|abs|prem1?|rndint|scale|"
                            r"u?comi?|u?comip|i(add|sub|subr|mul|div|divr|com))[a-z]?\b")
FUNCTION = re.compile(r"^[0-9a-f]+ <(\S*)>:$")
MODULE_FUNCTION = "__ZN7sliders"


def x87_functions(disassembly):
    """The module's functions (namespace sliders) that use x87 arithmetic, with a count each."""
    found, function = {}, None
    for line in disassembly.splitlines():
        label = FUNCTION.match(line)
        if label:
            function = label.group(1) if label.group(1).startswith(MODULE_FUNCTION) else None
        elif function and X87_ARITHMETIC.search(line):
            found[function] = found.get(function, 0) + 1
    return found


def imported_dlls(dump):
    return re.findall(r"^\s*DLL Name:\s*(\S+)", dump, re.MULTILINE)


class Image:
    """A 32-bit PE file, read by relative virtual address (RVA)."""

    def __init__(self, data):
        self.data = data
        if data[:2] != b"MZ":
            raise ValueError("no MZ header")
        pe = self.u32(0x3C)
        if data[pe:pe + 4] != b"PE\0\0":
            raise ValueError("no PE signature")
        self.machine, sections, _, _, _, optional_size, characteristics = struct.unpack_from(
            "<HHIIIHH", data, pe + 4)
        if not characteristics & 0x2000:
            raise ValueError("not a DLL")
        optional = pe + 24
        if self.u16(optional) != 0x10B:
            raise ValueError("not a 32-bit (PE32) image")
        self.image_base = self.u32(optional + 28)
        self.export_rva = self.u32(optional + 96)
        self.sections = []
        for i in range(sections):
            header = optional + optional_size + 40 * i
            name = data[header:header + 8].rstrip(b"\0").decode()
            size, rva, raw_size, raw = struct.unpack_from("<IIII", data, header + 8)
            flags = self.u32(header + 36)
            self.sections.append((name, rva, max(size, raw_size), raw, raw_size, flags))

    def u16(self, offset):
        return struct.unpack_from("<H", self.data, offset)[0]

    def u32(self, offset):
        return struct.unpack_from("<I", self.data, offset)[0]

    def section(self, rva):
        for section in self.sections:
            if section[1] <= rva < section[1] + section[2]:
                return section
        raise ValueError(f"RVA {rva:#x} lies in no section")

    def offset(self, rva):
        _, start, _, raw, raw_size, _ = self.section(rva)
        if rva - start >= raw_size:
            raise ValueError(f"RVA {rva:#x} is not stored in the file")
        return raw + rva - start

    def word(self, rva):
        return self.u32(self.offset(rva))

    def text(self, rva):
        start = self.offset(rva)
        return self.data[start:self.data.index(b"\0", start)].decode("latin-1")

    def rva(self, address):
        """A pointer stored in the image, at the preferred base, as an RVA."""
        return address - self.image_base

    def is_code(self, address):
        return address != 0 and bool(self.section(self.rva(address))[5] & SECTION_EXECUTE)

    def export(self, name):
        """The RVA of the exported symbol name, found as a loader finds it."""
        directory = self.export_rva
        functions, names = self.word(directory + 20), self.word(directory + 24)
        function_table, name_table, ordinal_table = (self.word(directory + 28),
                                                      self.word(directory + 32),
                                                      self.word(directory + 36))
        for i in range(names):
            if self.text(self.word(name_table + 4 * i)) == name:
                ordinal = self.u16(self.offset(ordinal_table + 2 * i))
                if ordinal >= functions:
                    raise ValueError(f"{name}: ordinal {ordinal} out of range")
                return self.word(function_table + 4 * ordinal)
        raise ValueError(f"{name} is not exported")


def descriptor_faults(image):
    """What differs between the file's descriptor and the one the host expects."""
    faults = []
    if image.machine != I386:
        faults.append(f"machine {image.machine:#x}, expected i386 ({I386:#x})")
    at = image.export(EXPORT)
    sync, version, machine, startup, shutdown, servers = (image.word(at + 4 * i) for i in range(6))
    for what, value, expected in (("sync", sync, MODULE_SYNC), ("version", version, MODULE_VERSION),
                                  ("machine", machine, MODULE_MACHINE)):
        if value != expected:
            faults.append(f"{what} {value:#x}, expected {expected:#x}")
    for what, address in (("startup", startup), ("shutdown", shutdown)):
        if not image.is_code(address):
            faults.append(f"{what} {address:#x} is not code")
    records = []
    record = image.rva(servers)
    while True:
        class_name, name, activate, tag_info = (image.word(record + 4 * i) for i in range(4))
        if not (class_name or name or activate or tag_info):
            break
        records.append((image.text(image.rva(class_name)), image.text(image.rva(name))))
        if not image.is_code(activate):
            faults.append(f"server {records[-1]}: activate {activate:#x} is not code")
        if tag_info:
            faults.append(f"server {records[-1]}: tag info {tag_info:#x}, expected none")
        record += 16
    if records != SERVERS:
        faults.append(f"servers {records}, expected {SERVERS}")
    return faults


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("check", choices=["exports", "imports", "descriptor", "fpmath"])
    parser.add_argument("dll")
    parser.add_argument("--objdump", default="objdump")
    args = parser.parse_args()

    if args.check == "exports":
        names = exported_names(objdump(args.objdump, args.dll))
        print("exports:", " ".join(names))
        faults = [] if names == [EXPORT] else [f"exports {names}, expected only {EXPORT}"]
    elif args.check == "imports":
        dlls = imported_dlls(objdump(args.objdump, args.dll))
        print("imports:", " ".join(dlls))
        others = [dll for dll in dlls if dll.lower() not in SYSTEM_DLLS]
        faults = [f"imports DLLs that do not come with Windows: {others}"] if others else []
        if not dlls:
            faults.append("no import table found")
    elif args.check == "fpmath":
        disassembly = subprocess.run([args.objdump, "-d", "--no-show-raw-insn", args.dll], check=True,
                                     capture_output=True, text=True).stdout
        functions = len(re.findall(rf"^[0-9a-f]+ <{MODULE_FUNCTION}", disassembly, re.MULTILINE))
        x87 = x87_functions(disassembly)
        print(f"fpmath: {functions} functions of the module, {len(x87)} with x87 arithmetic")
        faults = [f"{name}: {count} x87 instructions" for name, count in sorted(x87.items())]
        if functions == 0:
            faults.append("no functions of the module found (is the DLL stripped?)")
    else:
        with open(args.dll, "rb") as file:
            image = Image(file.read())
        faults = descriptor_faults(image)
        if not faults:
            print("descriptor: sync, version, machine and the three servers as the host expects")
    for fault in faults:
        print(f"{args.dll}: {fault}", file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
