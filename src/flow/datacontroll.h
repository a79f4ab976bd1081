// The player's progress between runs: the level played now and the highest level reached, both kept
// only in the preference store. Raising the highest level reports it to both analytics services and,
// every sixth level, asks the rating prompt to check itself.
#pragma once
#include "platform/scene/component.h"

namespace ink {

class PreferenceStore;

class Datacontroll : public Component {
  INK_COMPONENT(Datacontroll)

 public:
  static inline Datacontroll* instance = nullptr;

  static constexpr const char* kLevelKey = "Level";
  static constexpr const char* kMaxLevelKey = "MaxLevel";

  // Read from the store at every call; 1 when the key is absent.
  int Level() const;
  // Stores the level; raises MaxLevel (with its reports) when the new level is above it.
  void SetLevel(int value);
  int MaxLevel() const;
  // Raises MaxLevel to `value` (with its reports) when it is below; a value reached before
  // changes and reports nothing. A won level records the next one this way at its verdict.
  void ReachLevel(int value);
  // Stores the value, logs "level_<value>" to both analytics services, and on a multiple of 6
  // (0 and negatives included) calls the rating check. Not clamped here.
  void SetMaxLevel(int value);

  void Awake() override;
  void OnDestroy() override;

 private:
  PreferenceStore* Store() const;
  mutable bool reportedMissingStore_ = false;
};

}  // namespace ink
