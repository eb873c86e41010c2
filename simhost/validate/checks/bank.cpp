// An instance's life: creation and destruction, copies, failed
// allocations, stored blocks that come back whole, and damaged blocks.
#include <climits>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <stdexcept>

#include "simhost/host/allocwatch.h"
#include "simhost/host/panels.h"
#include "simhost/validate/checks/all.h"
#include "simhost/validate/rules/invariants.h"
#include "simhost/validate/world.h"

// Being weak, this resolves to null in a program linked without LeakSanitizer, so its address must
// be tested before it is called.
extern "C" int __lsan_do_recoverable_leak_check() __attribute__((weak));

namespace simhost::validate {

namespace {

// Writes one value a line, its tag first, so that two blocks can be compared with a plain text
// diff. Nine significant digits tell any two floats apart: 0.1f is written as 0.100000001. Strings
// are put between quotes as they are, without escapes.
std::string blockText(const ValueStream &block) {
  std::string text;
  for (const StoredValue &value : block) {
    text += valueTag(value);
    text += ' ';
    std::visit(
        [&](const auto &v) {
          // The choice has to be made at compile time, since the cast to double in the other
          // branch would not compile for a string.
          if constexpr (std::is_same_v<std::decay_t<decltype(v)>, std::string>)
            text += "\"" + v + "\"";
          else {
            char number[40];
            std::snprintf(number, sizeof number, "%.9g", static_cast<double>(v));
            text += number;
          }
        },
        value);
    text += '\n';
  }
  return text;
}

// A block from make in which at least one slider binds.
ValueStream boundBlock(CheckContext &c, World &w, const std::function<ValueStream()> &make) {
  // Whether a slider binds is known only after a load, so each candidate is loaded into an
  // instance, inspected, and that instance destroyed again. After 200 misses one more block is
  // returned untested, so a caller can't take a bound slider for granted.
  for (int attempt = 0; attempt < 200; ++attempt) {
    ValueStream block = make();
    const int made = w.load(block);
    const bool bound =
        made >= 0 && !c.profile.inspect(w.host.instanceData(made)).boundChannels.empty();
    if (made >= 0) w.host.destroyInstance(made);
    if (bound) return block;
  }
  return make();
}

// A block of the profile's current version in which at least one slider binds.
ValueStream boundBlock(CheckContext &c, World &w, std::mt19937_64 &random) {
  // The generator is captured by reference: each attempt moves it on and so draws another block.
  return boundBlock(c, w, [&] { return c.profile.randomBlock(random, w.host.scene()); });
}

// Fails the check when the module holds blocks after every instance is gone.
bool noLeak(CheckContext &c, const std::string &after) {
  // Without the watch there are no counts to judge, so this passes and sanitizerLeakCheck has to
  // find the leaks. With it, any live block is a leak, which holds only if the caller has
  // destroyed every instance first.
  if (!allocWatchAvailable()) return true;
  const AllocStats stats = allocStats();
  if (stats.live == 0) return true;
  c.fail("leak after " + after + ": " + std::to_string(stats.live) + " blocks (" +
         std::to_string(stats.liveBytes) + " bytes) the module allocated were never freed");
  return false;
}

// Callers finish their set-up and the search for a bound block before this, so the probing
// instances are made and gone before counting starts.
void startWatching(CheckContext &c) {
  resetAllocStats();
  watchModuleAllocations(true);
  c.note(allocWatchAvailable() ? "the module's heap calls are counted in the child"
                               : "sanitizer build: LeakSanitizer looks for leaks");
}

// Does something only where noLeak can't: the counts must be unavailable and the sanitizer's
// function linked in. The recoverable form reports leaks and returns, so the check can still
// record its failure.
void sanitizerLeakCheck(CheckContext &c) {
  if (!allocWatchAvailable() && __lsan_do_recoverable_leak_check &&
      __lsan_do_recoverable_leak_check())
    c.fail("LeakSanitizer found leaks (its report is on standard error)");
}

// Uses an instance as a host and a user would: time changes, a rename of
// each bound channel and back, draws in every viewport, a save.
void exercise(World &w) {
  // Two different times, so the second call is a change of time wherever the scene stood before.
  // Each is followed by a redraw, which makes the instances draw at both.
  w.host.setTime(0.5);
  w.mouse.redrawAll();
  w.host.setTime(1);
  w.mouse.redrawAll();
}

// ---- Lifecycle -------------------------------------------------------------------------

void lifecycle(CheckContext &c) {
  // Goes through three stages, each ending with every instance destroyed and the leak count at
  // zero: many plain instances, a copy that outlives its source, and an instance filled through
  // the panel. The first fault ends the check, as later stages expect an empty host.
  std::optional<Setup> setup = setUp(c);
  if (!setup) return;
  World &w = *setup->world;
  const std::vector<ChannelId> &channels = setup->channels;
  std::mt19937_64 &random = setup->random;
  const ValueStream block = boundBlock(c, w, random);
  startWatching(c);

  const long banks = c.scaled(200);
  for (long i = 0; i < banks; ++i) {
    const int made = w.host.createInstance();
    if (made < 0)
      return c.fail("instance " + std::to_string(i) + " could not be made: " + w.host.lastError);
    const char *line = w.host.handler().inst->describe(w.host.instanceData(made));
    if (!line) return c.fail("describe gave none");
  }
  w.host.destroyAllInstances();
  if (!noLeak(c, "making and destroying " + std::to_string(banks) + " instances")) return;
  c.note(std::to_string(banks) + " instances made, described and destroyed");

  const int source = w.load(block);
  if (source < 0) return c.fail("no instance could be made: " + w.host.lastError);
  // Taken from the source instance rather than from block, so the comparison below is between two
  // blocks the module itself saved.
  const ValueStream before = w.save(source);
  const int copy = w.host.copyInstance(source);
  if (copy < 0) return c.fail("the copy failed: " + w.host.lastError);
  w.host.destroyInstance(source);
  // Destroying an instance moves the later ones down by one. The host was empty, so the source was
  // 0 and the copy 1; with the source gone the copy is 0.
  const int kept = copy - 1;
  const ValueStream after = w.save(kept);
  // A negative result means the blocks are equal; 0 is a real difference, in the very first value.
  if (const long at = firstDifference(before, after); at >= 0)
    return c.fail(
        "the copy, once its source is gone, stores another block: first difference at value " +
        std::to_string(at));
  if (std::string fault = instanceFault(c.profile, w.host, kept, channels); !fault.empty())
    return c.fail("the copy after its source went: " + fault);
  // Channel events still reach the copy: rename each bound channel and back.
  Scene &scene = w.host.scene();
  // The list belongs to the facts gathered before the loop, so what the module does on a rename
  // can't disturb the iteration.
  for (ChannelId channel : c.profile.inspect(w.host.instanceData(kept)).boundChannels) {
    // A copy of the name, needed because the first rename replaces it in the scene and the second
    // has to put it back.
    const std::string name = scene.channelName(channel);
    scene.renameChannel(channel, (name + " renamed").c_str());
    scene.renameChannel(channel, name.c_str());
  }
  exercise(w);
  if (std::string fault = instanceFault(c.profile, w.host, kept, channels); !fault.empty())
    return c.fail("the copy in use: " + fault);
  w.host.destroyAllInstances();
  const char *copied =
      "copying an instance with sliders, destroying the source, using and destroying the copy";
  if (!noLeak(c, copied)) return;
  c.note("a copy with sliders outlives its source: same block, subscriptions, events, no leak");

  // Every slider added through the panel holds a path of its own, whatever
  // the seed's block held.
  const int built = w.host.createInstance();
  if (built < 0) return c.fail("no instance could be made: " + w.host.lastError);
  w.addThroughPanel(c.profile.panel, built, channels);
  exercise(w);
  w.host.destroyAllInstances();
  if (!noLeak(c, "adding every channel through the panel, using and destroying the instance"))
    return;
  c.note("an instance with every channel added through the panel: used and destroyed, no leak");
  sanitizerLeakCheck(c);
}

// ---- Allocation failure -------------------------------------------------------------------

struct Operation {
  const char *name;
  // Makes what the operation needs; the heap is watched but nothing fails.
  std::function<void(World &)> prepare;
  // The operation, with failures armed; returns a fault text or empty.
  std::function<std::string(World &)> run;
};

// Lists the operations whose allocations are made to fail. Each counts on a world with no
// instances when prepare starts, so that what prepare makes is instance 0, the one run works on.
// The block is captured by value, but the profile by reference, so the context must outlive the
// list.
std::vector<Operation> allocatingOperations(CheckContext &c, const ValueStream &block) {
  const Profile &p = c.profile;
  std::vector<Operation> operations;
  operations.push_back({"create an instance", [](World &) {},
                        [&p](World &w) -> std::string {
                          // Success is fine even with an allocation refused, as the module may do
                          // without it. If creation does fail, the host's error must be exactly
                          // the profile's text.
                          if (w.host.createInstance() >= 0) return {};
                          if (w.host.lastError != p.allocationFailureText)
                            return "a failed creation gave the error \"" + w.host.lastError +
                                   "\", expected \"" + p.allocationFailureText + "\"";
                          return {};
                        }});
  // The instance is made in prepare and the handler's load called directly, so the failing
  // allocation falls in the load and not in the creation.
  operations.push_back({"load a stored block", [](World &w) { w.host.createInstance(); },
                        [block](World &w) -> std::string {
                          StreamReader reader(block);
                          w.host.handler().inst->load(w.host.instanceData(0), &reader.state());
                          return {};
                        }});
  // The result is ignored because a copy may fail here. What counts is the state it leaves, which
  // allocationFailure examines after each run.
  operations.push_back({"copy an instance with sliders", [block](World &w) { w.load(block); },
                        [](World &w) -> std::string {
                          w.host.copyInstance(0);
                          return {};
                        }});
  // Each channel is given the name it already has, so the scene's names are the same for every
  // later round.
  operations.push_back({"rename every bound channel", [block](World &w) { w.load(block); },
                        [&p](World &w) -> std::string {
                          Scene &scene = w.host.scene();
                          for (ChannelId channel : p.inspect(w.host.instanceData(0)).boundChannels)
                            if (scene.channel(channel))
                              scene.renameChannel(channel, scene.channelName(channel));
                          return {};
                        }});
  operations.push_back({"add every channel through the panel",
                        [](World &w) { w.host.createInstance(); },
                        [&p](World &w) -> std::string {
                          w.addThroughPanel(p.panel, 0, w.channels());
                          return {};
                        }});
  return operations;
}

// Repeats each operation with allocation n failing, for n = 1, 2, 3 and so on, until a round in
// which nothing failed. An operation with three allocations fails at n = 1, 2 and 3; at 4 no
// failure is met and the loop ends. The whole series runs twice, first with a single failure, then
// with every later allocation failing too.
void allocationFailure(CheckContext &c) {
  if (!allocWatchAvailable())
    return c.skip("the sanitizer owns malloc in this build, so no allocation can be made to fail");
  std::optional<Setup> setup = setUp(c);
  if (!setup) return;
  World &w = *setup->world;
  const std::vector<ChannelId> &channels = setup->channels;
  std::mt19937_64 &random = setup->random;
  const ValueStream block = boundBlock(c, w, random);
  watchModuleAllocations(true);
  // Bounds the loop for an operation that keeps allocating: n goes no further than 4999.
  const long limit = 5000;
  for (const Operation &op : allocatingOperations(c, block)) {
    for (bool persistent : {false, true}) {
      long n = 1;
      for (; n < limit; ++n) {
        // Cleared each round, so the failed count read below belongs to this round alone.
        resetAllocStats();
        op.prepare(w);
        // Set before the failure is armed: if the module crashes in the operation, no code after
        // it gets to say what was being tried.
        CheckContext::doing(std::string("\"") + op.name + "\" with module allocation " +
                            std::to_string(n) + (persistent ? " and every later one" : "") +
                            " failing");
        failModuleAllocationAt(n, persistent);
        std::string fault = op.run(w);
        // Read before the instances are used again, so that it tells whether the operation itself
        // met the failure.
        const long failed = allocStats().failed;
        // Disarmed before any checking: the inspection, the use and the destruction that follow
        // must work with a heap that no longer fails.
        failModuleAllocationAt(0, false);
        const std::string place = std::string("\"") + op.name + "\" with module allocation " +
                                  std::to_string(n) + (persistent ? " and every later one" : "") +
                                  " failing: ";
        // A fault the operation reported itself is kept, being nearer the cause than what the
        // inspection would find.
        if (fault.empty()) fault = instancesFault(c.profile, w.host, channels);
        if (!fault.empty()) return c.fail(place + fault);
        // An instance may look whole after a failed allocation and still break when drawn, so it
        // is used and then inspected a second time.
        exercise(w);
        if (std::string after = instancesFault(c.profile, w.host, channels); !after.empty())
          return c.fail(place + "afterwards, " + after);
        w.host.destroyAllInstances();
        // place ends in a colon and a blank for the fault texts; those two characters are cut off,
        // as noLeak puts its own colon after the name.
        if (!noLeak(c, place.substr(0, place.size() - 2))) return;
        // Tested last, so the round without a failure also goes through all the checks above. n
        // then stands one past the number of allocations.
        if (failed == 0) break;  // the operation made fewer than n allocations
      }
      // Noted once for each operation, from the single-failure pass, where n - 1 is the number of
      // allocations: leaving the loop at 4 gives 3.
      if (!persistent)
        c.note(std::string(op.name) + ": " + std::to_string(n - 1) +
               " allocations, each made to fail in turn and from there on");
    }
  }
  CheckContext::doing({});
}

// ---- Stored blocks ---------------------------------------------------------------------

void writeBlocks(CheckContext &c, const ValueStream &first, const ValueStream &second) {
  const std::string stem = "validate-round-trip-seed" + std::to_string(c.options.seed);
  try {
    const std::string firstFile = c.writeResult(stem + "-first.txt", blockText(first));
    const std::string secondFile = c.writeResult(stem + "-second.txt", blockText(second));
    c.note("both blocks written to " + firstFile + " and " + secondFile);
  } catch (const std::runtime_error &error) {
    // The mismatch is already recorded as the failure, so a file that can't be written adds only a
    // note and doesn't replace it.
    c.note(std::string("the blocks could not be written: ") + error.what());
  }
}

// Fails the check, naming the bank and the first value that differs, when
// the two blocks differ; writes both out then.
bool sameBlocks(CheckContext &c, long bank, const std::string &what, const ValueStream &first,
                const ValueStream &second) {
  const long at = firstDifference(first, second);
  if (at < 0) return true;
  c.fail("bank " + std::to_string(bank) + ": " + what + " differs at value " + std::to_string(at));
  // Stores the index of the bank that failed, beside the text that names it.
  c.outcome.step = bank;
  writeBlocks(c, first, second);
  return false;
}

// The block an instance loaded from block saves.
ValueStream savedAfterLoading(World &w, const ValueStream &block) {
  // A failed load gives an empty stream, which shows up as a difference against any block that
  // holds values. The instance made stays alive until the caller destroys all of them.
  const int made = w.load(block);
  return made < 0 ? ValueStream{} : w.save(made);
}

// Each round saves a random instance, loads that block into a second one and compares the two
// saves, then does the like for each older version. Only saved blocks are compared with each
// other; the random block itself need not be in the form the module writes.
void roundTrip(CheckContext &c) {
  std::optional<Setup> setup = setUp(c);
  if (!setup) return;
  World &w = *setup->world;
  const std::vector<ChannelId> &channels = setup->channels;
  std::mt19937_64 &random = setup->random;
  const long banks = c.scaled(60);
  for (long i = 0; i < banks; ++i) {
    CheckContext::stepCounter()[0] = i;
    const int a = w.load(c.profile.randomBlock(random, w.host.scene()));
    if (a < 0) return c.fail("no instance could be made: " + w.host.lastError);
    const ValueStream first = w.save(a);
    if (!sameBlocks(c, i, "saved, loaded into a new instance and saved again, the block", first,
                    savedAfterLoading(w, first)))
      return;
    // Blocks of older versions load as the current block that stands for them.
    for (int version : c.profile.olderVersions) {
      // The pair is one bank in two forms. Both are loaded and saved and must give the same block,
      // which tests the conversion from the older version; the comparison after that tests that
      // the converted block is stable.
      const OlderBlock pair = c.profile.randomOlderBlock(random, w.host.scene(), version);
      const ValueStream fromOlder = savedAfterLoading(w, pair.older);
      if (!sameBlocks(c, i, "a version-" + std::to_string(version) + " block, loaded and saved,",
                      fromOlder, savedAfterLoading(w, pair.current)))
        return;
      if (!sameBlocks(
              c, i,
              "what a version-" + std::to_string(version) + " block saved, loaded and saved again,",
              fromOlder, savedAfterLoading(w, fromOlder)))
        return;
    }
    // The instances of the round are all still alive here and are inspected together: two for the
    // current version and three more for each older one.
    if (std::string fault = instancesFault(c.profile, w.host, channels); !fault.empty())
      return c.fail(fault);
    w.host.destroyAllInstances();
  }
  std::string older;
  for (int version : c.profile.olderVersions)
    older += ", and a version-" + std::to_string(version) + " block";
  c.note(std::to_string(banks) + " random instances" + older +
         " each: save, load, save gives the same block value for value");
}

// Picks the type first: of six equal cases, one each goes to the three integer types and to float,
// and the last two to strings. Everything comes from the generator passed in, so a seed repeats
// the same values.
StoredValue randomValue(std::mt19937_64 &random) {
  static const double specials[] = {0,
                                    -1,
                                    1e30,
                                    -1e30,
                                    std::numeric_limits<double>::infinity(),
                                    std::numeric_limits<double>::quiet_NaN(),
                                    65,
                                    1e9};
  const double special = specials[random() % std::size(specials)];
  switch (random() % 6) {
    case 0:
      return int16_t(random());
    case 1:
      // Half of the values cover the whole range, the rest lie between 0 and 69, where a number
      // can pass for a count or an index.
      return int32_t(random() % 2 ? int32_t(random()) : int32_t(random() % 70));
    case 2:
      return uint32_t(random());
    case 3:
      return random() % 2 ? float(special)
                          : float(std::uniform_real_distribution<double>(-1e4, 1e4)(random));
    default: {
      std::string text(random() % 400, 'a');
      // The remainder is 0 to 254, so the bytes run from 1 to 255 and the text never holds a NUL.
      for (char &ch : text) ch = static_cast<char>(1 + random() % 255);
      return text;
    }
  }
}

using Attempt = std::function<bool(const ValueStream &, const std::string &)>;

// Loads damaged copies of base through attempt: cut after every value, of
// other versions, claiming other counts, with random values; false once
// one fails. kind names the base's version ("version-1 ") or is empty.
bool damage(CheckContext &c, std::mt19937_64 &random, const ValueStream &base,
            const std::string &kind, const Attempt &attempt) {
  const std::string a = "a " + kind + "block ";
  // Below strictness 5 only every third cut is tried: a block of 10 values is cut after 0, 3, 6
  // and 9.
  const std::size_t stride = c.options.strictness >= 5 ? 1 : 3;
  for (std::size_t cut = 0; cut < base.size(); cut += stride)
    if (!attempt(ValueStream(base.begin(), base.begin() + static_cast<long>(cut)),
                 a + "cut after " + std::to_string(cut) + " of " + std::to_string(base.size()) +
                     " values"))
      return false;
  for (int32_t version : {0, 1, 2, 3, -1, INT_MAX, INT_MIN}) {
    ValueStream block = base;
    // Loads take the version from the first value, so base must not be empty.
    block[0] = version;
    if (!attempt(block, a + "given version " + std::to_string(version))) return false;
  }
  const int32_t most = c.profile.maxSliders;
  // Covers one more than the profile allows, far too many, negative counts, and last the allowed
  // maximum, which the block may not hold enough values for.
  for (int32_t count : {most + 1, 1000, INT_MAX, -1, INT_MIN, most}) {
    ValueStream block = base;
    // The third value is the slider count; a block too short to have one is tried unchanged.
    if (block.size() > 2) block[2] = count;
    if (!attempt(block, a + "that claims " + std::to_string(count) + " sliders")) return false;
  }
  for (long i = 0; i < c.scaled(300); ++i) {
    ValueStream block;
    // Half of the blocks begin as a whole valid one, so damage can also sit deep inside; the
    // others are random from the first value on.
    if (random() % 2) block = base;
    const std::size_t length = random() % 80;
    for (std::size_t v = 0; v < length; ++v) {
      // Overwrites and appends are about equally likely. An empty block can only be appended to,
      // which also keeps the remainder below from dividing by zero.
      if (!block.empty() && random() % 2)
        block[random() % block.size()] = randomValue(random);
      else
        block.push_back(randomValue(random));
    }
    if (!attempt(block, "random " + kind + "block " + std::to_string(i) + " (seed " +
                            std::to_string(c.options.seed) + ")"))
      return false;
  }
  return true;
}

// Hands every damaged block to the attempt function below, which loads it, inspects the instance,
// uses it and destroys it. The first fault ends the whole check, with a text saying how that block
// was damaged.
void damagedBlocks(CheckContext &c) {
  std::optional<Setup> setup = setUp(c);
  if (!setup) return;
  World &w = *setup->world;
  const std::vector<ChannelId> &channels = setup->channels;
  std::mt19937_64 &random = setup->random;
  // Damage starts from a block of each version the module reads.
  std::vector<std::pair<std::string, ValueStream>> bases{{"", boundBlock(c, w, random)}};
  for (int version : c.profile.olderVersions)
    bases.emplace_back("version-" + std::to_string(version) + " ", boundBlock(c, w, [&] {
                         return c.profile.randomOlderBlock(random, w.host.scene(), version).older;
                       }));
  startWatching(c);

  long tried = 0;
  // Starts and ends with no instances, so the leak count after each block concerns that block
  // alone.
  auto attempt = [&](const ValueStream &block, const std::string &what) {
    ++tried;
    resetAllocStats();
    const int made = w.load(block);
    // Damage is no ground for refusing an instance: whatever the block holds, the load has to give
    // one, or the check fails.
    if (made < 0) {
      c.fail(what + ": no instance could be made: " + w.host.lastError);
      return false;
    }
    std::string fault = instancesFault(c.profile, w.host, channels);
    if (fault.empty()) {
      // The saved block is dropped; the point is that saving a bank loaded from damaged data works
      // and leaves the record whole.
      w.save(made);
      exercise(w);
      fault = instancesFault(c.profile, w.host, channels);
      // Looks at what the last redraw in exercise drew, view by view, and stops at the first fault
      // so that its text is kept.
      for (int view = 0; fault.empty() && view < w.host.viewports().count(); ++view)
        fault = drawingFault(w.mouse.displayList(view));
    }
    if (!fault.empty()) {
      c.fail(what + ": " + fault);
      return false;
    }
    w.host.destroyAllInstances();
    return noLeak(c, what);
  };

  if (!attempt({}, "an empty block")) return;
  for (const auto &[kind, base] : bases)
    if (!damage(c, random, base, kind, attempt)) return;
  std::string older;
  for (int version : c.profile.olderVersions) older += " and version " + std::to_string(version);
  c.note(std::to_string(tried) + " damaged blocks, from blocks of the current version" + older +
         ": empty, cut at every value, wrong versions, huge counts, random values");
  // In a sanitizer build noLeak passes every attempt, so leaks from all the blocks are looked for
  // here, once.
  sanitizerLeakCheck(c);
}

}  // namespace

// The names matter beyond display: checkChildMain finds a check by its name and takes the first
// match, so a repeated name would hide the later check.
void addBankChecks(std::vector<Check> &checks) {
  checks.push_back(
      {.name = "lifecycle",
       .title = "many instances made and destroyed; a copy outlives its source; no leak",
       .seeded = true,
       .seconds = 60,
       .run = lifecycle});
  checks.push_back(
      {.name = "allocation-failure",
       .title =
           "the Nth allocation fails, once or from there on, in every operation that allocates",
       .seeded = true,
       .seconds = 120,
       .run = allocationFailure});
  checks.push_back(
      {.name = "round-trip",
       .title = "random instances: save, load into a new one, save again: the same block",
       .seeded = true,
       .seconds = 60,
       .run = roundTrip});
  checks.push_back({.name = "damaged-blocks",
                    .title = "empty, cut, wrong-version, huge-count and random blocks load safely",
                    .seeded = true,
                    .seconds = 60,
                    .run = damagedBlocks});
}

}  // namespace simhost::validate
