// What must hold after anything a host or a user does: each instance's
// record within its bounds and its subscriptions matching its bound
// sliders, every drawn coordinate finite, every key value finite. Each
// returns an empty text when all holds, or what broke.
#pragma once

#include <string>
#include <vector>

#include "simhost/host/displaylist.h"
#include "simhost/host/host.h"
#include "simhost/validate/profile.h"

namespace simhost::validate {

std::string instanceFault(const Profile &profile, Host &host, int index,
                          const std::vector<ChannelId> &channels);
std::string instancesFault(const Profile &profile, Host &host, const std::vector<ChannelId> &channels);
std::string drawingFault(const DisplayList &list);
std::string keysFault(Scene &scene, const std::vector<ChannelId> &channels);

}  // namespace simhost::validate
