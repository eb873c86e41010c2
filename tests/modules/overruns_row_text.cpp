// Breaks one rule: the selected-channels list's row text is written one
// byte past its 256-byte buffer when the text fills it, as a copy that
// forgot the terminating zero's place would.
#include <cstring>

#include "wrapper.h"

namespace wrapper {

namespace {
GlobalFunc realGlobal = nullptr;
PanelFuncs wrappedPanels{};
PanelControl *(*realAddControl)(PanelId, const char *, LWPanControlDesc *, const char *) = nullptr;
ListNameFunc realRowText = nullptr;

constexpr std::size_t ROW_TEXT_SIZE = 256;
// The row text, then the bytes the overrun reaches.
struct {
  char text[ROW_TEXT_SIZE];
  char past[16];
} row;

const char *overrunningRowText(void *data, int index) {
  const char *text = realRowText(data, index);
  if (!text) return text;
  const std::size_t length = strnlen(text, ROW_TEXT_SIZE - 1);
  std::memcpy(row.text, text, length);
  row.text[length] = '\0';
  if (length == ROW_TEXT_SIZE - 1) {  // a full buffer: one character more, its zero past the end
    row.text[length] = text[length - 1];
    row.past[0] = '\0';
  }
  return row.text;
}

PanelControl *addControl(PanelId panel, const char *type, LWPanControlDesc *desc, const char *label) {
  if (desc && desc->type == DESC_LIST && desc->list.nameFn) {
    realRowText = desc->list.nameFn;
    desc->list.nameFn = overrunningRowText;
  }
  return realAddControl(panel, type, desc, label);
}

// The host's services, with the panel service's addControl replaced.
void *global(const char *name, int mode) {
  void *service = realGlobal(name, mode);
  if (!service || std::strcmp(name, SERVICE_PANELS) != 0) return service;
  wrappedPanels = *static_cast<PanelFuncs *>(service);
  realAddControl = wrappedPanels.addControl;
  wrappedPanels.addControl = addControl;
  return &wrappedPanels;
}
}  // namespace

int activateHandler(int version, GlobalFunc host, void *local, void *data) {
  realGlobal = host;
  return realServer(0)(version, global, local, data);
}

int activateInterface(int version, GlobalFunc host, void *local, void *data) {
  realGlobal = host;
  return realServer(1)(version, global, local, data);
}

}  // namespace wrapper

WRAPPER_DESCRIPTOR(wrapper::activateHandler, wrapper::activateInterface, wrapper::passGizmo);
