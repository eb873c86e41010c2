// The module as the host sees it: the built file's descriptor and symbols,
// and the activations of its three servers.
#include "host/module.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#endif

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bank/bank.h"
#include "bank/binding.h"
#include "bank/persist.h"
#include "overlay/draw.h"
#include "overlay/interact.h"
#include "panel/build.h"
#include "simhost/host/host.h"
#include "simhost/host/loader.h"

namespace simhost {
namespace {

// ---- The built file -------------------------------------------------------------

TEST(ModuleFile, DescriptorListsTheThreeServers) {
  auto module = LoadedModule::load(ZORVO_MODULE_PATH);
  const ModuleDescriptor &descriptor = module->descriptor();
  EXPECT_EQ(descriptor.sync, 0x04121994u);
  EXPECT_EQ(descriptor.version, 3u);
  EXPECT_EQ(descriptor.machine, 0x300u);
  // The startup value is the integer 4 in pointer form. It is only compared here, never
  // dereferenced.
  EXPECT_EQ(descriptor.startup(), reinterpret_cast<void *>(uintptr_t{4}));
  ASSERT_NE(descriptor.shutdown, nullptr);

  const char *classes[] = {"MasterHandler", "MasterInterface", "MasterGizmo"};
  for (int i = 0; i < 3; ++i) {
    const ServerRecord &server = descriptor.servers[i];
    EXPECT_STREQ(server.className, classes[i]);
    EXPECT_STREQ(server.name, "zorvo_Sliders");
    EXPECT_NE(server.activate, nullptr);
    EXPECT_EQ(server.tagInfo, nullptr);
  }
  // An all-null record ends the server array, so a fourth server would have to go before it and
  // the loop's count would have to grow.
  const ServerRecord &end = descriptor.servers[3];
  EXPECT_TRUE(!end.className && !end.name && !end.activate && !end.tagInfo);
}

#ifdef _WIN32
// The names in the export directory of the DLL, as the Windows loader sees it.
std::vector<std::string> exportedSymbols(const std::string &path) {
  std::vector<std::string> names;
  HMODULE module = LoadLibraryA(path.c_str());
  if (!module) return names;
  // A module handle from LoadLibrary is the address the DLL is mapped at. The offsets in its
  // headers are relative to that address, which is why each one below is added to base.
  const auto *base = reinterpret_cast<const unsigned char *>(module);
  const auto *dos = reinterpret_cast<const IMAGE_DOS_HEADER *>(base);
  const auto *headers = reinterpret_cast<const IMAGE_NT_HEADERS *>(base + dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY &directory =
      headers->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
  // A zero address means the DLL has no export directory. The list then stays empty, and the
  // comparison in the test fails instead of reading the headers as a directory.
  if (directory.VirtualAddress) {
    const auto *exports =
        reinterpret_cast<const IMAGE_EXPORT_DIRECTORY *>(base + directory.VirtualAddress);
    // AddressOfNames leads to an array of 32-bit offsets, each leading to a null-terminated name.
    // Functions exported by ordinal alone have no entry here and would not be noticed.
    const auto *nameTable = reinterpret_cast<const DWORD *>(base + exports->AddressOfNames);
    for (DWORD i = 0; i < exports->NumberOfNames; ++i)
      names.emplace_back(reinterpret_cast<const char *>(base + nameTable[i]));
  }
  // The names were copied into std::string above, because the mapped bytes they came from may be
  // gone after this call.
  FreeLibrary(module);
  return names;
}
#else
// The dynamic symbols the shared object defines.
std::vector<std::string> exportedSymbols(const std::string &path) {
  // The unique_ptr closes the pipe with pclose on every return, and skips that call when popen
  // gave null.
  std::unique_ptr<FILE, int (*)(FILE *)> pipe(popen(("nm -D --defined-only " + path).c_str(), "r"),
                                              pclose);
  std::vector<std::string> names;
  if (!pipe) return names;
  char line[512];
  while (std::fgets(line, sizeof line, pipe.get())) {
    // nm prints the name last on a line, after the address and the type letter, so the last field
    // is kept: "0000000000004020 D _mod_descrip" gives "_mod_descrip".
    std::istringstream fields(line);
    std::string field, last;
    while (fields >> field) last = field;
    if (!last.empty()) names.push_back(last);
  }
  return names;
}
#endif

TEST(ModuleFile, ExportsOnlyTheDescriptor) {
  // The whole list is compared, so one extra symbol fails the test. So does a file that could not
  // be read, since exportedSymbols then returns an empty list.
  EXPECT_EQ(exportedSymbols(ZORVO_MODULE_PATH), std::vector<std::string>{"_mod_descrip"});
}

TEST(ModuleFile, ActivatesThroughTheHost) {
  // The module is declared before the host and is therefore destroyed after it, so the host's
  // records never outlive this reference to the module whose functions they point to.
  auto module = LoadedModule::load(ZORVO_MODULE_PATH);
  Host host;
  ViewportInfo viewports{};
  host.registerService(SERVICE_VIEWPORTS, &viewports);
  ASSERT_EQ(host.activateServers(module->servers("zorvo_Sliders")), AFUNC_OK);
  EXPECT_EQ(host.handler().type, MASTER_TYPE_SCENE);
  ASSERT_NE(host.handler().flags, nullptr);
  EXPECT_EQ(host.handler().flags(nullptr), 2u);
  EXPECT_EQ(host.interfaceHandler().command, nullptr);
  EXPECT_TRUE(host.messages.empty());
}

// ---- Activations, through the module's own functions --------------------------------

// Sentinels in every entry of the host's records, to see what was written.
template <typename Record>
Record filledWith(unsigned char byte) {
  // The fill covers every byte, padding included, so that sameBytes can compare whole records.
  // Record must be a plain type that may be written with memset.
  Record record;
  std::memset(&record, byte, sizeof record);
  return record;
}

template <typename Record>
bool sameBytes(const Record &a, const Record &b) {
  // memcmp sees padding as well as fields, so both records should start from the same fill; two
  // records with equal fields could otherwise differ.
  return std::memcmp(&a, &b, sizeof a) == 0;
}

class Activation : public testing::Test {
 protected:
  void SetUp() override {
    host.registerService(SERVICE_VIEWPORTS, &viewports);
    // Activation writes through these two pointers, so they must lead to real tables; left at the
    // 0xA5 fill they would point nowhere useful.
    handler.inst = &inst;
    handler.item = &item;
  }
  // The handler record and its tables are as the host filled them.
  bool handlerUntouched() {
    // The expected record repeats what SetUp did: the fill, then the two table pointers. A change
    // to the handler in SetUp must be made here too, or every refusal test fails.
    MasterHandler expected = filledWith<MasterHandler>(0xA5);
    expected.inst = &inst;
    expected.item = &item;
    return sameBytes(handler, expected) && sameBytes(inst, filledWith<InstanceFuncs>(0xA5)) &&
           sameBytes(item, filledWith<ItemFuncs>(0xA5));
  }

  Host host;
  ViewportInfo viewports{};
  InstanceFuncs inst = filledWith<InstanceFuncs>(0xA5);
  ItemFuncs item = filledWith<ItemFuncs>(0xA5);
  MasterHandler handler = filledWith<MasterHandler>(0xA5);
};

TEST_F(Activation, HandlerFillsTheHostsRecord) {
  ASSERT_EQ(sliders::activateHandler(4, Host::lookup(), &handler, nullptr), AFUNC_OK);
  EXPECT_EQ(handler.type, MASTER_TYPE_SCENE);
  // The host's table pointers must survive: the module fills the tables it is given and does not
  // put its own in their place.
  EXPECT_EQ(handler.inst, &inst);
  EXPECT_EQ(handler.item, &item);
  EXPECT_EQ(inst.create, sliders::createBank);
  EXPECT_EQ(inst.destroy, sliders::destroyBank);
  EXPECT_EQ(inst.copy, sliders::copyBank);
  EXPECT_EQ(inst.load, sliders::loadBank);
  EXPECT_EQ(inst.save, sliders::saveBank);
  EXPECT_EQ(inst.describe, sliders::describeBank);
  EXPECT_EQ(item.useItems, sliders::bankUseItems);
  EXPECT_EQ(item.changeID, sliders::changeItemIds);
  EXPECT_EQ(handler.event, sliders::masterEvent);
  EXPECT_EQ(handler.flags, sliders::bankFlags);
  EXPECT_TRUE(sameBytes(inst.priv, filledWith<void *>(0xA5))) << "the host's private pointer stays";
  EXPECT_TRUE(host.messages.empty());
}

TEST_F(Activation, HandlerRefusesOtherVersionsAndChangesNothing) {
  // The versions on either side of the accepted 4, so a check for "at least" or "at most" 4 would
  // fail one of them.
  for (int version : {3, 5}) {
    EXPECT_EQ(sliders::activateHandler(version, Host::lookup(), &handler, nullptr),
              AFUNC_BADVERSION);
    EXPECT_TRUE(handlerUntouched()) << version;
  }
  EXPECT_TRUE(host.messages.empty());
}

struct MissingCase {
  const char *service;
  bool shown;  // "Can't get global" is shown with the service's name
};

void PrintTo(const MissingCase &c, std::ostream *out) { *out << c.service; }

// Activation already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class MissingService : public Activation, public testing::WithParamInterface<MissingCase> {};

TEST_P(MissingService, FailsTheHandlerWithOrWithoutAMessage) {
  host.setServiceMissing(GetParam().service);
  EXPECT_EQ(sliders::activateHandler(4, Host::lookup(), &handler, nullptr), AFUNC_BADGLOBAL);
  // This holds whichever service is missing, so the module must finish all its look-ups before it
  // writes the first entry of the host's record.
  EXPECT_TRUE(handlerUntouched());
  if (GetParam().shown) {
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].kind, "error");
    EXPECT_EQ(host.messages[0].text, "Can't get global");
    EXPECT_EQ(host.messages[0].text2, GetParam().service);
  } else {
    EXPECT_TRUE(host.messages.empty());
  }
}

// Each case takes away one service and leaves the others, so every one of the ten is shown to be
// required. Six failures name the service in a message and four are silent; a new required service
// needs a row here with the right flag.
INSTANTIATE_TEST_SUITE_P(
    Services, MissingService,
    testing::Values(MissingCase{"Info Messages 2", false}, MissingCase{"LW Time Info", false},
                    MissingCase{"LW Item Info 4", false}, MissingCase{"Instance Update", true},
                    MissingCase{"Channel Info 2", true}, MissingCase{"Animation Envelopes", false},
                    MissingCase{"LW Interface Info 5", true},
                    MissingCase{"LW Viewport Info 3", true}, MissingCase{"LWPanelServices", true},
                    MissingCase{"LW Scene Info 5", true}));

TEST_F(Activation, EachHandlerActivationTakesTheServicesAfresh) {
  // A complete activation comes first, because the bank below is created and used through the
  // services it took.
  ASSERT_EQ(sliders::activateHandler(4, Host::lookup(), &handler, nullptr), AFUNC_OK);
  const char *error = nullptr;
  void *bank = sliders::createBank(nullptr, nullptr, &error);
  ASSERT_TRUE(bank);

  TimeInfo later{7.5, 180};  // a new record, taken before the missing service stops the lookups
  host.registerService(SERVICE_TIME, &later);
  host.setServiceMissing(SERVICE_SCENE);
  EXPECT_EQ(sliders::activateHandler(4, Host::lookup(), &handler, nullptr), AFUNC_BADGLOBAL);
  // The bank is sent a time event although the second activation failed. Its evalTime becomes 7.5,
  // which shows that a failed activation still replaces the services it found before it stopped.
  const MasterAccess timeChange{MASTER_EVENT_TIME, nullptr};
  sliders::masterEvent(bank, &timeChange);
  EXPECT_EQ(static_cast<sliders::SliderBank *>(bank)->evalTime, 7.5);
  // The bank was made by calling createBank directly, not through the host, so the test has to
  // destroy it itself.
  sliders::destroyBank(bank);
}

TEST_F(Activation, InterfaceNeedsVersion4AndThePanelServices) {
  // One record serves all three calls. The two refusals must leave it as filled, so the final call
  // still starts from sentinels.
  InterfaceHandler panel = filledWith<InterfaceHandler>(0xA5);
  EXPECT_EQ(sliders::activateInterface(3, Host::lookup(), &panel, nullptr), AFUNC_BADVERSION);
  EXPECT_TRUE(sameBytes(panel, filledWith<InterfaceHandler>(0xA5)));

  host.setServiceMissing(SERVICE_PANELS);
  EXPECT_EQ(sliders::activateInterface(4, Host::lookup(), &panel, nullptr), AFUNC_BADGLOBAL);
  EXPECT_TRUE(sameBytes(panel, filledWith<InterfaceHandler>(0xA5)));
  EXPECT_TRUE(host.messages.empty());

  // The false argument brings the service back, so the next call differs from the refused one only
  // in that.
  host.setServiceMissing(SERVICE_PANELS, false);
  EXPECT_EQ(sliders::activateInterface(4, Host::lookup(), &panel, nullptr), AFUNC_OK);
  // Null here is a value the activation wrote: before the call the entry held 0xA5 bytes. The same
  // goes for command below.
  EXPECT_EQ(panel.panel, nullptr);
  EXPECT_EQ(panel.options, sliders::runBankPanel);
  EXPECT_EQ(panel.command, nullptr);
}

TEST_F(Activation, GizmoTakesAnyVersionFillsElevenEntriesAndLeavesTheHosts) {
  for (int version : {0, 3, 4, 5}) {
    // The table starts zeroed except for the host's three functions, so the eleven entries checked
    // below can only come from the activation, and the three must come through unchanged.
    OverlayFuncs funcs{};
    funcs.event = hostOverlayEvent;
    funcs.panel = hostOverlayPanel;
    funcs.pick = hostOverlayPick;
    // Only the address of this int matters; it lets the test see that the activation keeps the
    // instance pointer it was given.
    int bank = 0;
    OverlayHandler overlay{&bank, &funcs};
    EXPECT_EQ(sliders::activateGizmo(version, Host::lookup(), &overlay, nullptr), AFUNC_OK);
    EXPECT_EQ(overlay.instance, &bank);
    EXPECT_EQ(overlay.funcs, &funcs);
    EXPECT_EQ(funcs.done, sliders::done);
    EXPECT_EQ(funcs.draw, sliders::draw);
    EXPECT_EQ(funcs.help, sliders::help);
    EXPECT_EQ(funcs.dirty, sliders::dirty);
    EXPECT_EQ(funcs.count, sliders::count);
    EXPECT_EQ(funcs.handle, sliders::handle);
    EXPECT_EQ(funcs.start, sliders::start);
    EXPECT_EQ(funcs.adjust, sliders::adjust);
    EXPECT_EQ(funcs.down, sliders::down);
    EXPECT_EQ(funcs.move, sliders::move);
    EXPECT_EQ(funcs.up, sliders::up);
    EXPECT_EQ(funcs.event, hostOverlayEvent);
    EXPECT_EQ(funcs.panel, hostOverlayPanel);
    EXPECT_EQ(funcs.pick, hostOverlayPick);
  }
}

TEST(ModuleFunctions, BanksDeclareNoItemsAndFlags2) {
  int bank = 0;
  // The answers must not depend on the instance: null and a pointer to a plain int, which is no
  // bank at all, have to give the same results.
  for (void *instance : {static_cast<void *>(nullptr), static_cast<void *>(&bank)}) {
    EXPECT_EQ(sliders::bankUseItems(instance), nullptr);
    EXPECT_EQ(sliders::bankFlags(instance), 2u);
  }
  EXPECT_EQ(sliders::moduleStartup(), reinterpret_cast<void *>(uintptr_t{4}));
}

}  // namespace
}  // namespace simhost
