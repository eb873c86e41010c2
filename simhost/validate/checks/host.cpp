// Loading, the version gate and missing services: what a host sees of a
// module before any instance exists.
#include <algorithm>
#include <cstring>
#include <random>
#include <sstream>

#include "simhost/host/allocwatch.h"
#include "simhost/host/loader.h"
#include "simhost/validate/checks/all.h"
#include "simhost/validate/checks/recordedlookups.h"
#include "simhost/validate/platform/exports.h"
#include "simhost/validate/world.h"

namespace simhost::validate {

namespace {

// A null pointer becomes the bare word none, so a failure message can tell a missing string from
// an empty one, which shows as two quotation marks.
std::string quoted(const char *text) { return text ? "\"" + std::string(text) + "\"" : "none"; }

// Eight padded digits with the 0x prefix and the terminator take 11 bytes, so the 16-byte buffer
// holds any 32-bit value. For example, 255 gives 0x000000FF.
std::string hex(uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", value);
  return text;
}

// ---- Loading ---------------------------------------------------------------------

#ifdef _WIN32
constexpr const char *OPENS_RESOLVED = "opens with every import resolved (LoadLibrary)";
#else
// With RTLD_NOW an undefined function makes the open itself fail, not the first call to it. The
// string is only the note that loading writes after a successful open; it does not choose the
// mode.
constexpr const char *OPENS_RESOLVED = "opens with every symbol resolved at once (RTLD_NOW)";
#endif

// Reads the symbol list by module path, before loading opens the library. Indicator symbols are
// dropped before the count, so an instrumented build is held to the same single export as a plain
// one.
void checkExports(CheckContext &c) {
  auto symbols = exportedSymbols(c.options.module);
  if (!symbols) return c.fail("cannot read the exported symbols of " + c.options.module);
  // AddressSanitizer adds an indicator symbol beside each global it guards.
  std::erase_if(*symbols, [](const std::string &name) { return name.rfind("__odr_asan", 0) == 0; });
  // The size is tested first, so front is not reached on an empty list.
  if (symbols->size() != 1 || symbols->front() != c.profile.exportedSymbol) {
    std::string found;
    for (const std::string &name : *symbols) found += (found.empty() ? "" : ", ") + name;
    return c.fail(std::string("expected exactly one exported symbol, ") + c.profile.exportedSymbol +
                  "; found " + std::to_string(symbols->size()) + ": " + found);
  }
  c.note("exports exactly " + std::string(c.profile.exportedSymbol));
}

// Walks the table with one pointer that moves in step with the expected classes, so their order
// matters as well as their presence. All three records must carry the same server name.
void checkServerTable(CheckContext &c, const ModuleDescriptor &d) {
  const Profile &p = c.profile;
  const char *classes[] = {p.handlerClass, p.interfaceClass, p.gizmoClass};
  const ServerRecord *server = d.servers;
  if (!server) return c.fail("the descriptor has no server table");
  // A table that ends early is caught at its zero record, because a null class name fails there
  // and returns before the pointer steps past the end. After three good records the pointer rests
  // on the fourth, which the test after the loop needs.
  for (int i = 0; i < 3; ++i, ++server) {
    const std::string place = "server record " + std::to_string(i + 1);
    if (!server->className || std::strcmp(server->className, classes[i]) != 0)
      return c.fail(place + ": expected class \"" + classes[i] + "\", found " +
                    quoted(server->className));
    if (!server->name || std::strcmp(server->name, p.serverName) != 0)
      return c.fail(place + ": expected name \"" + p.serverName + "\", found " +
                    quoted(server->name));
    if (!server->activate) return c.fail(place + ": no activation function");
    if (server->tagInfo) return c.fail(place + ": expected no tag information");
  }
  // Each field is tested, so a fourth server fails here even if only part of its record is filled
  // in.
  if (server->className || server->name || server->activate || server->tagInfo)
    return c.fail("the server table does not end with an all-zero record after three servers");
  c.note("server table: " + std::string(p.handlerClass) + ", " + p.interfaceClass + ", " +
         p.gizmoClass + " named \"" + p.serverName + "\", ended by a zero record");
}

// Goes from the outside inwards: symbols, opening, descriptor words, server table, and only then a
// call into the module. The helpers report through the context and return nothing, hence the test
// of c.failed() after each.
void loading(CheckContext &c) {
  const Profile &p = c.profile;
  checkExports(c);
  if (c.failed()) return;
  std::string error;
  void *handle = openLibrary(c.options.module, error);
  if (!handle) return c.fail("the module does not open with every symbol resolved: " + error);
  c.note(OPENS_RESOLVED);
  // The descriptor lies inside the loaded library, so this pointer and the functions it names are
  // good only until closeLibrary.
  const auto *d = static_cast<const ModuleDescriptor *>(findSymbol(handle, p.exportedSymbol));
  if (!d) return c.fail(std::string("no ") + p.exportedSymbol);
  if (d->sync != p.sync)
    return c.fail("synchronisation word: expected " + hex(p.sync) + ", found " + hex(d->sync));
  if (d->version != p.moduleVersion)
    return c.fail("module format version: expected " + std::to_string(p.moduleVersion) +
                  ", found " + std::to_string(d->version));
  if (d->machine != p.machine)
    return c.fail("machine word: expected " + hex(p.machine) + ", found " + hex(d->machine));
  if (!d->startup) return c.fail("no startup function");
  if (!d->shutdown) return c.fail("no shutdown function");
  c.note("descriptor words " + hex(d->sync) + ", " + std::to_string(d->version) + ", " +
         hex(d->machine));
  checkServerTable(c, *d);
  if (c.failed()) return;
  // The value startup returns is compared as an integer, not followed as a pointer, and is then
  // handed back unchanged to shutdown. Both functions were tested for null above.
  void *started = d->startup();
  if (reinterpret_cast<intptr_t>(started) != p.startupValue)
    return c.fail("startup: expected " + std::to_string(p.startupValue) + ", found " +
                  std::to_string(reinterpret_cast<intptr_t>(started)));
  d->shutdown(started);
  c.note("startup gives " + std::to_string(p.startupValue) + "; shutdown runs");
  // Closing comes last because shutdown is code in the library and d points into it.
  closeLibrary(handle);
}

// ---- Records that must stay untouched ---------------------------------------------

// The host's records for one activation, filled with a pattern beforehand.
struct HandlerRecords {
  InstanceFuncs inst;
  ItemFuncs item;
  MasterHandler handler;
  // The fill covers the whole object, padding included, so two snapshots differ only where
  // something wrote in between. The two pointers are set after the fill, as it would overwrite
  // them, and let the module reach inst and item. They point into this same object, so a copied
  // HandlerRecords would still lead to the first one's members; keep it in place and copy its
  // bytes instead.
  HandlerRecords() {
    std::memset(static_cast<void *>(this), 0x5A, sizeof *this);
    handler.inst = &inst;
    handler.item = &item;
  }
};

// The panel counterpart of HandlerRecords, with no inner pointers to set. Its member is also
// called handler, which lets tryMissing use either type as its template argument.
struct InterfaceRecords {
  InterfaceHandler handler;
  InterfaceRecords() { std::memset(static_cast<void *>(this), 0x5A, sizeof *this); }
};

// A record's bytes, to compare before and after an activation.
template <typename Records>
std::vector<unsigned char> bytesOf(const Records &records) {
  // The comparison is shallow: pointers count as addresses only. The inst and item tables are
  // still covered, because they are stored in HandlerRecords itself beside the handler that points
  // to them.
  const auto *bytes = reinterpret_cast<const unsigned char *>(&records);
  return {bytes, bytes + sizeof records};
}

std::string names(const std::vector<std::string> &list) {
  std::string text;
  for (const std::string &name : list) text += (text.empty() ? "\"" : ", \"") + name + "\"";
  return text.empty() ? "none" : text;
}

// ---- Version gate ------------------------------------------------------------------

void checkAccepted(CheckContext &c, World &w) {
  const Profile &p = c.profile;
  HandlerRecords records;
  if (const int status =
          w.servers.handler(p.apiVersion, recordingLookup(), &records.handler, nullptr);
      status != AFUNC_OK)
    return c.fail("handler activation with version " + std::to_string(p.apiVersion) +
                  ": expected 0, found " + std::to_string(status));
  const InstanceFuncs &inst = records.inst;
  if (!inst.create || !inst.destroy || !inst.copy || !inst.load || !inst.save || !inst.describe ||
      !records.item.changeID || !records.item.useItems || !records.handler.event ||
      !records.handler.flags)
    return c.fail(
        "the handler activation left an instance, item, event or flags operation unfilled");
  if (records.handler.type != p.handlerType)
    return c.fail("handler type: expected " + std::to_string(p.handlerType) + ", found " +
                  std::to_string(records.handler.type));
  // The instance below comes from the world's host, while flags and useItems are called through
  // this function's own records, so two activations of the same module take part.
  if (w.activate() != AFUNC_OK) return c.fail("the host's own activation failed");
  const int made = w.host.createInstance();
  if (made < 0) return c.fail("no instance could be made: " + w.host.lastError);
  void *instance = w.host.instanceData(made);
  if (const unsigned flags = records.handler.flags(instance); flags != p.handlerFlags)
    return c.fail("handler flags: expected " + std::to_string(p.handlerFlags) + ", found " +
                  std::to_string(flags));
  if (!p.declaresItems && records.item.useItems(instance))
    return c.fail("items used: expected none, the module declares no item dependencies");

  // The overlay fills its leading entries and leaves the host's tail alone.
  OverlayFuncs table;
  // The pattern shows which entries the module wrote: tail keeps a copy from before the
  // activation, and an entry counts as filled when it differs from that copy.
  std::memset(static_cast<void *>(&table), 0x5A, sizeof table);
  OverlayFuncs tail = table;
  OverlayHandler local{instance, &table};
  // Without an overlay server nothing is called and the status is taken as 0. The table then keeps
  // its pattern, so the loop below reports entry 1 unless the profile expects no overlay entries
  // at all.
  if (const int status =
          w.servers.gizmo ? w.servers.gizmo(p.apiVersion, recordingLookup(), &local, nullptr) : 0;
      status != AFUNC_OK)
    return c.fail("overlay activation: expected 0, found " + std::to_string(status));
  auto **entries = reinterpret_cast<void **>(&table);
  auto **hostEntries = reinterpret_cast<void **>(&tail);
  const int total = static_cast<int>(sizeof table / sizeof(void *));
  // With overlayEntries at 5, indexes 0 to 4 must have changed and those from 5 on must not.
  // Messages count from 1, so index 5 is reported as entry 6.
  for (int i = 0; i < total; ++i) {
    const bool filled = entries[i] != hostEntries[i];
    if (i < p.overlayEntries && !filled)
      return c.fail("overlay table entry " + std::to_string(i + 1) + " left unfilled");
    if (i >= p.overlayEntries && filled)
      return c.fail("overlay table entry " + std::to_string(i + 1) +
                    " is the host's, but the module changed it");
  }
  c.note("version " + std::to_string(p.apiVersion) + ": every table filled, type " +
         std::to_string(p.handlerType) + ", flags " + std::to_string(p.handlerFlags) +
         ", no items used, overlay entries 1-" + std::to_string(p.overlayEntries));
}

// The refusals come first and the accepted version last, in the same World, so the check also
// shows that refused activations do not stop a later good one.
void versionGate(CheckContext &c) {
  World w(c.options.module, c.profile.serverName);
  for (int version : c.profile.refusedVersions) {
    lookupsMade().clear();
    // Fresh records for each version, with the snapshot taken after construction and before the
    // call, so a change belongs to this one activation.
    HandlerRecords handler;
    const auto handlerBefore = bytesOf(handler);
    const std::string place = "handler activation with version " + std::to_string(version);
    CheckContext::doing("activating the handler with version " + std::to_string(version));
    const int status = w.servers.handler(version, recordingLookup(), &handler.handler, nullptr);
    if (status != AFUNC_BADVERSION)
      return c.fail(place + ": expected 1, found " + std::to_string(status));
    if (bytesOf(handler) != handlerBefore)
      return c.fail(place + ": returned 1 but changed the host's records");
    if (!lookupsMade().empty())
      return c.fail(place + ": returned 1 after looking up " + names(lookupsMade()));
    if (!w.servers.interface) continue;
    InterfaceRecords panel;
    const auto panelBefore = bytesOf(panel);
    CheckContext::doing("activating the interface with version " + std::to_string(version));
    const int interfaceStatus =
        w.servers.interface(version, recordingLookup(), &panel.handler, nullptr);
    const std::string where = "interface activation with version " + std::to_string(version);
    if (interfaceStatus != AFUNC_BADVERSION)
      return c.fail(where + ": expected 1, found " + std::to_string(interfaceStatus));
    if (bytesOf(panel) != panelBefore)
      return c.fail(where + ": returned 1 but changed the host's record");
    // The log is not cleared between the two servers. It need not be: the handler's own test has
    // just shown it empty, so an entry found here was made by the interface activation.
    if (!lookupsMade().empty())
      return c.fail(where + ": returned 1 after looking up " + names(lookupsMade()));
  }
  std::string versions;
  for (int v : c.profile.refusedVersions)
    versions += (versions.empty() ? "" : ", ") + std::to_string(v);
  c.note("versions " + versions + ": status 1, records byte for byte untouched, no lookups");
  CheckContext::doing("activating every server with version " +
                      std::to_string(c.profile.apiVersion));
  checkAccepted(c, w);
}

// ---- Missing services ----------------------------------------------------------------

struct Expectation {
  int status = AFUNC_OK;
  std::string lastLookup;  // empty: every service is looked up
  bool message = false;
};

// Follows the order of services, not of missing. With services A, B, C and missing C, B the answer
// is B, with B's own message setting. When nothing listed is missing, the default applies and the
// activation must succeed.
Expectation expected(const std::vector<ServiceExpectation> &services,
                     const std::vector<std::string> &missing) {
  for (const ServiceExpectation &s : services)
    if (std::find(missing.begin(), missing.end(), s.name) != missing.end())
      return {AFUNC_BADGLOBAL, s.name, s.message};
  return {};
}

// One activation with some services missing; empty when it behaved.
template <typename Records>
std::string tryMissing(CheckContext &c, World &w, ActivateFunc activate, const char *what,
                       const std::vector<ServiceExpectation> &services,
                       const std::vector<std::string> &missing) {
  // Every service of this server is restored before the new set is removed, so the previous
  // attempt leaves none of them missing. Reversing the two loops would bring back the very
  // services under test.
  for (const ServiceExpectation &s : services) w.host.setServiceMissing(s.name, false);
  for (const std::string &name : missing) w.host.setServiceMissing(name);
  w.host.messages.clear();
  lookupsMade().clear();
  Records records;
  const auto before = bytesOf(records);
  const int status = activate(c.profile.apiVersion, recordingLookup(), &records.handler, nullptr);
  const Expectation want = expected(services, missing);
  const std::string place = std::string(what) + " with " + names(missing) + " missing";
  if (status != want.status)
    return place + ": expected status " + std::to_string(want.status) + ", found " +
           std::to_string(status);
  // A successful activation is meant to fill the records, so the comparisons below apply to
  // refusals only.
  if (want.status == AFUNC_OK) return {};
  if (bytesOf(records) != before)
    return place + ": returned " + std::to_string(status) + " but filled the host's records";
  // Only the last lookup is compared, which is enough to show that the module went no further than
  // the first missing service. The empty test must come first, since back needs an element.
  if (lookupsMade().empty() || lookupsMade().back() != want.lastLookup)
    return place + ": expected the lookups to stop at \"" + want.lastLookup + "\", found " +
           names(lookupsMade());
  const auto &messages = w.host.messages;
  if (want.message) {
    if (messages.size() != 1 || messages[0].kind != "error" ||
        messages[0].text != c.profile.missingServiceText || messages[0].text2 != want.lastLookup)
      return place + ": expected one error \"" + c.profile.missingServiceText + " | " +
             want.lastLookup + "\", found " + std::to_string(messages.size()) + " messages" +
             (messages.empty()
                  ? ""
                  : ", the first \"" + messages[0].text + " | " + messages[0].text2 + "\"");
  } else if (!messages.empty()) {
    return place + ": expected silence, found the message \"" + messages[0].text + " | " +
           messages[0].text2 + "\"";
  }
  return {};
}

void missingServices(CheckContext &c) {
  World w(c.options.module, c.profile.serverName);
  const Profile &p = c.profile;
  // Seeded from the options, so the same seed draws the same subsets again; a failure in the
  // random part therefore quotes it.
  std::mt19937_64 random(c.options.seed);
  struct Server {
    ActivateFunc activate;
    const char *what;
    const std::vector<ServiceExpectation> &services;
    bool interface;
  };
  const Server servers[] = {
      {w.servers.handler, "handler activation", p.handlerServices, false},
      {w.servers.interface, "interface activation", p.interfaceServices, true}};
  long cases = 0;
  for (const Server &server : servers) {
    if (!server.activate) continue;
    // The record type is a template argument while the server is picked at run time, so the
    // interface flag chooses between the two instantiations.
    auto attempt = [&](const std::vector<std::string> &missing) {
      ++cases;
      return server.interface ? tryMissing<InterfaceRecords>(c, w, server.activate, server.what,
                                                             server.services, missing)
                              : tryMissing<HandlerRecords>(c, w, server.activate, server.what,
                                                           server.services, missing);
    };
    // The single cases come first and use no random numbers, so a failure here names one service
    // and needs no seed.
    for (const ServiceExpectation &s : server.services)
      if (std::string fault = attempt({s.name}); !fault.empty()) return c.fail(fault);
    for (long i = 0; i < c.scaled(40); ++i) {
      std::vector<std::string> missing;
      // Each service is dropped with a chance of one in three, so six services lose two on
      // average. The subset can be empty, and that attempt then expects success.
      for (const ServiceExpectation &s : server.services)
        if (random() % 3 == 0) missing.emplace_back(s.name);
      if (std::string fault = attempt(missing); !fault.empty())
        return c.fail(fault + " (seed " + std::to_string(c.options.seed) + ")");
    }
  }
  // With five handler services, three interface services and 40 rounds for each server, the count
  // is 5 + 40 + 3 + 40 = 88.
  c.note(std::to_string(cases) +
         " activations with services missing: each in turn, then random subsets");
}

}  // namespace

void addHostChecks(std::vector<Check> &checks) {
  checks.push_back(
      {.name = "loading",
       .title = "opens, exports one descriptor, right words and servers, startup and shutdown",
       .seeded = false,
       .seconds = 30,
       .run = loading});
  checks.push_back(
      {.name = "version-gate",
       .title = "refuses other interface versions and leaves the host's records untouched",
       .seeded = false,
       .seconds = 30,
       .run = versionGate});
  // The only one of the three marked as seeded, because it alone draws random numbers.
  checks.push_back(
      {.name = "missing-services",
       .title = "a missing service: status, message or silence, records untouched, lookups stop",
       .seeded = true,
       .seconds = 60,
       .run = missingServices});
}

}  // namespace simhost::validate
