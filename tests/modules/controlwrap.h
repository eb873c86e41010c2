// For modules that break a rule of one panel control: the host's panel
// service as the module sees it, with the event of the control labelled
// LABEL replaced by replacement. The including file defines both; the
// replacement calls realEvent.
#pragma once

#include <cstring>

#include "wrapper.h"

namespace wrapper::control {

extern const char *const LABEL;
void replacement(PanelControl *control, void *data);
inline ControlEventFunc realEvent = nullptr;

inline GlobalFunc realGlobal = nullptr;
inline PanelFuncs wrappedPanels{};
inline PanelControl *(*realAddControl)(PanelId, const char *, LWPanControlDesc *,
                                       const char *) = nullptr;
inline void (*realSet)(PanelControl *, int, LWValue *) = nullptr;

// The module sets the control's event: the replacement goes in its place.
inline void setControl(PanelControl *control, int attribute, LWValue *value) {
  if (attribute != CTL_EVENT || !value) return realSet(control, attribute, value);
  realEvent = reinterpret_cast<ControlEventFunc>(value->intv.value);
  LWValue mine = *value;
  mine.intv.value = reinterpret_cast<intptr_t>(&replacement);
  realSet(control, attribute, &mine);
}

// A label as the user reads it: without the blanks that lead it.
inline bool labelled(const char *name) {
  if (!name) return false;
  while (*name == ' ') ++name;
  return std::strcmp(name, LABEL) == 0;
}

inline PanelControl *addControl(PanelId panel, const char *type, LWPanControlDesc *desc,
                                const char *name) {
  PanelControl *control = realAddControl(panel, type, desc, name);
  if (control && labelled(name)) {
    realSet = control->set;
    control->set = setControl;
  }
  return control;
}

inline void *global(const char *name, int mode) {
  void *service = realGlobal(name, mode);
  if (!service || std::strcmp(name, SERVICE_PANELS) != 0) return service;
  wrappedPanels = *static_cast<PanelFuncs *>(service);
  realAddControl = wrappedPanels.addControl;
  wrappedPanels.addControl = addControl;
  return &wrappedPanels;
}

inline int activateHandler(int version, GlobalFunc host, void *local, void *data) {
  realGlobal = host;
  return realServer(0)(version, global, local, data);
}

inline int activateInterface(int version, GlobalFunc host, void *local, void *data) {
  realGlobal = host;
  return realServer(1)(version, global, local, data);
}

}  // namespace wrapper::control
