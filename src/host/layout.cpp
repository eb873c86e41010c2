// Pins the layout of every record the host reads or fills, per platform.
//
// The host and the module are compiled apart, often by different compilers,
// and meet only in these records: a field that moves is read as garbage with
// no error anywhere. Each record's size and every field's offset are written
// out below as three numbers, one per layout:
//
//   64-bit   Linux (LP64) and Windows (LLP64). Pointers are 8 bytes, doubles
//            8-aligned. The records hold no `long`, so both agree.
//   Win32    32-bit Windows, the production host. Pointers are 4 bytes;
//            doubles inside records are 8-aligned (the Windows C ABI, which
//            MinGW-w64 follows by default), so a double after a pointer or an
//            int leaves a 4-byte gap, and a record holding one is 8-aligned.
//   Linux32  32-bit Linux (i386 System V). Pointers are 4 bytes; doubles
//            inside records are 4-aligned, so no gap. Only our own reference
//            host runs here, compiled with the same ABI, so this layout is
//            pinned to keep the 32-bit suite honest, not to match Win32.
//
// The Windows DLL is built with the compiler's default alignment: no
// -malign-double and no alignas is needed for it to match the Windows host.
#include <cstddef>

#include "host/api.h"

namespace {

enum class Layout { Bits64, Win32, Linux32 };

#if defined(_WIN32) && !defined(_WIN64)
constexpr Layout LAYOUT = Layout::Win32;
#elif defined(__i386__) && !defined(_WIN32)
constexpr Layout LAYOUT = Layout::Linux32;
#elif UINTPTR_MAX == UINT64_MAX
constexpr Layout LAYOUT = Layout::Bits64;
#else
#error "no record layout is pinned for this platform"
#endif

// The number for this platform's layout.
constexpr std::size_t pick(std::size_t bits64, std::size_t win32, std::size_t linux32) {
  switch (LAYOUT) {
    case Layout::Bits64: return bits64;
    case Layout::Win32: return win32;
    case Layout::Linux32: return linux32;
  }
  return 0;
}

// A record of n pointers: function tables, handlers, states.
constexpr std::size_t pointers(std::size_t n) { return n * pick(8, 4, 4); }

}  // namespace

