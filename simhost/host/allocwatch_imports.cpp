// The heap watch on Windows: a loaded module reaches the C runtime's malloc,
// calloc, realloc and free through its import address table. adoptNewObjects()
// points those entries of every newly loaded module at wrappers that hand
// each call, the module's by the way it came, to the counting core.
#ifdef _WIN32
#include <windows.h>
#include <tlhelp32.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "simhost/host/allocwatch.h"
#include "simhost/host/allocwatch_core.h"

namespace simhost {

namespace {

namespace aw = allocwatch;

std::vector<HMODULE> loadedModules() {
  std::vector<HMODULE> modules;
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return modules;
  MODULEENTRY32 entry;
  entry.dwSize = sizeof entry;
  for (BOOL more = Module32First(snapshot, &entry); more; more = Module32Next(snapshot, &entry))
    modules.push_back(entry.hModule);
  CloseHandle(snapshot);
  return modules;
}

using MallocFn = void *(*)(size_t);
using CallocFn = void *(*)(size_t, size_t);
using ReallocFn = void *(*)(void *, size_t);
using FreeFn = void (*)(void *);
MallocFn runtimeMalloc;
CallocFn runtimeCalloc;
ReallocFn runtimeRealloc;
FreeFn runtimeFree;

void *watchedMalloc(size_t size) {
  if (!aw::watching) return runtimeMalloc(size);
  return aw::watchedAllocation(size, nullptr, [=] { return runtimeMalloc(size); });
}

void *watchedCalloc(size_t count, size_t size) {
  if (!aw::watching) return runtimeCalloc(count, size);
  return aw::watchedAllocation(count * size, nullptr, [=] { return runtimeCalloc(count, size); });
}

void *watchedRealloc(void *old, size_t size) {
  if (!aw::watching) return runtimeRealloc(old, size);
  return aw::watchedAllocation(size, old, [=] { return runtimeRealloc(old, size); });
}

void watchedFree(void *block) {
  if (aw::watching) aw::untrack(block);
  runtimeFree(block);
}

// Points one import entry at the watch's function and keeps the runtime's.
// An entry that leads to another C runtime than the first one seen is left.
template <class Fn>
void replaceEntry(IMAGE_THUNK_DATA *entry, Fn &runtime, Fn watched) {
  const auto current = reinterpret_cast<Fn>(entry->u1.Function);
  if (current == watched || (runtime && current != runtime)) return;
  runtime = current;
  DWORD protection;
  if (!VirtualProtect(entry, sizeof *entry, PAGE_READWRITE, &protection)) return;
  entry->u1.Function = reinterpret_cast<ULONG_PTR>(watched);
  VirtualProtect(entry, sizeof *entry, protection, &protection);
}

void watchImports(HMODULE module) {
  auto *base = reinterpret_cast<unsigned char *>(module);
  const auto *dos = reinterpret_cast<const IMAGE_DOS_HEADER *>(base);
  const auto *headers = reinterpret_cast<const IMAGE_NT_HEADERS *>(base + dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY &imports = headers->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  if (imports.VirtualAddress == 0) return;
  for (auto *dll = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR *>(base + imports.VirtualAddress); dll->Name;
       ++dll) {
    if (dll->OriginalFirstThunk == 0) continue;  // no names to match
    auto *name = reinterpret_cast<const IMAGE_THUNK_DATA *>(base + dll->OriginalFirstThunk);
    auto *entry = reinterpret_cast<IMAGE_THUNK_DATA *>(base + dll->FirstThunk);
    for (; name->u1.AddressOfData; ++name, ++entry) {
      if (IMAGE_SNAP_BY_ORDINAL(name->u1.Ordinal)) continue;
      const char *function = reinterpret_cast<const IMAGE_IMPORT_BY_NAME *>(base + name->u1.AddressOfData)->Name;
      if (!std::strcmp(function, "malloc")) replaceEntry(entry, runtimeMalloc, &watchedMalloc);
      else if (!std::strcmp(function, "calloc")) replaceEntry(entry, runtimeCalloc, &watchedCalloc);
      else if (!std::strcmp(function, "realloc")) replaceEntry(entry, runtimeRealloc, &watchedRealloc);
      else if (!std::strcmp(function, "free")) replaceEntry(entry, runtimeFree, &watchedFree);
    }
  }
}

}  // namespace

bool allocWatchAvailable() { return true; }

void markObjectsBefore() {
  aw::objectsBefore().clear();
  for (HMODULE module : loadedModules()) aw::objectsBefore().push_back(reinterpret_cast<std::uintptr_t>(module));
}

void adoptNewObjects() {
  aw::forgetModuleCode();
  const std::vector<std::uintptr_t> &before = aw::objectsBefore();
  for (HMODULE module : loadedModules())
    if (std::find(before.begin(), before.end(), reinterpret_cast<std::uintptr_t>(module)) == before.end())
      watchImports(module);
}

}  // namespace simhost
#endif
