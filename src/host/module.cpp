/*
 * Hooks the module into the host. The exported descriptor leads to the server table, whose entries
 * pair a server class with an activation function; an activation checks what it needs and then
 * writes this module's callbacks into a record passed in by the caller. The handler activation
 * also fills the shared host record that other code reads, so it has to succeed before a bank is
 * drawn or edited. A failure is reported through the returned AFUNC code.
 */
#include "host/module.h"

#include <cstdint>

#include "bank/bank.h"
#include "bank/binding.h"
#include "bank/persist.h"
#include "host/services.h"
#include "overlay/draw.h"
#include "overlay/interact.h"
#include "panel/build.h"

namespace sliders {

namespace {

// Acquires one service; none when missing. With showFailure set,
// a missing service is also shown as "Can't get global" and that name.
template <typename Record>
bool acquire(GlobalFunc global, const char *name, bool showFailure, Record &out) {
  void *record = global(name, GLOBAL_USE_TRANSIENT);
  // Written even when the lookup fails, so a repeated activation replaces an old pointer with null
  // instead of leaving it stale.
  out = reinterpret_cast<Record>(record);
  if (record) return true;
  if (showFailure && host.messages) host.messages->error("Can't get global", name);
  return false;
}

bool acquireHandlerServices(GlobalFunc global) {
  // Messages must stay first, because acquire reports later failures through host.messages. The
  // chain stops at the first missing service, and the services after it keep the values they had.
  return acquire(global, SERVICE_MESSAGES, false, host.messages) &&
         acquire(global, SERVICE_TIME, false, host.time) &&
         acquire(global, SERVICE_ITEMS, false, host.items) &&
         acquire(global, SERVICE_INSTANCE_UPDATE, true, host.instanceUpdate) &&
         acquire(global, SERVICE_CHANNELS, true, host.channels) &&
         acquire(global, SERVICE_ENVELOPES, false, host.envelopes) &&
         acquire(global, SERVICE_INTERFACE_INFO, true, host.interfaceInfo) &&
         acquire(global, SERVICE_VIEWPORTS, true, host.viewports) &&
         acquire(global, SERVICE_PANELS, true, host.panels) &&
         acquire(global, SERVICE_SCENE, true, host.scene);
}

}  // namespace

void *moduleStartup() { return reinterpret_cast<void *>(static_cast<intptr_t>(4)); }

void moduleShutdown(void *) {}

const ItemId *bankUseItems(void *) { return nullptr; }

unsigned int bankFlags(void *) { return 2; }

int activateHandler(int version, GlobalFunc global, void *local, void *) {
  if (version != SERVER_API_VERSION) return AFUNC_BADVERSION;
  // Stored before the lookups, so lookupSceneInfo and lookupCommands can work even if a later
  // service is missing.
  host.global = global;
  if (!acquireHandlerServices(global)) return AFUNC_BADGLOBAL;

  auto *handler = static_cast<MasterHandler *>(local);
  // inst and item point to tables that already exist, so their entries are filled in place and the
  // pointers stay as they are.
  handler->inst->create = createBank;
  handler->inst->destroy = destroyBank;
  handler->inst->copy = copyBank;
  handler->inst->load = loadBank;
  handler->inst->save = saveBank;
  handler->inst->describe = describeBank;
  handler->item->useItems = bankUseItems;
  handler->item->changeID = changeItemIds;
  handler->type = MASTER_TYPE_SCENE;
  handler->event = masterEvent;
  handler->flags = bankFlags;
  return AFUNC_OK;
}

int activateInterface(int version, GlobalFunc global, void *local, void *) {
  if (version != SERVER_API_VERSION) return AFUNC_BADVERSION;
  if (!acquire(global, SERVICE_PANELS, false, host.panels)) return AFUNC_BADGLOBAL;

  auto *panel = static_cast<InterfaceHandler *>(local);
  panel->panel = nullptr;
  panel->options = runBankPanel;
  panel->command = nullptr;
  return AFUNC_OK;
}

// No version check and no lookups: the instance is a bank, so the handler
// activation has already acquired the services.
int activateGizmo(int, GlobalFunc, void *local, void *) {
  // Only the function table is written. Its event, panel and pick entries keep what they held on
  // entry.
  OverlayFuncs *funcs = static_cast<OverlayHandler *>(local)->funcs;
  funcs->done = done;
  funcs->draw = draw;
  funcs->help = help;
  funcs->dirty = dirty;
  funcs->count = count;
  funcs->handle = handle;
  funcs->start = start;
  funcs->adjust = adjust;
  funcs->down = down;
  funcs->move = move;
  funcs->up = up;
  return AFUNC_OK;
}

// No count is passed along with the table, so the row of nulls marks its end and must stay last.
const ServerRecord serverTable[4] = {
    {SERVER_CLASS_HANDLER, SERVER_NAME, activateHandler, nullptr},
    {SERVER_CLASS_INTERFACE, SERVER_NAME, activateInterface, nullptr},
    {SERVER_CLASS_GIZMO, SERVER_NAME, activateGizmo, nullptr},
    {nullptr, nullptr, nullptr, nullptr},
};

}  // namespace sliders

ModuleDescriptor _mod_descrip = {
    MODULE_SYNC, MODULE_VERSION, MODULE_MACHINE, sliders::moduleStartup, sliders::moduleShutdown,
    sliders::serverTable,
};
