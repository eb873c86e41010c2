// The words the scene file uses for channel types, key shapes and special
// floats, shared by its reading and its writing.
#pragma once

#include <cstdint>
#include <string>

#include "simhost/scene/scene.h"

namespace simhost::scenefile {

// The bit pattern that "nan" stands for; other NaNs are written with their bits.
constexpr uint32_t QUIET_NAN_BITS = 0x7fc00000u;
constexpr uint32_t FLOAT_EXPONENT_BITS = 0x7f800000u;
constexpr uint32_t FLOAT_MANTISSA_BITS = 0x007fffffu;

struct TypeName {
  int type;
  const char *name;
};
constexpr TypeName CHANNEL_TYPE_NAMES[] = {{CHANNEL_TYPE_NUMBER, "number"},
                                           {CHANNEL_TYPE_DISTANCE, "distance"},
                                           {CHANNEL_TYPE_PERCENT, "percent"},
                                           {CHANNEL_TYPE_ANGLE, "angle"}};

struct ShapeName {
  KeyShape shape;
  const char *name;
};
constexpr ShapeName KEY_SHAPE_NAMES[] = {
    {KeyShape::Tcb, "tcb"}, {KeyShape::Linear, "linear"}, {KeyShape::Stepped, "stepped"}};

inline bool isMotionChannel(const std::string &name) {
  for (const char *motion : MOTION_CHANNELS)
    if (name == motion) return true;
  return false;
}

// The first channel of that name in group, or none.
inline ChannelId channelNamed(const Scene &scene, GroupId group, const std::string &name) {
  for (ChannelId c = scene.nextChannel(group, nullptr); c; c = scene.nextChannel(group, c)) {
    const char *own = scene.channelName(c);
    if (own && name == own) return c;
  }
  return nullptr;
}

}  // namespace simhost::scenefile
