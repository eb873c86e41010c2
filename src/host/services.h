// The host services the module uses, acquired by the master-handler
// activation and read by every other part of the module.
#pragma once

#include "host/api.h"

namespace sliders {

struct HostServices {
  GlobalFunc global;  // kept for services looked up at each use
  const MessageFuncs *messages;
  const TimeInfo *time;
  const ItemInfo *items;
  InstanceUpdateFunc instanceUpdate;
  const ChannelInfo *channels;
  const EnvelopeFuncs *envelopes;
  const InterfaceInfo *interfaceInfo;
  const ViewportInfo *viewports;
  const PanelFuncs *panels;
  const SceneInfo *scene;
};

// The one process-wide record; all none until the handler activation runs.
extern HostServices host;

// Services that are looked up afresh at each use; none when missing.
const SceneInfo *lookupSceneInfo();
const CommandFuncs *lookupCommands();

}  // namespace sliders
