// Arbitrary bytes, decoded as a typed value stream, loaded into a new bank
// of a small scene. The bank must keep its invariants; saving it, loading
// that into another bank and saving again must give the same block; and
// destroying the banks must leave no subscription (and, under
// LeakSanitizer, no path name) behind.
//
// Decoding: a tag byte chooses the type, tag % 5 giving i2, i4, u4, fp, str;
// a number follows in 2 or 4 bytes, low byte first; a text is a length byte
// and that many characters. A value cut short by the end is left out.
#include <cstdint>
#include <cstring>

#include "fuzz/harness.h"
#include "simhost/scene/savestate.h"
#include "tests/bank_invariants.h"

namespace {

template <typename Number>
bool take(const uint8_t *&data, const uint8_t *end, simhost::ValueStream &values) {
  using Bits = std::conditional_t<sizeof(Number) == 2, uint16_t, uint32_t>;
  if (static_cast<std::size_t>(end - data) < sizeof(Number)) return false;
  Bits bits = 0;
  for (std::size_t i = 0; i < sizeof(Number); ++i)
    bits |= static_cast<Bits>(Bits{data[i]} << (8 * i));
  data += sizeof(Number);
  Number number;
  std::memcpy(&number, &bits, sizeof number);
  values.emplace_back(number);
  return true;
}

bool takeText(const uint8_t *&data, const uint8_t *end, simhost::ValueStream &values) {
  if (data == end) return false;
  const std::size_t length = *data++;
  if (static_cast<std::size_t>(end - data) < length) return false;
  values.emplace_back(std::string(reinterpret_cast<const char *>(data), length));
  data += length;
  return true;
}

// The readers of the five types, by tag % 5.
using TakeValue = bool (*)(const uint8_t *&, const uint8_t *, simhost::ValueStream &);
constexpr TakeValue TAKE_BY_TAG[5] = {take<int16_t>, take<int32_t>, take<uint32_t>, take<float>,
                                      takeText};

// Into values, emptied first: one stream for every input of the process,
// so that its room is made once, not for each input.
void decode(const uint8_t *data, std::size_t size, simhost::ValueStream &values) {
  values.clear();
  // Every value takes at least two bytes, so the stream never grows and
  // moves its values.
  values.reserve(size / 2 + 1);
  const uint8_t *end = data + size;
  while (data < end) {
    const TakeValue takeValue = TAKE_BY_TAG[*data++ % 5];
    if (!takeValue(data, end, values)) break;
  }
}

void *loadNewBank(simhost::Host &host, const simhost::ValueStream &block) {
  const int index = host.createInstance();
  if (index < 0) fuzzing::check("no bank: " + host.lastError);
  simhost::StreamReader reader(block);
  host.handler().inst->load(host.instanceData(index), &reader.state());
  return host.instanceData(index);
}

// The bank's block, written by writer, emptied first.
const simhost::ValueStream &save(simhost::Host &host, void *bank, simhost::StreamWriter &writer) {
  writer.clear();
  host.handler().inst->save(bank, &writer.state());
  return writer.values();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size) {
  simhost::Host &host = fuzzing::moduleHost();
  // The streams of every input: made once per process, as the scene is,
  // and emptied before the input ends, so that it frees all it allocated
  // (libFuzzer runs an input that does not a second time, under
  // LeakSanitizer).
  static simhost::ValueStream decoded;
  static simhost::StreamWriter first, second;
  decode(data, size, decoded);
  void *bank = loadNewBank(host, decoded);
  fuzzing::check(invariants::bankFault(*static_cast<sliders::SliderBank *>(bank), host.scene()));
  const simhost::ValueStream &saved = save(host, bank, first);
  host.destroyAllInstances();
  if (save(host, loadNewBank(host, saved), second) != saved)
    fuzzing::check("a saved block loads differently");
  host.destroyAllInstances();
  decoded.clear();
  first.clear();
  second.clear();
  if (invariants::subscriptionCount(host.scene()) != 0)
    fuzzing::check("subscriptions left after destroy");
  return 0;
}
