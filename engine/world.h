#pragma once
// The world: owns the objects of the current scene and the kept set, runs frames, and holds the
// clocks and services. One function runs a frame (World::step); read it for "when does X run".
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/component.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/math.h"
#include "engine/object_list.h"
#include "engine/time.h"

namespace engine {

// Each in its own header: include what you use.
class AudioDevice;
class CharacterClasses;
class Camera;
class Downloader;
struct GridIndex;
class HostBridge;
class InterstitialSdk;
class PaintingStore;
class Physics;
class Resources;
class SceneObject;
class SettingsStore;
class TextMeasure;
class Tweens;
class Ui;

// Services for a world; any left null gets a null service that does nothing and says so once in
// the log (tests pass the doubles of engine/testing).
struct Services {
  std::shared_ptr<SettingsStore> settings{};
  std::shared_ptr<PaintingStore> paintings{};
  std::shared_ptr<HostBridge> host{};
  std::shared_ptr<Downloader> downloader{};
  std::shared_ptr<AudioDevice> audio{};
  std::shared_ptr<Resources> resources{};
  std::shared_ptr<InterstitialSdk> interstitial{};
  std::shared_ptr<TextMeasure> text_measure{};  // default: an estimate from character counts (text_estimate.h)
  std::shared_ptr<CharacterClasses> characters{};  // default: only 0 to 9 are digits (said once in the log)
  std::function<Date()> today{};  // the device's local date; default: the system clock
};

struct ObjectDesc {
  SceneObject* parent = nullptr;
  Vec3 position{};  // local, relative to parent
  Quat rotation{};
  bool active = true;
  std::string tag{};
  int layer = 0;
};

struct CopyDesc {
  SceneObject* parent = nullptr;      // the copy keeps the template's placement relative to it
  std::optional<Vec3> position{};     // world position of the copy instead
  std::optional<Quat> rotation{};     // world rotation of the copy instead
};

struct HostMessage {
  std::string object{};  // scene object name
  std::string method{};
  MethodArg arg{};
};

// Host messages waiting for a frame: at most this many, of this many bytes of text in all; a
// frame hands out at most kMessagesPerFrame of them and leaves the rest to the next.
inline constexpr size_t kMaxQueuedMessages = 4096;
inline constexpr size_t kMaxQueuedMessageBytes = size_t(16) * 1024 * 1024;
inline constexpr size_t kMessagesPerFrame = 256;

class World {
 public:
  explicit World(Services services = {});
  // Replaces services before the first frame (backends that need the world's log are made after
  // it); null entries keep the current ones.
  void set_services(Services services);
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // --- objects
  // A new object in the current scene (or under desc.parent).
  SceneObject& create(std::string name, ObjectDesc desc = {});
  // A new template root: kept inactive outside the scene until copied; belongs to the scene.
  SceneObject& create_template(std::string name);
  // Copies a template (or any object tree). Handles inside the copied tree are remapped to the
  // copies; handles pointing outside stay.
  SceneObject& instantiate(const SceneObject& original, CopyDesc desc = {});
  // Marks an object and its subtree for destruction at the end of the frame. Harmless twice.
  void destroy(SceneObject& obj);
  void destroy(const ObjectRef& obj);
  // Moves a root object into the kept set, which survives scene loads.
  void keep_across_scenes(SceneObject& obj);

  // --- lookups (indexed; none scans the scene)
  // First active object named `name`; a path "A/B" starts at the first active object named A
  // (in creation order) under which B exists and is active.
  SceneObject* find(std::string_view name) const;
  // Active objects with `tag`, in creation order; the list stays valid and unchanged after
  // later changes of the scene (ask again to see them).
  ObjectList find_all_with_tag(std::string_view tag);
  SceneObject* find_with_tag(std::string_view tag);
  // Active components of exact type T (on objects active in the hierarchy), creation order.
  template <class T>
  std::vector<T*> find_all() {
    std::vector<T*> out;
    for (Component* c : components_of(typeid(T)))
      if (c->active_and_enabled()) out.push_back(static_cast<T*>(c));
    return out;
  }
  template <class T>
  T* find_first() {
    for (Component* c : components_of(typeid(T)))
      if (c->active_and_enabled()) return static_cast<T*>(c);
    return nullptr;
  }
  // Every live created component of exact type T, active or not (renderers use this).
  const std::vector<Component*>& components_of(std::type_index type) const;
  // Root objects of the scene and the kept set, in creation order (templates excluded).
  std::vector<SceneObject*> roots() const;
  // The first active main camera, or nullptr.
  Camera* main_camera();
  // The meshes and labels sorted by grid cell (grid.h), brought up to date: read it afresh each
  // frame, and keep none of its pointers.
  const GridIndex& grid_index();
  // Changes whenever an object is created, freed, re-parented, shown or hidden, or a component is
  // added, enabled or disabled: what renderers and the UI keep between frames is redone then.
  uint64_t structure_version() const { return structure_version_; }

  // --- scenes
  using SceneBuilder = std::function<void(World&)>;
  void register_scene(int build_index, std::string name, SceneBuilder build);
  // Replaces the current scene at the end of this frame (at once when called between frames):
  // everything not kept is destroyed, then the scene's builder runs. Reloading is the same call.
  void load_scene(int build_index);
  int active_scene() const { return active_scene_; }

  // --- frames
  // Runs one frame of `real_dt` seconds: host messages and finished downloads, on_start of new
  // components, physics steps, UI pointer dispatch, on_frame, delayed calls and routines,
  // tweens, end-of-frame destruction and a pending scene load. Rendering is the backend's.
  void step(float real_dt);
  Time& time() { return time_; }
  const Time& time() const { return time_; }
  Screen& screen() { return screen_; }

  // --- messages from the host; any thread
  // Queues a message for the start of a later frame. False when the queue is full: the message
  // is refused (the next frame logs how many were) and none already queued is dropped.
  bool post_message(std::string object, std::string method, MethodArg arg = std::nullopt);
  // Observer of every message as it is handed out (the host log uses it).
  void set_message_observer(std::function<void(const HostMessage&)> observer);

  // --- services and systems
  Input& input() { return input_; }
  Log& log() { return log_; }
  const Log& log() const { return log_; }
  Physics& physics() { return *physics_; }
  Tweens& tweens() { return *tweens_; }
  Ui& ui() { return *ui_; }
  SettingsStore& settings() { return *services_.settings; }
  PaintingStore& paintings() { return *services_.paintings; }
  HostBridge& host() { return *services_.host; }
  Downloader& downloader() { return *services_.downloader; }
  AudioDevice& audio() { return *services_.audio; }
  Resources& resources() { return *services_.resources; }
  InterstitialSdk& interstitial() { return *services_.interstitial; }
  TextMeasure& text_measure() { return *services_.text_measure; }
  const CharacterClasses& characters() const { return *services_.characters; }
  Date today() const { return services_.today(); }
  const Services& services() const { return services_; }

  // Internal to the engine (handles, components, objects).
  struct Internals;
  Internals& internals() { return *internals_; }

 private:
  friend class SceneObject;
  friend class Component;
  Time time_;  // the log's clock
  Log log_;    // outlives the services, whose backends may log while they shut down
  Services services_;
  Screen screen_;
  Input input_;
  std::unique_ptr<Physics> physics_;
  std::unique_ptr<Tweens> tweens_;
  std::unique_ptr<Ui> ui_;
  int active_scene_ = -1;
  uint64_t structure_version_ = 1;
  std::unique_ptr<Internals> internals_;
};

}  // namespace engine
