// Boot and frame loop of the whole game, shared by the window, the tools and the tests.
#include "app/game.h"

#include <filesystem>

#include "flow/game_play_controll.h"
#include "flow/game_services.h"
#include "platform/assets/assets.h"
#include "platform/assets/instantiate.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/recording_audio_backend.h"
#include "platform/core/log.h"
#include "platform/core/main_queue.h"
#include "platform/input/input.h"
#include "platform/physics/physics_world.h"
#include "platform/prefs/preference_store.h"
#include "platform/render/camera.h"
#include "platform/render/render_system.h"
#include "platform/render/render_target.h"
#include "platform/scene/scene.h"
#include "platform/services/house_ad_view.h"
#include "platform/services/local_services.h"
#include "platform/services/remote_config_address.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui.h"

namespace ink {

// Builds a playable scene from a settings struct and advances it frame by frame. The Game
// constructor resolves the data folder, opens the preferences, chooses the service hub and adds
// the systems to an empty scene. Boot then instantiates the scene template into it, and Frame,
// RunSeconds, Tap and SaveSnapshot work on the result. What the game owns sits in Impl, whose
// members refer to one another, so their order matters. ConfiguredLevelCount stands apart: it
// reads the number from the loaded template and needs no Game.
int ConfiguredLevelCount(const std::string& scene) {
  LoadResult loaded = Assets::Main().LoadTemplate(scene);
  if (!loaded.value) return 0;
  const auto* flow = loaded.value->root().GetComponentInChildren<GamePlayControll>(/*includeInactive=*/true);
  // Inactive objects are searched too. A template without a controller gives 0, just as an
  // unreadable scene does, so callers cannot tell the two apart.
  return flow ? flow->MaxLevel : 0;
}

namespace {

// Runs the main-thread work of the services at the start of every frame: completions posted by
// worker threads, and the house adverts' clock.
class ServicePump final : public System {
 public:
  // `local` is null when the caller brought its own services; the pump then only drains the queue.
  ServicePump(MainQueue& queue, LocalServices* local) : queue_(queue), local_(local) {}
  void ReadInput(Scene& scene) override {
    queue_.Drain();
    if (local_) local_->Tick(scene.time().deltaTime);
  }

