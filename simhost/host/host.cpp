/*
 * Simulates a host program around a module's servers. Calls from the module arrive through C
 * tables of guarded plain functions, which find the active host through a file-level pointer and
 * forward to its scene, envelopes, command line or message log. Calls to the module go through the
 * tables its servers fill in during activateServers, so that step comes before creating instances
 * or opening options. The service records are handed out by address, so the setters write new
 * values into them instead of replacing them.
 */
#include "simhost/host/host.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "simhost/host/boundary.h"
#include "simhost/host/panels.h"
#include "simhost/host/usertext.h"

namespace simhost {

namespace {

// Hosts in the order they were made; the last one is active.
std::vector<Host *> &liveHosts() {
  // Built on first use, so the list exists even for a Host constructed during static
  // initialization.
  static std::vector<Host *> hosts;
  return hosts;
}

// The last of liveHosts, kept apart because every call through the C
// tables asks for it.
Host *activeHost = nullptr;

// Asks the host for its scene on each call and keeps no pointer, so the C tables go on working
// after resetScene has replaced the scene.
Scene *activeScene() {
  Host *host = Host::current();
  return host ? &host->scene() : nullptr;
}

// A C entry that records what it caught in the active host's faults.
template <auto Entry>
inline constexpr auto entryPoint = guarded<Entry, &Host::activeFaults>;

// A scene query as a plain function for the C tables; with no host it
// answers none (or 0).
template <auto Method>
struct SceneCall;

// The member pointer supplies the result and argument types, so call has the plain signature a
// table slot needs. Constness is part of that pointer's type, hence a second specialization for
// methods that change the scene.
template <typename Result, typename... Args, Result (Scene::*Method)(Args...) const>
struct SceneCall<Method> {
  static Result call(Args... args) {
    const Scene *scene = activeScene();
    return scene ? (scene->*Method)(args...) : Result{};
  }
};

template <typename Result, typename... Args, Result (Scene::*Method)(Args...)>
struct SceneCall<Method> {
  static Result call(Args... args) {
    Scene *scene = activeScene();
    return scene ? (scene->*Method)(args...) : Result{};
  }
};

// Two layers: SceneCall turns the method into a plain function, then entryPoint wraps that
// function so exceptions are caught and recorded.
template <auto Method>
inline constexpr auto sceneEntry = entryPoint<&SceneCall<Method>::call>;

// ---- "Info Messages 2" ----------------------------------------------------------

void logMessage(const char *kind, const char *text, const char *text2) {
  // Without a host the message is dropped. Null texts become empty ones, since a std::string
  // cannot be made from a null pointer.
  if (Host *host = Host::current())
    host->messages.push_back({kind, text ? text : "", text2 ? text2 : ""});
}

void messageInfo(const char *text, const char *text2) { logMessage("info", text, text2); }
void messageError(const char *text, const char *text2) { logMessage("error", text, text2); }
void messageWarning(const char *text, const char *text2) { logMessage("warning", text, text2); }

// ---- "Animation Envelopes" ----------------------------------------------------------
// Key handles are index + 1 in the envelope's sorted key list.

Envelope *activeEnvelope(EnvelopeId envelope) {
  Scene *scene = activeScene();
  return scene ? scene->envelope(envelope) : nullptr;
}

// The added 1 keeps the first key's handle apart from null, which means no key. A negative index,
// such as a failed find, becomes null.
KeyId keyHandle(int index) {
  return index < 0 ? nullptr : reinterpret_cast<KeyId>(static_cast<uintptr_t>(index) + 1);
}

// The key's index, or -1 when it names no key of the envelope.
int keyIndex(const Envelope &envelope, KeyId key) {
  // With 3 keys, handles 1 to 3 give indices 0 to 2, while null and 4 give -1. A handle names a
  // position, not a particular key, so it may name another key once keys are added or moved.
  const uintptr_t handle = reinterpret_cast<uintptr_t>(key);
  return handle >= 1 && handle <= envelope.keys().size() ? static_cast<int>(handle - 1) : -1;
}

double envelopeEvaluate(EnvelopeId envelope, double time) {
  const Envelope *found = activeEnvelope(envelope);
  return found ? found->evaluate(time) : 0;
}

int envelopeEdit(GroupId, EnvelopeId envelope, int, void *) {
  // A found envelope implies an active host, so Host::active() below cannot throw.
  if (!activeEnvelope(envelope)) return 0;
  Host::active().graphEditor.push_back(envelope);
  return 1;
}

KeyId envelopeCreateKey(EnvelopeId envelope, double time, double value) {
  Envelope *found = activeEnvelope(envelope);
  return found ? keyHandle(found->set(time, value)) : nullptr;
}

KeyId envelopeFindKey(EnvelopeId envelope, double time) {
  const Envelope *found = activeEnvelope(envelope);
  return found ? keyHandle(found->find(time)) : nullptr;
}

KeyId envelopeNextKey(EnvelopeId envelope, KeyId key) {
  const Envelope *found = activeEnvelope(envelope);
  if (!found) return nullptr;
  // A null key asks for the first key. An unknown key gives -1 + 1 = 0 as well, and the next line
  // tells the two apart. With 3 keys, handle 3 is index 2, so next is 3 and the answer is none.
  const int next = key ? keyIndex(*found, key) + 1 : 0;
  if (key && next == 0) return nullptr;
  return next < static_cast<int>(found->keys().size()) ? keyHandle(next) : nullptr;
}

int envelopeKeySet(EnvelopeId envelope, KeyId key, int attribute, void *value) {
  Envelope *found = activeEnvelope(envelope);
  const int index = found ? keyIndex(*found, key) : -1;
  if (index < 0 || !value) return 0;
  // Read before the attribute is looked at, so value must point to a double whatever the attribute
  // is.
  const double number = *static_cast<const double *>(value);
  switch (attribute) {
    case KEY_ATTR_VALUE:
      found->setValue(index, number);
      return 1;
    case KEY_ATTR_TIME:
      found->moveKey(index, number);
      return 1;
    default:
      return 0;
  }
}

// The counterpart of envelopeKeySet. When it returns 0, value has not been written to.
int envelopeKeyGet(EnvelopeId envelope, KeyId key, int attribute, void *value) {
  const Envelope *found = activeEnvelope(envelope);
  const int index = found ? keyIndex(*found, key) : -1;
  if (index < 0 || !value) return 0;
  const Key &k = found->keys()[static_cast<std::size_t>(index)];
  switch (attribute) {
    case KEY_ATTR_VALUE:
      *static_cast<double *>(value) = k.value;
      return 1;
    case KEY_ATTR_TIME:
      *static_cast<double *>(value) = k.time;
      return 1;
    default:
      return 0;
  }
}

// ---- The rest ---------------------------------------------------------------------------

int instanceUpdate(const char *, void *) noexcept { return 0; }

int commandRun(const char *line) {
  Host *host = Host::current();
  return host ? host->runCommand(line) : 0;
}

// The name is tested before the call because a string_view cannot be made from a null pointer.
void *lookupService(const char *name, int) {
  Host *host = Host::current();
  return host && name ? host->service(name) : nullptr;
}

// The frame that shows at a time: nearest frame, held within int.
int frameAt(double seconds, double framesPerSecond) {
  // Halves round upwards, for negative times too: at 30 frames per second 0.25 s is 7.5 and gives
  // frame 8, and -0.25 s is -7.5 and gives -7.
  const double frame = std::floor(seconds * framesPerSecond + 0.5);
  // NaN has to go first: clamp would not bring it into range, and converting it to int is
  // undefined.
  if (std::isnan(frame)) return 0;
  // The clamp is done in double, before the conversion, because converting a value outside int's
  // range is undefined. Infinities end at the limits.
  return static_cast<int>(std::clamp(frame, double(INT_MIN), double(INT_MAX)));
}

}  // namespace

// These three do nothing and answer none, so calling an entry that still holds one of them has no
// effect.
void hostOverlayEvent(void *, int) noexcept {}
const char *hostOverlayPanel(void *) noexcept { return nullptr; }
int hostOverlayPick(void *, const ToolEvent *, int) noexcept { return 0; }

// The records behind the core services; their addresses are handed out.
struct Host::CoreRecords {
  MessageFuncs messages{entryPoint<messageInfo>, entryPoint<messageError>,
                        entryPoint<messageWarning>};
  TimeInfo time{0, 0};
  ItemInfo items{
      sceneEntry<&Scene::firstItem>,  sceneEntry<&Scene::nextItem>,
      sceneEntry<&Scene::itemParent>, sceneEntry<&Scene::itemType>,
      sceneEntry<&Scene::itemName>,   sceneEntry<&Scene::itemGroup>,
  };
  ChannelInfo channels{
      sceneEntry<&Scene::nextGroup>,       sceneEntry<&Scene::nextChannel>,
      sceneEntry<&Scene::groupName>,       sceneEntry<&Scene::channelName>,
      sceneEntry<&Scene::groupParent>,     sceneEntry<&Scene::channelParent>,
      sceneEntry<&Scene::channelType>,     sceneEntry<&Scene::channelEnvelope>,
      sceneEntry<&Scene::setChannelEvent>,
  };
  EnvelopeFuncs envelopes{
      entryPoint<envelopeEvaluate>, entryPoint<envelopeEdit>,    entryPoint<envelopeCreateKey>,
      entryPoint<envelopeFindKey>,  entryPoint<envelopeNextKey>, entryPoint<envelopeKeySet>,
      entryPoint<envelopeKeyGet>,
  };
  InterfaceInfo interfaceInfo{0};
  // Must stay declared before scene: members are initialized in declaration order, and scene takes
  // its name pointer from this string.
  std::string sceneName = "Untitled";
  SceneInfo scene{sceneName.c_str(), 30};
  CommandFuncs commands{entryPoint<commandRun>};
};

Host::Host() : scene_(std::make_unique<Scene>()), records_(std::make_unique<CoreRecords>()) {
  // Comes before the two registrations below, because it assigns the whole service map and would
  // drop them.
  installCoreServices();
  // The panel service gets a function rather than a pointer, so it finds the new scene after
  // resetScene.
  panels_ = std::make_unique<PanelService>([this]() -> const Scene * { return scene_.get(); });
  registerService(SERVICE_PANELS, panels_->funcs());
  registerService(SERVICE_VIEWPORTS, viewports_.info());
  // Published last, so an exception earlier in the constructor leaves no pointer to a half-made
  // host behind.
  liveHosts().push_back(this);
  activeHost = this;
}

Host::~Host() {
  // Done before the host leaves the list, so calls the module makes while its instances go away
  // still find an active host.
  destroyAllInstances();
  auto &hosts = liveHosts();
  hosts.erase(std::remove(hosts.begin(), hosts.end(), this), hosts.end());
  // Hosts may end in any order. With A, B and C alive, destroying B leaves C active; destroying C
  // after that makes A active.
  activeHost = hosts.empty() ? nullptr : hosts.back();
}

Host *Host::current() noexcept { return activeHost; }

std::vector<std::string> &Host::activeFaults() noexcept {
  return activeHost ? activeHost->faults : faultsWithoutHost();
}

std::vector<std::string> &Host::activePanelFaults() noexcept {
  return activeHost ? activeHost->panels().faults : faultsWithoutHost();
}

Host &Host::active() {
  Host *host = current();
  if (!host) throw std::logic_error("no host is active");
  return *host;
}

void Host::resetScene() { scene_ = std::make_unique<Scene>(); }

// ---- Services -------------------------------------------------------------------------------

void Host::installCoreServices() {
  CoreRecords &r = *records_;
  // The map holds bare addresses into records_, which stays in place for the host's life. The
  // instance update service is a function itself, not a table, hence the cast.
  services_ = {
      {SERVICE_MESSAGES, &r.messages},
      {SERVICE_TIME, &r.time},
      {SERVICE_ITEMS, &r.items},
      {SERVICE_INSTANCE_UPDATE, reinterpret_cast<void *>(&instanceUpdate)},
      {SERVICE_CHANNELS, &r.channels},
      {SERVICE_ENVELOPES, &r.envelopes},
      {SERVICE_INTERFACE_INFO, &r.interfaceInfo},
      {SERVICE_SCENE, &r.scene},
      {SERVICE_COMMANDS, &r.commands},
  };
}

// The function carries no host with it, so a lookup is answered by whichever host is active when
// it is called.
GlobalFunc Host::lookup() { return entryPoint<lookupService>; }

void *Host::service(std::string_view name) const {
  // The missing list hides a service without unregistering it, so offers and serviceNames still
  // report it.
  if (std::find(missing_.begin(), missing_.end(), name) != missing_.end()) return nullptr;
  auto found = services_.find(name);
  return found == services_.end() ? nullptr : found->second;
}

std::vector<std::string> Host::serviceNames() const {
  std::vector<std::string> names;
  for (const auto &[name, record] : services_) names.push_back(name);
  return names;
}

bool Host::offers(std::string_view name) const { return services_.contains(name); }

void Host::setServiceMissing(std::string_view name, bool missing) {
  // Removing the name first keeps it in the list at most once, so a single call with false brings
  // the service back.
  missing_.erase(std::remove(missing_.begin(), missing_.end(), name), missing_.end());
  if (missing) missing_.emplace_back(name);
}

// Replaces an earlier record of the same name. The host does not own the record, which must
// outlive its use.
void Host::registerService(std::string name, void *record) { services_[std::move(name)] = record; }

PanelService &Host::panels() { return *panels_; }

// ---- Time ---------------------------------------------------------------------------------------

double Host::time() const { return records_->time.time; }

double Host::fps() const { return records_->scene.framesPerSecond; }

void Host::setFps(double framesPerSecond) {
  // Written as a negated comparison so that NaN is refused too.
  if (!(framesPerSecond > 0)) throw std::invalid_argument("frames per second must be above 0");
  records_->scene.framesPerSecond = framesPerSecond;
  // The time stays and only its frame changes: at 2 s, going from 30 to 24 frames per second turns
  // frame 60 into 48. No event is sent.
  records_->time.frame = frameAt(time(), framesPerSecond);
}

void Host::setSceneName(std::string name) {
  records_->sceneName = std::move(name);
  // The move may change the string's buffer, so the record must be pointed at it again. A name
  // pointer read from the record earlier may no longer be valid.
  records_->scene.name = records_->sceneName.c_str();
}

std::optional<double> Host::frameTime(int frame) const {
  const double time = frame / fps();
  if (!std::isfinite(time)) return std::nullopt;
  return time;
}

std::string Host::frameBeyondTime(int frame) const {
  std::ostringstream text;
  text << "frame " << frame << " has no finite time at " << fps() << " frames per second";
  return text.str();
}

void Host::setTime(double seconds, int eventCode) {
  // The records are updated before the event goes out, so an instance that reads them while
  // handling it sees the new time.
  records_->time.time = seconds;
  records_->time.frame = frameAt(seconds, fps());
  records_->interfaceInfo.currentTime = seconds;
  sendEvent(eventCode);
}

// ---- Commands ---------------------------------------------------------------------------------

int Host::runCommand(const char *line) {
  // Logged before it is tried, so failed and unknown lines appear too.
  commands.emplace_back(line ? line : "");
  return carryOut(commands.back()).empty() ? 1 : 0;
}

std::string Host::issueCommand(const std::string &text) {
  // Handled apart from other commands because quit sends the event itself, and only once.
  if (text == "Quit") {
    quit();
    return "";
  }
  std::string failure = carryOut(text);
  // Sent even when the host could not carry the command out.
  sendEvent(MASTER_EVENT_COMMAND, text.c_str());
  return failure;
}

void Host::quit() {
  if (quit_) return;
  // Set before the event, so a second quit issued while instances handle the first one returns at
  // once.
  quit_ = true;
  sendEvent(MASTER_EVENT_COMMAND, "Quit");
}

// Carries out the commands the host knows, their numbers read as a script's
// whole numbers are; "" when done, else why not.
std::string Host::carryOut(const std::string &line) {
  // The only use of line. runCommand passes an element of commands, and a command run during the
  // time event below can grow that list and move its elements.
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  const std::string name = words.empty() ? "" : words[0];
  // A word that is absent and a word that is no whole number both give none, so one test covers
  // them.
  auto whole = [&words](std::size_t i) {
    return i < words.size() ? parseInteger(words[i]) : std::nullopt;
  };
  if (name == "GoToFrame") {
    const std::optional<int> frame = whole(1);
    if (!frame || words.size() != 2) return "expected GoToFrame N, N a whole frame number";
    const std::optional<double> time = frameTime(*frame);
    if (!time) return frameBeyondTime(*frame);
    // At 30 frames per second "GoToFrame 45" sets the time to 1.5 s, and setTime then tells the
    // instances.
    setTime(*time);
    return "";
  }
  if (name == "GE_SetEnvID") {
    // An ID of -1 passes through uint32_t as 4294967295, so where pointers have 64 bits the upper
    // half stays zero instead of filling with sign bits. FLAG must be a whole number but is not
    // used further, and the ID is not looked up in the scene.
    const std::optional<int> id = whole(1), flag = whole(2);
    if (!id || !flag || words.size() != 3)
      return "expected GE_SetEnvID ID FLAG, both whole numbers";
    // The module writes the identifier as a signed 32-bit number.
    graphEditor.push_back(
        reinterpret_cast<EnvelopeId>(static_cast<uintptr_t>(static_cast<uint32_t>(*id))));
    return "";
  }
  return "the host has no such command";
}

// ---- Servers and instances ------------------------------------------------------------------

int Host::activateServers(const ServerSet &servers, int version) {
  // Kept because the gizmo server is not activated here but once for each instance, in
  // activateOverlay.
  servers_ = servers;
  version_ = version;
  // All tables are cleared first, so no function from an earlier activation remains if the new
  // servers leave an entry unset.
  instanceFuncs_ = {};
  instanceFuncs_.priv = this;
  itemFuncs_ = {};
  handler_ = {};
  handler_.inst = &instanceFuncs_;
  handler_.item = &itemFuncs_;
  interface_ = {};

  if (servers.handler) {
    const int status = servers.handler(version, lookup(), &handler_, nullptr);
    // A failing handler server ends the activation, and the interface server is not called.
    if (status != AFUNC_OK) return status;
  }
  if (servers.interface) return servers.interface(version, lookup(), &interface_, nullptr);
  return AFUNC_OK;
}

int Host::createInstance() {
  if (!instanceFuncs_.create) {
    lastError = "no master handler is active";
    return -1;
  }
  const char *error = nullptr;
  void *data = instanceFuncs_.create(instanceFuncs_.priv, nullptr, &error);
  if (!data) {
    lastError = error ? error : "the instance could not be made";
    return -1;
  }

  // Allocated on its own, so the overlay table keeps its address when instances_ grows or loses
  // other elements.
  auto made = std::make_unique<Instance>();
  activateOverlay(*made, data);
  // Listed only after its overlay activation, so events sent during that step do not reach it.
  instances_.push_back(std::move(made));
  return static_cast<int>(instances_.size()) - 1;
}

// The overlay table starts with the host's own entries, then the gizmo
// server fills in the module's.
void Host::activateOverlay(Instance &instance, void *data) {
  instance.data = data;
  instance.overlay = {};
  instance.overlay.event = hostOverlayEvent;
  instance.overlay.panel = hostOverlayPanel;
  instance.overlay.pick = hostOverlayPick;
  instance.overlayActive = false;
  if (servers_.gizmo) {
    // local lasts only for the activation call, while the overlay table it points to lives as long
    // as the instance.
    OverlayHandler local{data, &instance.overlay};
    // A failing gizmo server does not undo the instance; it only leaves overlayActive false, so
    // done is not called for it later.
    instance.overlayActive = servers_.gizmo(version_, lookup(), &local, nullptr) == AFUNC_OK;
  }
}

void Host::releaseInstance(Instance &gone) {
  // The overlay goes first because done receives the data that destroy is about to end.
  if (gone.overlayActive && gone.overlay.done) gone.overlay.done(gone.data);
  if (instanceFuncs_.destroy) instanceFuncs_.destroy(gone.data);
  gone.data = nullptr;
  gone.overlayActive = false;
}

void Host::destroyInstance(int index) {
  // An index out of range, negative ones included, throws from at() before anything is released.
  // After the erase, later instances move down by one index.
  releaseInstance(instance(index));
  instances_.erase(instances_.begin() + index);
}

bool Host::remakeInstance(int index) {
  Instance &remade = instance(index);
  // The old data is gone before the new is requested, so a failure cannot bring it back and the
  // entry is erased.
  releaseInstance(remade);
  const char *error = nullptr;
  void *data =
      instanceFuncs_.create ? instanceFuncs_.create(instanceFuncs_.priv, nullptr, &error) : nullptr;
  if (!data) {
    lastError = error ? error : "the instance could not be made";
    instances_.erase(instances_.begin() + index);
    return false;
  }
  activateOverlay(remade, data);
  return true;
}

void Host::destroyAllInstances() {
  while (!instances_.empty()) destroyInstance(static_cast<int>(instances_.size()) - 1);
}

int Host::copyInstance(int index) {
  // Fetched before the copy is made, so a bad index throws without leaving a new instance behind.
  // The pointer stays good when the list grows.
  void *source = instanceData(index);
  const int copy = createInstance();
  // Without a copy function the result is a freshly created instance with nothing transferred.
  if (copy < 0 || !instanceFuncs_.copy) return copy;
  if (const char *error = instanceFuncs_.copy(instanceData(copy), source)) {
    // The text is stored before the instance is destroyed, in case it belongs to that instance.
    lastError = error;
    destroyInstance(copy);
    return -1;
  }
  return copy;
}

const char *Host::openOptions(int index) {
  void *data = instanceData(index);
  return interface_.options ? interface_.options(data) : nullptr;
}

void Host::sendEvent(int code, const void *data) {
  const MasterAccess access{code, data};
  // Counts by index and rereads the size each time, so a handler that creates an instance does not
  // invalidate the loop, and the new one gets the event too.
  for (std::size_t i = 0; i < instances_.size(); ++i)
    if (handler_.event) handler_.event(instances_[i]->data, &access);
}

bool Host::deleteItem(ItemId item) {
  const std::vector<std::pair<ItemId, ItemId>> pairs = scene_->deleteItem(item);
  // No pairs means no such item, and the instances are told nothing.
  if (pairs.empty()) return false;
  changeItemIds(pairs);
  return true;
}

std::string Host::describeInstance(int index) {
  void *data = instanceData(index);
  const char *text = instanceFuncs_.describe ? instanceFuncs_.describe(data) : nullptr;
  return text ? text : "";
}

void Host::changeItemIds(const std::vector<std::pair<ItemId, ItemId>> &pairs) {
  // Laid out as before, after, before, after. If A is deleted and B becomes A, the array is A,
  // none, B, A, none, none. A deleted item puts a null in an after place, so only a null in a
  // before place marks the end.
  std::vector<ItemId> flat;
  for (const auto &[before, after] : pairs) {
    flat.push_back(before);
    flat.push_back(after);
  }
  flat.push_back(nullptr);
  flat.push_back(nullptr);
  for (std::size_t i = 0; i < instances_.size(); ++i)
    if (itemFuncs_.changeID) itemFuncs_.changeID(instances_[i]->data, flat.data());
}

}  // namespace simhost
