// The floor of the benchmarks that key: the same number of key writes at
// one time, each as the host's envelope table offers it (the key there
// found and its value set, or a new key made).
#pragma once

#include <benchmark/benchmark.h>

#include <vector>

#include "host/api.h"
#include "world.h"

namespace bench {

class WriteKeys {
 public:
  WriteKeys(World &world, const std::vector<ChannelId> &channels, double time, int values)
      : envelopes_(world.envelopes()), time_(time), values_(values) {
    for (ChannelId channel : channels)
      targets_.push_back(world.channels().channelEnvelope(channel));
  }
  void operator()() {
    double value = 0.25 + static_cast<double>(step_++ % values_) / 1000;
    for (EnvelopeId envelope : targets_) {
      KeyId key = envelopes_.findKey(envelope, time_);
      if (key) {
        envelopes_.keySet(envelope, key, KEY_ATTR_VALUE, &value);
      } else {
        envelopes_.createKey(envelope, time_, value);
      }
    }
    benchmark::ClobberMemory();
  }

 private:
  const EnvelopeFuncs &envelopes_;
  std::vector<EnvelopeId> targets_;
  double time_;
  long values_;
  long step_ = 0;
};

}  // namespace bench
