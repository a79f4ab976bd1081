// The shared vocabulary of the level scripts: release steps, projectile launching, and the four
// verdict rules. Every level class is written in these words, so that each reads like one row of
// the level table; nothing here is specific to one level.
//
// Everything that touches the drawn line tolerates its absence: a release caused by a death
// before any stroke was accepted has no line, and then the line step is skipped while the rest of
// the release goes on (the controller still switches on Rigidlists and starts the countdown).
#pragma once
#include <string_view>
#include <vector>

#include "platform/core/math.h"
#include "platform/scene/object.h"
#include "platform/time/routine.h"

namespace ink {

class Body;
class Boom;
class Component;
class GameObject;
class Level;
class Player;

// ---- characters --------------------------------------------------------------------------

// "lock figures": LockRigibody on the stickman of every character, in array order.
void LockFigures(const std::vector<Ref<Player>>& players);
// "lock the player": the same for one character (a script's own `player` field).
void LockPlayer(const Ref<Player>& player);
// "base unlock": UnlockBaseRigibody on the character's stickman.
void BaseUnlock(const Ref<Player>& player);

// Every physics body on `object` and its active descendants, in hierarchy order ("every physics
// body on X and its descendants"). Empty for a missing object.
std::vector<Body*> BodiesUnder(const GameObject* object);
// The same for a character's own object.
std::vector<Body*> BodiesOf(const Ref<Player>& player);
// Summed mass of BodiesOf every character.
float FiguresMass(const std::vector<Ref<Player>>& players);

// ---- held bodies ---------------------------------------------------------------------------

// "release the list": each body dynamic, then simulated, in list order.
void ReleaseList(const std::vector<Ref<Body>>& bodies);
// "list made dynamic": each body dynamic; its simulated flag is left to the controller.
void ListMadeDynamic(const std::vector<Ref<Body>>& bodies);
// Each body not simulated (creation hooks that hold their list still themselves).
void HoldList(const std::vector<Ref<Body>>& bodies);
// Each body simulated, its type left alone.
void SwitchOnList(const std::vector<Ref<Body>>& bodies);
// Each body kinematic.
void ListMadeKinematic(const std::vector<Ref<Body>>& bodies);

// ---- the drawn line ------------------------------------------------------------------------

// The accepted line's body: the first body under the line drawer's object. nullptr when there is
// no drawer or no line yet.
Body* AcceptedLineBody();
// "line mass m", "line gravity g", "line rotation frozen", and a one-off push of the line. Each
// returns false (and does nothing) when there is no line.
bool LineMass(float mass);
bool LineGravity(float scale);
bool LineRotationFrozen();
bool LinePush(Vec2 force);

// ---- bombs ---------------------------------------------------------------------------------

// "collect bombs": every Boom on the level object and its active descendants, hierarchy order.
std::vector<Ref<Boom>> CollectBombs(const Level& level);
// "detonate bombs": Explose on each, in order. Call after the verdict is written.
void DetonateBombs(const std::vector<Ref<Boom>>& bombs);
// "detonate active bombs": the same, skipping bombs whose object is inactive in the hierarchy.
void DetonateActiveBombs(const std::vector<Ref<Boom>>& bombs);

// ---- projectiles ---------------------------------------------------------------------------

// "ready" a projectile: move its object under the level object keeping its world pose, make it
// dynamic, make it simulated.
void Ready(Body& projectile, const Level& level);
// The aimed push: for each character c, in order, the force ((c.x - B.x)*k, (c.y + lift - B.y)*k)
// from the current positions. The pushes add up; nothing is normalised. An empty `players`
// pushes nothing.
void AimedPush(Body& projectile, const std::vector<Ref<Player>>& players, float factor, float lift);
// The same with a lift drawn uniformly from [-0.5, 0.5) anew for every character.
void AimedPushRandomLift(Body& projectile, const Level& level, float factor);
// One aimed push at a target object's position.
void AimedPushAt(Body& projectile, const GameObject& target, float factor, float lift);
// The force of one aimed push at `target` (no lift applied to x).
Vec2 AimForce(Vec2 from, Vec2 target, float factor, float lift);
// A lift drawn uniformly from [-0.5, 0.5) on the scene's seeded generator.
float RandomLift(const Level& level);

// A gun of the volley levels, run as a timed routine on the level (level.StartRoutine(...)):
// after its opening delay (if any), the first gun plays "arow" once; then every 0.25 s the next
// bullet of the list is switched on, readied and pushed with a fresh random lift, until the list
// is used up. The routine ends 0.25 s after the last shot, or with the level object.
// At the characters: one push per character, each with its own lift.
Routine VolleyAtCharacters(Level& level, std::vector<Ref<Body>> bullets, float factor, bool firstGun);
// At one target point.
Routine VolleyAtPoint(Level& level, std::vector<Ref<Body>> bullets, Ref<GameObject> target, float factor,
                      float openingDelay, bool firstGun);
// The step between two shots of a gun.
inline constexpr float kVolleyStep = 0.25f;

// ---- feedback ------------------------------------------------------------------------------

// A sound effect through the scene's sound player; nothing when the scene has none.
void PlaySound(const Component& from, std::string_view id);
// Shows the current level's hint through the scene's hint controller; nothing when it has none.
void ShowHint(const Component& from);

// ---- verdict rules -------------------------------------------------------------------------
// Each only ever writes false into _victory; an empty `players` leaves the verdict as it is.

// At the first character whose Life is false.
void AllAlive(Level& level);
// At the first character that is not connected or not alive.
void AllConnected(Level& level);
// At the first character still alive.
void AllDead(Level& level);
// At the first character that is connected.
void NoneConnected(Level& level);

}  // namespace ink
