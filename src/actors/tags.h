// The game's tag vocabulary: the only way hazards, lines and props tell a character what they are.
// Every tag here is declared in assets/project.json.
#pragma once

namespace ink::tags {

// Deadly: the line of a level whose _linedestroy is set, and deadly hazards. Kills a vulnerable
// part that touches it (or enters it as a trigger) and requests the release.
inline constexpr const char* Finish = "Finish";
// The harmless line. Characters ignore it; the tank and TV props react to it.
inline constexpr const char* Respawn = "Respawn";
// Projectiles: kill a vulnerable part on contact (not as triggers) and request the release.
inline constexpr const char* Bullet = "Bullet";
// Heavy or moving bodies: kill a vulnerable part when faster than 20 world units per second.
inline constexpr const char* Rig = "Rig";
// Knocks a figure loose into a ragdoll.
inline constexpr const char* Unlock = "Unlock";
// Goal objects: a vulnerable part touching one sets the character's `connected`.
inline constexpr const char* Connect = "Connect";
// Body parts of protected characters.
inline constexpr const char* Player = "Player";
// Sets off bombs.
inline constexpr const char* ActiveBoom = "ActiveBoom";

// Faster than this (world units per second), a "Rig" body kills.
inline constexpr float kRigDeadlySpeed = 20.0f;

}  // namespace ink::tags
