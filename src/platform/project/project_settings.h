// Project-wide settings from assets/project.json: physics constants, tag names, layer names and
// which layers collide. Loaded once on first use; a broken file or entry is logged and the
// built-in default for it is kept, so a bad edit never stops the game.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"

namespace ink {

struct PhysicsSettings {
  Vec2 gravity{0, -9.81f};      // world units per second squared
  float fixedTimestep = 0.02f;  // seconds per physics step
  int velocityIterations = 8;
  int positionIterations = 3;
};

class ProjectSettings {
 public:
  static constexpr int kLayerCount = 32;

  PhysicsSettings physics;
  std::vector<std::string> tags;
  bool tagsDeclared = false;  // the file has a "tags" list (without one, templates may use any tag)
  std::array<std::string, kLayerCount> layers;  // "" for an unnamed layer
  // Bit j of collisionMasks[i] is set when layer i collides with layer j (kept symmetric).
  std::array<uint32_t, kLayerCount> collisionMasks;

  // The built-in defaults: layer 0 "Default", no other names, every layer colliding with all.
  ProjectSettings();

  // The settings in use, loaded from DefaultPath() the first time they are asked for.
  static const ProjectSettings& Get();
  // AssetsDir()/project.json (see platform/assets/data_root.h).
  static std::string DefaultPath();
  // Replaces the settings in use with the file at `path`. A missing or broken file keeps the
  // defaults (logged, returns false); a bad entry keeps its default (logged, returns false).
  static bool Load(const std::string& path);
  // Replaces the settings in use (tests, tools).
  static void Set(ProjectSettings settings);
  // Reads a project file without making it the settings in use; with `report` off nothing is
  // logged (the asset store reads its own root's file this way, the physics settings report it).
  static ProjectSettings Read(const std::string& path, bool report, bool* ok = nullptr);
  // Parses a project file's text; `source` names it in log lines. `ok` is false when anything
  // was rejected.
  static ProjectSettings Parse(std::string_view json, std::string_view source, bool* ok = nullptr,
                               bool report = true);

  bool LayersCollide(int a, int b) const;
  bool HasTag(std::string_view tag) const;
  int LayerByName(std::string_view name) const;  // -1 when no layer has that name
};

}  // namespace ink
