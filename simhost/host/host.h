// The reference host: owns a scene, the time, the logs, the service records
// that the module looks up, and the module's server instances.
//
// The service records are plain C tables whose functions reach the host
// through Host::active(): one host is active at a time (the last one made).
// The panel service is reached through it too. No entry lets an exception
// into the module (see boundary.h).
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/api.h"
#include "simhost/scene/scene.h"
#include "simhost/host/viewport.h"

namespace simhost {
class PanelService;
}

namespace simhost {

// The server name of the module's three servers, which the host activates and
// whose handler instances a scene file holds.
constexpr const char *MODULE_SERVER_NAME = "zorvo_Sliders";

struct Message {
  std::string kind;  // "info", "error" or "warning"
  std::string text, text2;
};

// The activation functions of the three servers of one module.
struct ServerSet {
  ActivateFunc handler = nullptr;
  ActivateFunc interface = nullptr;
  ActivateFunc gizmo = nullptr;
};

// One master-handler instance with its overlay table, which stays at its
// address for the instance's life (the module keeps pointers into it).
struct Instance {
  void *data = nullptr;
  OverlayFuncs overlay{};
  bool overlayActive = false;
};

// The host's own entries at the tail of every overlay table, set before
// the overlay activation runs; the module must leave them alone.
void hostOverlayEvent(void *instance, int code) noexcept;
const char *hostOverlayPanel(void *instance) noexcept;
int hostOverlayPick(void *instance, const ToolEvent *event, int pickType) noexcept;

class Host {
 public:
  Host();
  // Destroys the remaining instances, so the module must still be loaded.
  ~Host();
  Host(const Host &) = delete;
  Host &operator=(const Host &) = delete;

  // The host the C service tables talk to: the most recently made one that
  // still lives. active() throws std::logic_error when there is none.
  static Host &active();
  static Host *current() noexcept;
  // Where guarded entries record what they caught: the active host's faults
  // or its panel service's, or faultsWithoutHost() when no host is active.
  static std::vector<std::string> &activeFaults() noexcept;
  static std::vector<std::string> &activePanelFaults() noexcept;

  Scene &scene() { return *scene_; }
  // The viewports, also offered to the module as "LW Viewport Info 3".
  Viewports &viewports() { return viewports_; }
  const Viewports &viewports() const { return viewports_; }
  // Replaces the scene (a load); instances are kept.
  void resetScene();

  // ---- Services ---------------------------------------------------------------
  // The lookup function handed to activations.
  static GlobalFunc lookup();
  // Record of a service by exact name, none when unknown or made missing.
  void *service(std::string_view name) const;
  // The names of every service the host offers, missing ones included.
  std::vector<std::string> serviceNames() const;
  bool offers(std::string_view name) const;
  void setServiceMissing(std::string_view name, bool missing = true);
  void registerService(std::string name, void *record);
  // The panel service registered as "LWPanelServices".
  PanelService &panels();

  // ---- Time ---------------------------------------------------------------------
  double time() const;
  double fps() const;
  // The time of a frame at the scene's rate; none when it is not finite (a
  // tiny rate puts frame 1 beyond every time).
  std::optional<double> frameTime(int frame) const;
  // Why a frame without a finite time cannot be shown, for a message.
  std::string frameBeyondTime(int frame) const;
  // Throws std::invalid_argument unless framesPerSecond is above 0.
  void setFps(double framesPerSecond);
  void setSceneName(std::string name);
  // Sets the time and sends every instance the time event: code 2, or
  // MASTER_EVENT_TIME_SYNC (278) when the host re-syncs its time.
  void setTime(double seconds, int eventCode = MASTER_EVENT_TIME);

  // ---- Logs ---------------------------------------------------------------------
  std::vector<Message> messages;
  std::vector<std::string> commands;   // every command line run, known or not
  std::vector<EnvelopeId> graphEditor;  // envelopes the graph editor shows, in order
  // Exceptions caught at the entry points of the core services, the
  // viewports and the drawing accesses (the panel service keeps its own).
  std::vector<std::string> faults;
  // Runs a command line for the module, logged in commands: "GoToFrame N",
  // "GE_SetEnvID ID FLAG", their numbers whole and decimal; 0 for a line
  // the host cannot carry out.
  int runCommand(const char *line);
  // A command the user issues: the host carries it out when it knows it
  // (as runCommand, without logging it as the module's), then every
  // instance gets the command event (code 1) with the text. "Quit" is quit().
  // Returns why the host could not carry it out, or "" when it did.
  std::string issueCommand(const std::string &text);
  // What the host does on exit, before it destroys the instances: every
  // instance gets the command event "Quit". Only the first call sends it.
  void quit();
  bool hasQuit() const { return quit_; }

  // ---- Servers and instances ------------------------------------------------------
  // Activates the handler and interface servers (version 4); the first
  // non-zero status, or 0.
  int activateServers(const ServerSet &servers, int version = SERVER_API_VERSION);
  const MasterHandler &handler() const { return handler_; }
  const InterfaceHandler &interfaceHandler() const { return interface_; }

  // Creates an instance and its overlay; its index, or -1 with the error
  // text in lastError.
  int createInstance();
  void destroyInstance(int index);
  // Makes the instance at index anew in its place, as a load does: the old
  // one's overlay let go and its data destroyed, then new data made and its
  // overlay activated. False, with the error text in lastError and the
  // instance gone from the list, when no new one can be made.
  bool remakeInstance(int index);
  // A new instance copied from index; its index or -1.
  int copyInstance(int index);
  std::size_t instanceCount() const { return instances_.size(); }
  Instance &instance(int index) { return *instances_.at(index); }
  void *instanceData(int index) { return instances_.at(index)->data; }
  // Lets go of every overlay and destroys every instance, last first.
  void destroyAllInstances();
  // Runs the interface's options panel for an instance; its error text or none.
  const char *openOptions(int index);
  // Sends every instance a master event.
  void sendEvent(int code, const void *data = nullptr);
  // Tells every instance about changed item identifiers; pairs end with (none, none).
  void changeItemIds(const std::vector<std::pair<ItemId, ItemId>> &pairs);
  // Deletes an item from the scene as the user does (Scene::deleteItem: an
  // object takes its bones along, their channels tell their subscribers)
  // and tells every instance of the renumbered items, each deleted one
  // mapped to none. False when there is no such item.
  bool deleteItem(ItemId item);
  // The instance's one-line description (the handler's describe), or "".
  std::string describeInstance(int index);
  std::string lastError;

 private:
  void installCoreServices();
  void activateOverlay(Instance &instance, void *data);
  void releaseInstance(Instance &gone);
  std::string carryOut(const std::string &line);

  std::unique_ptr<Scene> scene_;
  Viewports viewports_;
  std::map<std::string, void *, std::less<>> services_;
  std::vector<std::string> missing_;
  ServerSet servers_;
  int version_ = SERVER_API_VERSION;
  MasterHandler handler_{};
  InstanceFuncs instanceFuncs_{};
  ItemFuncs itemFuncs_{};
  InterfaceHandler interface_{};
  std::vector<std::unique_ptr<Instance>> instances_;
  struct CoreRecords;
  std::unique_ptr<CoreRecords> records_;
  std::unique_ptr<PanelService> panels_;
  bool quit_ = false;
};

}  // namespace simhost