 private:
  MainQueue& queue_;
  LocalServices* local_;
};

// A folder that already exists is no error. When creation fails the problem is logged and the path
// is still returned, so the constructor carries on with it.
std::string ResolveDataDir(const std::string& wanted) {
  if (wanted.empty()) return DefaultDataDir();
  std::error_code ec;
  std::filesystem::create_directories(wanted, ec);
  if (ec) Log::Error("game", "cannot create data folder ", wanted, ": ", ec.message());
  return wanted;
}

}  // namespace

// Members are destroyed in reverse order. `local` is built with references to `prefs` and
// `mainQueue`, so it has to stay declared after both.
struct Game::Impl {
  std::string dataDir;
  MainQueue mainQueue;
  std::unique_ptr<PreferenceStore> prefs;
  std::unique_ptr<LocalServices> local;
  ServiceHub hub;
  std::unique_ptr<OffscreenTarget> offscreen;
  // The scene goes first on destruction: its components may still call the services.
  std::unique_ptr<Scene> scene;
};

Game::Game(GameOptions options) : options_(std::move(options)), impl_(std::make_unique<Impl>()) {
  Impl& m = *impl_;
  LocalServiceOptions localOptions;
  m.dataDir = ResolveDataDir(options_.dataDir);
  m.prefs = std::make_unique<PreferenceStore>((std::filesystem::path(m.dataDir) / "prefs.db").string());

  if (options_.services) {
    m.hub = *options_.services;
    // The pump dereferences the hub's queue, so a hub without one gets the game's own. Only the
    // copy in Impl is filled in, not the caller's struct.
    if (!m.hub.mainQueue) m.hub.mainQueue = &m.mainQueue;
  } else {
    LocalServiceOptions& lo = localOptions;
    lo.crashDir = (std::filesystem::path(m.dataDir) / "crashes").string();
    lo.remoteConfig.address = RemoteConfigAddress(options_.remoteConfigUrl);
    m.local = std::make_unique<LocalServices>(*m.prefs, m.mainQueue, lo);
    m.hub = m.local->Hub();
  }

  m.scene = std::make_unique<Scene>();
  Scene& s = *m.scene;
  s.random().Seed(options_.seed);
  s.AddSystem<ServicePump>(*m.hub.mainQueue, m.local.get());
  s.AddSystem<GameServices>(m.prefs.get(), m.hub);
  PhysicsWorld::Install(s);  // the fixed step and gravity from the project settings
  s.AddSystem<Input>();
  std::unique_ptr<AudioBackend> audio = std::move(options_.audio);
  if (!audio) audio = std::make_unique<RecordingAudioBackend>();
  s.AddSystem<AudioSystem>(s, std::move(audio));
  RenderSystem& render = s.AddSystem<RenderSystem>();
  render.SetScreenSize(options_.screenWidth, options_.screenHeight);
  if (m.local) {
    // A shown advert takes the pointer: its presses never reach the game underneath.
    HouseAdView& ads = s.AddSystem<HouseAdView>(s, m.local->ads, localOptions.ads);
    // Input must already have been added, as its pointer is used unchecked. Returning true means
    // the advert took the event.
    s.GetSystem<Input>()->SetEventFilter([&ads](const PointerEvent& e) {
      if (e.world) return false;
      switch (e.kind) {
        case PointerEvent::Kind::Press:
          return ads.HandlePress(e.position, e.device);
        case PointerEvent::Kind::Move:
          return ads.HandleMove(e.device);
        case PointerEvent::Kind::Release:
        // A cancelled pointer ends the advert's hold just as a release does.
        case PointerEvent::Kind::Cancel:
          return ads.HandleRelease(e.device);
      }
      return false;
    });
  }
  if (options_.offscreen) {
    m.offscreen = std::make_unique<OffscreenTarget>(options_.screenWidth, options_.screenHeight);
    // Dropping a target that failed lets SaveSnapshot cover both cases, none wanted and none
    // available, with one null test.
    if (!m.offscreen->ok()) m.offscreen.reset();
  }
}

Game::~Game() { impl_->scene.reset(); }

bool Game::Boot() {
  // A second call after success adds no second copy of the scene. After a failure `root_` stays
  // null, so Boot can be called again.
  if (root_) return true;
  LoadResult loaded = Assets::Main().LoadTemplate(options_.scene);
  if (!loaded) {
    if (loaded.status == LoadStatus::NotFound) Log::Error("game", "scene ", options_.scene, " not found");
    // A broken file has logged each of its problems already.
    return false;
  }
  root_ = Instantiate(*loaded.value, scene());
  return root_ != nullptr;
}

void Game::Frame(float dt) { scene().Frame(dt); }

void Game::RunSeconds(float seconds, float dt) {
  // Rounds to the nearest whole frame: 1.5 s at 1/60 s gives 90 frames, even if the division lands
  // slightly below 90. `dt` must not be zero.
  int frames = int(seconds / dt + 0.5f);
  for (int i = 0; i < frames; ++i) Frame(dt);
}

bool Game::ScreenPositionOf(GameObject& target, Vec2& screen) {
  if (auto* rt = target.GetComponent<RectTransform>()) {
    Rect r = rt->screenRect();
    // An empty rectangle has no centre to press. `screen` is left as it was whenever the answer is
    // false.
    if (r.width <= 0 || r.height <= 0) return false;
    screen = r.center();
    return true;
  }
  Camera* camera = render().activeCamera(scene());
  if (!camera) return false;
  screen = camera->WorldToScreen(target.transform().position().xy());
  return true;
}

bool Game::Tap(GameObject& target) {
  Vec2 at;
  if (!ScreenPositionOf(target, at)) {
    Log::Warning("game", "cannot tap ", target.name(), ": it has no place on screen");
    return false;
  }
  // The frame between press and release lets the game see the pointer down. True means that both
  // events were sent and a frame run after each, not that anything reacted to them.
  input().ScriptPress(at);
  Frame();
  input().ScriptRelease(at);
  Frame();
  return true;
}

bool Game::SaveSnapshot(const std::string& pngPath) {
  if (!impl_->offscreen) {
    Log::Error("game", "no offscreen target for a snapshot");
    return false;
  }
  render().RenderTo(scene(), *impl_->offscreen);
  return impl_->offscreen->SavePng(pngPath);
}

Scene& Game::scene() { return *impl_->scene; }
Input& Game::input() { return *scene().GetSystem<Input>(); }
RenderSystem& Game::render() { return *scene().GetSystem<RenderSystem>(); }
PreferenceStore& Game::prefs() { return *impl_->prefs; }
// This is the caller's queue when its hub supplied one, otherwise the one in Impl.
MainQueue& Game::mainQueue() { return *impl_->hub.mainQueue; }
const ServiceHub& Game::services() const { return impl_->hub; }

}  // namespace ink