#define PIN_SIZE(Record, bits64, win32, linux32) \
  static_assert(sizeof(Record) == pick(bits64, win32, linux32), #Record " changed size")
#define PIN_AT(Record, field, bits64, win32, linux32)                        \
  static_assert(offsetof(Record, field) == pick(bits64, win32, linux32), \
                #Record "." #field " moved")
#define PIN_ALIGN(Record, bits64, win32, linux32) \
  static_assert(alignof(Record) == pick(bits64, win32, linux32), #Record " changed alignment")
// Field number n of a record that holds only pointers.
#define PIN_POINTER(Record, field, n) \
  static_assert(offsetof(Record, field) == pointers(n), #Record "." #field " moved")

// ---- The descriptor and the server records ---------------------------------
PIN_SIZE(ModuleDescriptor, 40, 24, 24);
PIN_AT(ModuleDescriptor, sync, 0, 0, 0);
PIN_AT(ModuleDescriptor, version, 4, 4, 4);
PIN_AT(ModuleDescriptor, machine, 8, 8, 8);
PIN_AT(ModuleDescriptor, startup, 16, 12, 12);
PIN_AT(ModuleDescriptor, shutdown, 24, 16, 16);
PIN_AT(ModuleDescriptor, servers, 32, 20, 20);

static_assert(sizeof(ServerRecord) == pointers(4));
PIN_POINTER(ServerRecord, className, 0);
PIN_POINTER(ServerRecord, name, 1);
PIN_POINTER(ServerRecord, activate, 2);
PIN_POINTER(ServerRecord, tagInfo, 3);

// ---- Activation records the module fills -----------------------------------
static_assert(sizeof(InstanceFuncs) == pointers(7));
PIN_POINTER(InstanceFuncs, priv, 0);
PIN_POINTER(InstanceFuncs, create, 1);
PIN_POINTER(InstanceFuncs, destroy, 2);
PIN_POINTER(InstanceFuncs, copy, 3);
PIN_POINTER(InstanceFuncs, load, 4);
PIN_POINTER(InstanceFuncs, save, 5);
PIN_POINTER(InstanceFuncs, describe, 6);

static_assert(sizeof(ItemFuncs) == pointers(2));
PIN_POINTER(ItemFuncs, useItems, 0);
PIN_POINTER(ItemFuncs, changeID, 1);

PIN_SIZE(MasterHandler, 40, 20, 20);
PIN_AT(MasterHandler, inst, 0, 0, 0);
PIN_AT(MasterHandler, item, 8, 4, 4);
PIN_AT(MasterHandler, type, 16, 8, 8);
PIN_AT(MasterHandler, event, 24, 12, 12);
PIN_AT(MasterHandler, flags, 32, 16, 16);

PIN_SIZE(MasterAccess, 16, 8, 8);
PIN_AT(MasterAccess, eventCode, 0, 0, 0);
PIN_AT(MasterAccess, eventData, 8, 4, 4);

static_assert(sizeof(InterfaceHandler) == pointers(3));
PIN_POINTER(InterfaceHandler, panel, 0);
PIN_POINTER(InterfaceHandler, options, 1);
PIN_POINTER(InterfaceHandler, command, 2);

static_assert(sizeof(OverlayFuncs) == pointers(14));
PIN_POINTER(OverlayFuncs, done, 0);
PIN_POINTER(OverlayFuncs, draw, 1);
PIN_POINTER(OverlayFuncs, help, 2);
PIN_POINTER(OverlayFuncs, dirty, 3);
PIN_POINTER(OverlayFuncs, count, 4);
PIN_POINTER(OverlayFuncs, handle, 5);
PIN_POINTER(OverlayFuncs, start, 6);
PIN_POINTER(OverlayFuncs, adjust, 7);
PIN_POINTER(OverlayFuncs, down, 8);
PIN_POINTER(OverlayFuncs, move, 9);
PIN_POINTER(OverlayFuncs, up, 10);
PIN_POINTER(OverlayFuncs, event, 11);
PIN_POINTER(OverlayFuncs, panel, 12);
PIN_POINTER(OverlayFuncs, pick, 13);

static_assert(sizeof(OverlayHandler) == pointers(2));
PIN_POINTER(OverlayHandler, instance, 0);
PIN_POINTER(OverlayHandler, funcs, 1);

// ---- Service records the host fills ----------------------------------------
static_assert(sizeof(ChannelInfo) == pointers(9));
PIN_POINTER(ChannelInfo, nextGroup, 0);
PIN_POINTER(ChannelInfo, nextChannel, 1);
PIN_POINTER(ChannelInfo, groupName, 2);
PIN_POINTER(ChannelInfo, channelName, 3);
PIN_POINTER(ChannelInfo, groupParent, 4);
PIN_POINTER(ChannelInfo, channelParent, 5);
PIN_POINTER(ChannelInfo, channelType, 6);
PIN_POINTER(ChannelInfo, channelEnvelope, 7);
PIN_POINTER(ChannelInfo, setChannelEvent, 8);

static_assert(sizeof(EnvelopeFuncs) == pointers(7));
PIN_POINTER(EnvelopeFuncs, evaluate, 0);
PIN_POINTER(EnvelopeFuncs, edit, 1);
PIN_POINTER(EnvelopeFuncs, createKey, 2);
PIN_POINTER(EnvelopeFuncs, findKey, 3);
PIN_POINTER(EnvelopeFuncs, nextKey, 4);
PIN_POINTER(EnvelopeFuncs, keySet, 5);
PIN_POINTER(EnvelopeFuncs, keyGet, 6);

static_assert(sizeof(ItemInfo) == pointers(6));
PIN_POINTER(ItemInfo, first, 0);
PIN_POINTER(ItemInfo, next, 1);
PIN_POINTER(ItemInfo, parent, 2);
PIN_POINTER(ItemInfo, type, 3);
PIN_POINTER(ItemInfo, name, 4);
PIN_POINTER(ItemInfo, chanGroup, 5);

PIN_SIZE(ViewportInfo, 32, 16, 16);
PIN_AT(ViewportInfo, numViewports, 0, 0, 0);
PIN_AT(ViewportInfo, rect, 8, 4, 4);
PIN_AT(ViewportInfo, project, 16, 8, 8);
PIN_AT(ViewportInfo, unproject, 24, 12, 12);

static_assert(sizeof(MessageFuncs) == pointers(3));
PIN_POINTER(MessageFuncs, info, 0);
PIN_POINTER(MessageFuncs, error, 1);
PIN_POINTER(MessageFuncs, warning, 2);

static_assert(sizeof(CommandFuncs) == pointers(1));
PIN_POINTER(CommandFuncs, run, 0);

PIN_SIZE(InterfaceInfo, 8, 8, 8);
PIN_ALIGN(InterfaceInfo, 8, 8, 4);
PIN_AT(InterfaceInfo, currentTime, 0, 0, 0);

// ---- Time and scene: the records that hold doubles after other fields ------
PIN_SIZE(SceneInfo, 16, 16, 12);
PIN_ALIGN(SceneInfo, 8, 8, 4);
PIN_AT(SceneInfo, name, 0, 0, 0);
PIN_AT(SceneInfo, framesPerSecond, 8, 8, 4);

PIN_SIZE(TimeInfo, 16, 16, 12);
PIN_ALIGN(TimeInfo, 8, 8, 4);
PIN_AT(TimeInfo, time, 0, 0, 0);
PIN_AT(TimeInfo, frame, 8, 8, 8);

// ---- Save and load states ----------------------------------------------------
static_assert(sizeof(SaveState) == pointers(6));
PIN_POINTER(SaveState, writeData, 0);
PIN_POINTER(SaveState, writeI2, 1);
PIN_POINTER(SaveState, writeI4, 2);
PIN_POINTER(SaveState, writeU4, 3);
PIN_POINTER(SaveState, writeFP, 4);
PIN_POINTER(SaveState, writeStr, 5);

static_assert(sizeof(LoadState) == pointers(6));
PIN_POINTER(LoadState, readData, 0);
PIN_POINTER(LoadState, readI2, 1);
PIN_POINTER(LoadState, readI4, 2);
PIN_POINTER(LoadState, readU4, 3);
PIN_POINTER(LoadState, readFP, 4);
PIN_POINTER(LoadState, readStr, 5);

// ---- Panel value and description records -------------------------------------
PIN_SIZE(LWValString, 24, 12, 12);
PIN_AT(LWValString, type, 0, 0, 0);
PIN_AT(LWValString, buf, 8, 4, 4);
PIN_AT(LWValString, bufLen, 16, 8, 8);

PIN_SIZE(LWValInt, 16, 8, 8);
PIN_AT(LWValInt, type, 0, 0, 0);
PIN_AT(LWValInt, value, 8, 4, 4);

PIN_SIZE(LWValFloat, 16, 16, 12);
PIN_AT(LWValFloat, type, 0, 0, 0);
PIN_AT(LWValFloat, value, 8, 8, 4);

PIN_SIZE(LWValIVector, 16, 16, 16);
PIN_AT(LWValIVector, type, 0, 0, 0);
PIN_AT(LWValIVector, val, 4, 4, 4);

PIN_SIZE(LWValue, 24, 16, 16);
PIN_ALIGN(LWValue, 8, 8, 4);

PIN_SIZE(LWDescString, 8, 8, 8);
PIN_AT(LWDescString, width, 4, 4, 4);

PIN_SIZE(LWDescChoice, 24, 12, 12);
PIN_AT(LWDescChoice, items, 8, 4, 4);
PIN_AT(LWDescChoice, vertical, 16, 8, 8);

PIN_SIZE(LWDescList, 32, 24, 24);
PIN_AT(LWDescList, width, 4, 4, 4);
PIN_AT(LWDescList, visItems, 8, 8, 8);
PIN_AT(LWDescList, top, 12, 12, 12);
PIN_AT(LWDescList, countFn, 16, 16, 16);
PIN_AT(LWDescList, nameFn, 24, 20, 20);

PIN_SIZE(LWDescArea, 12, 12, 12);
PIN_AT(LWDescArea, width, 4, 4, 4);
PIN_AT(LWDescArea, height, 8, 8, 8);

PIN_SIZE(LWPanControlDesc, 32, 24, 24);

static_assert(sizeof(PanelControl) == pointers(4));
PIN_POINTER(PanelControl, draw, 0);
PIN_POINTER(PanelControl, get, 1);
PIN_POINTER(PanelControl, set, 2);
PIN_POINTER(PanelControl, priv, 3);

static_assert(sizeof(PanelDrawFuncs) == pointers(2));
PIN_POINTER(PanelDrawFuncs, textWidth, 0);
PIN_POINTER(PanelDrawFuncs, textHeight, 1);

static_assert(sizeof(PanelFuncs) == pointers(6));
PIN_POINTER(PanelFuncs, create, 0);
PIN_POINTER(PanelFuncs, destroy, 1);
PIN_POINTER(PanelFuncs, open, 2);
PIN_POINTER(PanelFuncs, set, 3);
PIN_POINTER(PanelFuncs, addControl, 4);
PIN_POINTER(PanelFuncs, drawFuncs, 5);

// ---- Drawing access and tool event -------------------------------------------
PIN_SIZE(DrawAccess, 72, 40, 40);
PIN_AT(DrawAccess, dispData, 0, 0, 0);
PIN_AT(DrawAccess, view, 8, 4, 4);
PIN_AT(DrawAccess, flags, 12, 8, 8);
PIN_AT(DrawAccess, setColor, 16, 12, 12);
PIN_AT(DrawAccess, setPattern, 24, 16, 16);
PIN_AT(DrawAccess, setTexture, 32, 20, 20);
PIN_AT(DrawAccess, setUVs, 40, 24, 24);
PIN_AT(DrawAccess, line, 48, 28, 28);
PIN_AT(DrawAccess, quad, 56, 32, 32);
PIN_AT(DrawAccess, text, 64, 36, 36);

PIN_SIZE(ToolEvent, 40, 40, 40);
PIN_ALIGN(ToolEvent, 8, 8, 4);
PIN_AT(ToolEvent, pos, 0, 0, 0);
PIN_AT(ToolEvent, dx, 24, 24, 24);
PIN_AT(ToolEvent, dy, 28, 28, 28);
PIN_AT(ToolEvent, view, 32, 32, 32);
PIN_AT(ToolEvent, flags, 36, 36, 36);
