// Headless attempts shared by `run`, `check` and `replay`.
#include "app/headless.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <sstream>

#include "actors/stick_man.h"
#include "drawing/lines_drawer.h"
#include "flow/flow_hooks.h"
#include "flow/game_play_controll.h"
#include "flow/hint_stroke.h"
#include "flow/level_check.h"
#include "platform/assets/assets.h"
#include "platform/assets/stroke_file.h"
#include "platform/core/log.h"
#include "platform/physics/body.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/prefs/preference_store.h"
#include "platform/render/camera.h"
#include "platform/render/render_system.h"
#include "platform/scene/scene.h"
#include "screens/home_panel.h"
#include "services/rate_panel.h"

namespace ink {

// Lets the tools play levels without a window and collect figures about each attempt. BootHeadless
// yields a game that has left the home screen, ResolveStroke turns a word or a file name into
// points, and PlayOne plays them and fills an AttemptOutcome. PlayOne gathers most of its data in
// a callback handed to PlayAttempt, which also drives the trace and the first snapshot.
// ResolveStroke needs the booted game because the harmless stroke is worked out from its camera.
// Several steps reach the screens and the flow through static instances rather than through the
// Game.
TempDir::TempDir() {
  std::error_code ec;
  std::filesystem::path base = std::filesystem::temp_directory_path(ec);
  if (ec) base = "/tmp";
  std::string pattern = (base / "inkshield-XXXXXX").string();
  // mkdtemp replaces the X characters in place, so `pattern` holds the real path afterwards. On
  // failure `path_` stays empty and ok() reports it.
  if (mkdtemp(pattern.data()))
    path_ = pattern;
  else
    Log::Error("app", "cannot make a temporary folder under ", base.string());
}

TempDir::~TempDir() {
  // An empty path means no folder was made, so there is nothing to remove. The error_code overload
  // keeps a failed removal from throwing out of a destructor.
  if (path_.empty()) return;
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

namespace {

// Leaves the home screen the way a player does: its play control.
void EnterPlayingState(Game& game) {
  for (int i = 0; i < 3; ++i) game.Frame();  // first frames: screens register, the camera fits
  if (HomePanel::instance)
    HomePanel::instance->PlayLevel();
  else
    Log::Warning("app", "the main scene has no home screen; playing without it");
  game.Frame();
}

}  // namespace

// `error` is written only when Boot fails. The rating switch set here is static, so it stays on
// after the returned Game is gone.
std::unique_ptr<Game> BootHeadless(const CommonOptions& common, const std::string& dataDir,
                                   std::string& error) {
  GameOptions options;
  options.dataDir = dataDir;
  options.seed = common.seed;
  options.remoteConfigUrl = common.remoteConfigUrl;
  auto game = std::make_unique<Game>(std::move(options));
  // Play as a returning player who has rated the game: a new highest level that is a multiple of
  // six would otherwise open the rating popup over the level and catch the stroke. Only in
  // memory: the data folder may be a player's real one.
  RatePanel::askNever = true;
  if (!game->Boot()) {
    error = "the main scene could not be loaded (see the log above)";
    return nullptr;
  }
  EnterPlayingState(*game);
  return game;
}

bool ResolveStroke(Game& game, int level, const std::string& choice, std::vector<Vec2>& stroke,
                   std::string& error) {
  // Clearing first makes "none" a success with an empty stroke. The three words are matched before
  // file names, so a file called hint has to be given as ./hint.
  stroke.clear();
  if (choice == "none") return true;
  if (choice == "hint") {
    if (LoadHintStroke(level, stroke)) return true;
    error = "level " + std::to_string(level) + " has no usable hint (" + HintPath(level) + ")";
    return false;
  }
  if (choice == "harmless") {
    Camera* camera = game.render().activeCamera(game.scene());
    if (!camera) {
      error = "the main scene has no camera";
      return false;
    }
    stroke = HarmlessStroke(*camera);
    return true;
  }
  return ReadStrokeFile(choice, stroke, error);
}

bool BrokenLevel(int level, std::string& error) {
  LoadResult loaded = Assets::Main().LoadTemplate("Level/Level" + std::to_string(level));
  // Only a template that exists but fails to load counts as broken; a missing one gives false and
  // leaves `error` alone.
  if (loaded.status != LoadStatus::Invalid) return false;
  error =
      loaded.errors.empty() ? "level " + std::to_string(level) + ": broken template" : loaded.errors.front();
  return true;
}

bool ParseRange(const std::string& text, int& from, int& to) {
  // With a level count of 0 this yields 1 to 0 and still returns true, so callers must cope with
  // an empty range.
  if (text.empty()) {
    from = 1;
    to = ConfiguredLevelCount();
    return true;
  }
  std::istringstream in(text);
  char dash = 0;
  if (!(in >> from)) return false;
  // "7" has no dash and becomes 7 to 7; "3-9" reads 3, the dash and 9. "3-" fails for want of a
  // second number, and "3-9x" is turned down below because text is left over. `from` and `to` may
  // have been overwritten even when the result is false.
  if (in >> dash) {
    if (dash != '-' || !(in >> to)) return false;
  } else {
    to = from;
  }
  std::string rest;
  if (in >> rest) return false;
  return from >= 1 && to >= from && to <= 100000;
}

std::vector<Vec2> Shifted(const std::vector<Vec2>& stroke, Vec2 by) {
  std::vector<Vec2> out = stroke;
  for (Vec2& p : out) p += by;
  return out;
}

namespace {

std::string ObjectPath(const GameObject& object) {
  std::string path = object.name();
  for (const GameObject* p = object.parent(); p; p = p->parent()) path = p->name() + "/" + path;
  return path;
}

const char* BodyTypeName(const Body& b) {
  switch (b.bodyType()) {
    case BodyType::Dynamic:
      return "dynamic";
    case BodyType::Kinematic:
      return "kinematic";
    case BodyType::Static:
      return "static";
  }
  return "?";
}

// Lists each solid collider whose layer is in none of the drawer's three masks. Without a drawer
// there are no masks to compare with, so the list is empty.
std::vector<std::string> UnplannedLayers(GameObject& level) {
  std::vector<std::string> out;
  const LinesDrawer* drawer = LinesDrawer::instance;
  if (!drawer) return out;
  const LayerMask stops =
      LayerMask(drawer->cantDrawOverLayer) | LayerMask(drawer->Player) | LayerMask(drawer->solidLayers);
  for (Collider* c : level.GetComponentsInChildren<Collider>()) {
    if (c->isTrigger() || (stops & Layers::Bit(c->gameObject()->layer()))) continue;
    std::string entry =
        ObjectPath(*c->gameObject()) + " (layer " + std::to_string(c->gameObject()->layer()) + ")";
    // Several colliders on one object produce the same text, which is listed once.
    if (std::find(out.begin(), out.end(), entry) == out.end()) out.push_back(entry);
  }
  return out;
}

void TraceFrame(Game& game, const AttemptTrace& trace, int64_t frame) {
  Scene& scene = game.scene();
  if (trace.out) {
    char line[256];
    for (Body* b : scene.FindObjectsOfType<Body>()) {
      // Bodies outside the physics world are left out; those inside it but not simulated are
      // printed with "off".
      if (!b->IsInWorld()) continue;
      const Vec2 p = b->position();
      const Vec2 v = b->velocity();
      std::snprintf(line, sizeof line, "trace %7.3f %s x=%.3f y=%.3f angle=%.1f vx=%.3f vy=%.3f %s%s%s\n",
                    scene.time().time, ObjectPath(*b->gameObject()).c_str(), p.x, p.y, b->rotation(), v.x,
                    v.y, BodyTypeName(*b), b->simulated() ? "" : " off", b->IsSleeping() ? " asleep" : "");
      *trace.out << line;
    }
  }
  if (!trace.framesDir.empty()) {
    char name[32];
    // Zero padding to five digits, as in frame00030.png, keeps the files in frame order when
    // sorted by name up to frame 99999.
    std::snprintf(name, sizeof name, "frame%05lld.png", static_cast<long long>(frame));
    game.SaveSnapshot((std::filesystem::path(trace.framesDir) / name).string());
  }
}

}  // namespace

AttemptOutcome PlayOne(Game& game, int level, const std::vector<Vec2>& stroke, const std::string& firstPng,
                       const std::string& verdictPng, const AttemptTrace* trace) {
  AttemptOutcome outcome;
  PhysicsWorld* world = game.scene().GetSystem<PhysicsWorld>();
  // The world's counter is not reset here, so its starting value is subtracted at the end: 120
  // before and 150 after gives 30 contacts.
  const long long contactsBefore = world ? world->stats().contactBegins : 0;
  AttemptOptions options;
  bool first = true;
  int64_t frame = 0;
  // The callback captures locals of PlayOne by reference and fills `outcome` while PlayAttempt is
  // running.
  options.afterFrame = [&](Scene& scene) {
    if (PhysicsWorld* w = scene.GetSystem<PhysicsWorld>())
      outcome.slowestStepMs = std::max(outcome.slowestStepMs, w->stats().lastEngineStepMs);
    // With everyFrames at 10, frames 0, 10 and 20 are traced. The counter has already moved on
    // when TraceFrame is called, hence the minus one. The test for a positive value comes first
    // and prevents a division by zero.
    if (trace && trace->everyFrames > 0 && frame++ % trace->everyFrames == 0)
      TraceFrame(game, *trace, frame - 1);
    // The level's own data is read after the first frame, once PlayAttempt has loaded it. Without
    // a LevelCheck the outcome keeps its defaults.
    if (first) {
      first = false;
      if (!firstPng.empty()) game.SaveSnapshot(firstPng);
      if (GamePlayControll* flow = GamePlayControll::instance; flow && flow->level) {
        if (auto* check = flow->level->gameObject()->GetComponent<LevelCheck>()) {
          outcome.harmlessWins = check->harmlessWins;
          outcome.reason = check->reason;
          outcome.lazyExempt = check->lazyExempt;
          outcome.shiftsExempt = check->shiftsExempt;
        }
        outcome.unplannedLayers = UnplannedLayers(*flow->level->gameObject());
      }
    }
  };
  outcome.report = PlayAttempt(game.scene(), level, stroke, options);
  world = game.scene().GetSystem<PhysicsWorld>();
  if (world) {
    PhysicsWorld::Stats stats = world->stats();
    outcome.bodies = stats.bodies;
    outcome.contacts = stats.contactBegins - contactsBefore;
  }
  // At the verdict the popup has only just opened, so the play area still shows how the attempt
  // ended; after a win, once the figures knocked down have got up again, as the player sees it.
  if (!verdictPng.empty()) {
    // These extra frames go straight to the scene after the statistics were taken, so they do not
    // change the reported bodies or contacts. The 0.05 s is a margin beyond the standing-up time.
    if (outcome.report.result == AttemptResult::Won)
      for (float t = 0; t < StickMan::kStandUpSeconds + 0.05f; t += options.frameTime)
        game.scene().Frame(options.frameTime);
    game.SaveSnapshot(verdictPng);
  }
  return outcome;
}

// Goes through the flow controller instead of PlayAttempt, so no stroke is drawn. One frame runs
// between loading the level and asking for the hint, then 1.5 s, or 90 frames, pass before the
// picture is taken.
bool ShowHintSnapshot(Game& game, int level, const std::string& png) {
  GamePlayControll* flow = GamePlayControll::instance;
  HintScreen* hints = FlowHooks::Hints(game.scene());
  if (!flow || !hints) return false;
  flow->PlayLevel(level);
  game.Frame();
  hints->ShowHint();
  game.RunSeconds(1.5f);
  return game.SaveSnapshot(png);
}

}  // namespace ink
