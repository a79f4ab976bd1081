// Objective levels: every verdict rule as one table over the flags the characters and props keep,
// the set-up each level makes on its first frame and at the release, and level 102's tank.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "actors/ball.h"
#include "actors/dog.h"
#include "actors/house.h"
#include "actors/moutain.h"
#include "actors/player_object.h"
#include "actors/tv_vs_odien.h"
#include "levels/bombs_attackers_cars_goals/bombs_attackers_cars_goals_test.h"
#include "platform/physics/joint.h"
#include "platform/render/sprite_renderer.h"

using namespace ink;
using namespace ink::testing;

namespace {

// What a case may reach in its level; the fixtures name their objects as below.
class Objective : public LevelsB {
 public:
  using LevelsB::Get;
  using LevelsB::Object;
  using LevelsB::world;
  // The helpers from here on are public because the case functions in the tables are plain
  // lambdas, not members, and reach the level only through the Objective& they are given. Indexes
  // follow the level's players list from 0, and an index past its end throws, since Figure looks
  // it up with at().
  void Kill(size_t i) { Figure(i)->Life = false; }
  // Sets the flag directly, so a case needs no drawn line or contact to count as connected.
  void Connect(size_t i) { Figure(i)->connected = true; }
  // Puts `n` things into the hand of character i.
  void Hold(size_t i, int n) {
    // Each thing is created as a child of the hand, since the rules of levels 88 and 104 count the
    // hand's children. Hold(0, 2) therefore adds two children, while Hold(0, 0) would add none.
    for (int k = 0; k < n; ++k) world.scene.CreateObject("Thing", Figure(i)->Hand.get());
  }
  // Switches the object off rather than destroying it, so a rule that asks whether a cage or heart
  // is still active sees it as gone.
  void Off(const std::string& path) { Object(path)->SetActive(false); }
  // Finds a component for a case to change or inspect, and returns it by reference so that a flag
  // can be set in one expression. The path is relative to the level's own object and must lead to
  // an object carrying a T. Get reports a missing object, and the check here also reports an
  // object without the component.
  template <class T>
  T& Prop(const std::string& path) {
    T* t = Get<T>(path);
    EXPECT_NE(t, nullptr) << path;
    return *t;
  }
  // Gives access to the level script itself, for cases that change its players list or read its
  // _victory flag.
  Level& Script() { return *level(); }
};

// One row of the verdict table: the state to force on a level and the verdict that must follow
// from it.
struct VerdictCase {
  // Also becomes the suffix of the test's name, so it must be unique in the table and hold only
  // letters, digits and underscores.
  const char* name;
  int level;
  std::function<void(Objective&)> setup;  // run just before the verdict
  Verdict verdict;
};
// GoogleTest prints the parameter of a failing case through this operator; without it the struct
// would appear as raw bytes.
std::ostream& operator<<(std::ostream& out, const VerdictCase& c) { return out << c.name; }

class ObjectiveVerdictTest : public Objective, public ::testing::WithParamInterface<VerdictCase> {};

// Judge releases the level, runs it to 4.9 s, applies the row's setup and returns the verdict read
// at 5.2 s. Setting the flags that late leaves play only about a tenth of a second to alter them
// before the rule reads them at five seconds.
TEST_P(ObjectiveVerdictTest, FollowsTheLevelsOwnRule) {
  const VerdictCase& c = GetParam();
  Load(c.level);
  // The wrapping lambda is never empty, so Judge's own check for a missing setup does not cover
  // c.setup, which is called unconditionally.
  EXPECT_EQ(Judge([&] { c.setup(*this); }), c.verdict);
}

// Stands in for "change nothing". An empty std::function in a row would throw
// std::bad_function_call when the test calls it.
const auto kNothing = [](Objective&) {};

// Most rules are covered by a row that meets every condition and by rows that break one condition
// at a time, so a failing row points at the condition concerned. When a rule changes, its whole
// group of rows has to be looked at.
INSTANTIATE_TEST_SUITE_P(
    Table, ObjectiveVerdictTest,
    ::testing::Values(
        // 56: every listed character dead, the dog alive, at least one cage gone.
        VerdictCase{"L56Won", 56,
                    [](Objective& t) {
                      t.Kill(0);
                      t.Off("Cage1");
                    },
                    Verdict::Won},
        VerdictCase{"L56AllCagesInPlace", 56, [](Objective& t) { t.Kill(0); }, Verdict::Lost},
        VerdictCase{"L56DogDead", 56,
                    [](Objective& t) {
                      // The figure is dead and a cage is gone, so the dog's death is the one
                      // condition that can lose this case.
                      t.Kill(0);
                      t.Off("Cage2");
                      t.Prop<Dog>("Dog").Life = false;
                    },
                    Verdict::Lost},
        VerdictCase{"L56FigureAlive", 56, [](Objective& t) { t.Off("Cage1"); }, Verdict::Lost},
        // 59: no heart left active; the characters are not judged.
        VerdictCase{"L59HeartsGone", 59,
                    [](Objective& t) {
                      // Both hearts have to go, as the next row loses with only Heart1 off. The
                      // kill is there to show that a dead character does not spoil the win.
                      t.Off("Heart1");
                      t.Off("Heart2");
                      t.Kill(0);
                    },
                    Verdict::Won},
        VerdictCase{"L59OneHeartLeft", 59, [](Objective& t) { t.Off("Heart1"); }, Verdict::Lost},
        // 68: the player alive.
        VerdictCase{"L68Alive", 68, kNothing, Verdict::Won},
        VerdictCase{"L68Dead", 68, [](Objective& t) { t.Kill(0); }, Verdict::Lost},
        // 74: lost when the mountain is touched; lives are not consulted.
        VerdictCase{"L74KeptOff", 74, kNothing, Verdict::Won},
        VerdictCase{"L74DeadButKeptOff", 74, [](Objective& t) { t.Kill(0); }, Verdict::Won},
        VerdictCase{"L74Touched", 74, [](Objective& t) { t.Prop<Moutain>("Mountain").connected = true; },
                    Verdict::Lost},
        // 86: player1 saved, player2 and player3 killed.
        VerdictCase{"L86OneSavedTwoKilled", 86,
                    [](Objective& t) {
                      // Indexes are one lower than the names in the rule: 0 is player1, so these
                      // two calls kill player2 and player3 and leave player1 alive.
                      t.Kill(1);
                      t.Kill(2);
                    },
                    Verdict::Won},
        VerdictCase{"L86SecondAlive", 86, [](Objective& t) { t.Kill(2); }, Verdict::Lost},
        VerdictCase{"L86ThirdAlive", 86, [](Objective& t) { t.Kill(1); }, Verdict::Lost},
        VerdictCase{"L86SavedOneDead", 86,
                    [](Objective& t) {
                      // With all three dead, both required kills are met, and only the death of
                      // player1 turns the verdict to lost.
                      t.Kill(0);
                      t.Kill(1);
                      t.Kill(2);
                    },
                    Verdict::Lost},
        // 88: the hand holds more than one child.
        VerdictCase{"L88TwoThings", 88, [](Objective& t) { t.Hold(0, 2); }, Verdict::Won},
        VerdictCase{"L88OneThing", 88, [](Objective& t) { t.Hold(0, 1); }, Verdict::Lost},
        // 89: the ball reached its goal.
        VerdictCase{"L89BallHome", 89, [](Objective& t) { t.Prop<Ball>("Ball").connected = true; },
                    Verdict::Won},
        VerdictCase{"L89BallAway", 89, kNothing, Verdict::Lost},
        // 92: television and socket both joined by the line.
        VerdictCase{"L92BothJoined", 92,
                    [](Objective& t) {
                      t.Prop<TVvsOdien>("TV").connected = true;
                      t.Prop<TVvsOdien>("Socket").connected = true;
                    },
                    Verdict::Won},
        VerdictCase{"L92SocketLeftOut", 92, [](Objective& t) { t.Prop<TVvsOdien>("TV").connected = true; },
                    Verdict::Lost},
        // 93: the good one connected and alive, the bad one dead.
        VerdictCase{"L93Won", 93,
                    [](Objective& t) {
                      t.Connect(0);
                      t.Kill(1);
                    },
                    Verdict::Won},
        VerdictCase{"L93BadAlive", 93, [](Objective& t) { t.Connect(0); }, Verdict::Lost},
        VerdictCase{"L93GoodNotConnected", 93, [](Objective& t) { t.Kill(1); }, Verdict::Lost},
        VerdictCase{"L93GoodDead", 93,
                    [](Objective& t) {
                      // The good one is connected and the bad one is dead, as in the winning row,
                      // so the loss comes from the good one's own death.
                      t.Connect(0);
                      t.Kill(0);
                      t.Kill(1);
                    },
                    Verdict::Lost},
        // 94: the house reached, tested once per listed character.
        VerdictCase{"L94HouseReached", 94, [](Objective& t) { t.Prop<House>("House").connected = true; },
                    Verdict::Won},
        VerdictCase{"L94HouseMissed", 94, kNothing, Verdict::Lost},
        VerdictCase{"L94NoCharacterNoTest", 94, [](Objective& t) { t.Script().players.clear(); },
                    Verdict::Won},
        // 96: helicopter and person both joined.
        VerdictCase{"L96BothJoined", 96,
                    [](Objective& t) {
                      t.Prop<TVvsOdien>("Helicopter").connected = true;
                      // The flag is read from the Grip child, so the path has to name it and not
                      // Person itself.
                      t.Prop<TVvsOdien>("Person/Grip").connected = true;
                    },
                    Verdict::Won},
        VerdictCase{"L96PersonLeftOut", 96,
                    [](Objective& t) { t.Prop<TVvsOdien>("Helicopter").connected = true; }, Verdict::Lost},
        // 102: lost unless the tank is hit (see TankVerdict below).
        VerdictCase{"L102NeverTouched", 102, kNothing, Verdict::Lost},
        // 104: every character connected, alive, and holding two or more.
        VerdictCase{"L104BothFull", 104,
                    [](Objective& t) {
                      t.Connect(0);
                      t.Connect(1);
                      // Two is the smallest number that fills a hand, and the three given to the
                      // other character show that more is accepted as well.
                      t.Hold(0, 2);
                      t.Hold(1, 3);
                    },
                    Verdict::Won},
        VerdictCase{"L104SecondHoldsOne", 104,
                    [](Objective& t) {
                      t.Connect(0);
                      t.Connect(1);
                      t.Hold(0, 2);
                      // One thing is just below the limit of two. The first character meets every
                      // condition, so the row also shows that one full hand does not make up for
                      // the other.
                      t.Hold(1, 1);
                    },
                    Verdict::Lost},
        VerdictCase{"L104FirstNotConnected", 104,
                    [](Objective& t) {
                      t.Connect(1);
                      t.Hold(0, 2);
                      t.Hold(1, 2);
                    },
                    Verdict::Lost},
        VerdictCase{"L104SecondDead", 104,
                    [](Objective& t) {
                      t.Connect(0);
                      t.Connect(1);
                      t.Hold(0, 2);
                      t.Hold(1, 2);
                      // Both characters are connected and hold two, which leaves the second one's
                      // death as the only reason to lose.
                      t.Kill(1);
                    },
                    Verdict::Lost},
        // 108: the protected object intact.
        VerdictCase{"L108Intact", 108, kNothing, Verdict::Won},
        VerdictCase{"L108Broken", 108, [](Objective& t) { t.Prop<PlayerObject>("Vase")._life = false; },
                    Verdict::Lost}),
    [](const auto& info) { return std::string(info.param.name); });

class Level92ScreenTest : public Objective, public ::testing::WithParamInterface<bool> {};

// The television lights up in the same call that judges the level won; a lost level keeps the
// dark screen.
TEST_P(Level92ScreenTest, LightsOnlyWhenWon) {
  const bool joined = GetParam();
  Load(92);
  // Taken before the release and read again after the verdict, which works because the same level
  // copy stays loaded throughout.
  SpriteRenderer& screen = Prop<SpriteRenderer>("Screen");
  Verdict v = Judge([&] {
    Prop<TVvsOdien>("TV").connected = true;
    // Only the socket differs between the two runs; the television is joined in both. The dark
    // screen in the false run therefore shows that joining the television alone does not light it.
    Prop<TVvsOdien>("Socket").connected = joined;
  });
  EXPECT_EQ(v, joined ? Verdict::Won : Verdict::Lost);
  EXPECT_EQ(screen.sprite, joined ? "props/tv_on.svg" : "props/tv_off.svg");
}

INSTANTIATE_TEST_SUITE_P(Cases, Level92ScreenTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Joined" : "SocketLeftOut"; });

// One row checks the same level twice, so that a change made at the release can be told apart from
// one already made on the first frame.
struct SetUpCase {
  const char* name;
  int level;
  // Both functions are called unconditionally, so a row has to supply both.
  std::function<void(Objective&)> afterFirstFrame, afterRelease;
};
std::ostream& operator<<(std::ostream& out, const SetUpCase& c) { return out << c.name; }

class ObjectiveSetUpTest : public Objective, public ::testing::WithParamInterface<SetUpCase> {};

// What the levels change on their first frame and at the release.
TEST_P(ObjectiveSetUpTest, PreparesItsBodies) {
  const SetUpCase& c = GetParam();
  Load(c.level);
  c.afterFirstFrame(*this);
  Release();
  // Lets changes that take effect a frame after the release happen before the second check.
  world.Frames(2);
  c.afterRelease(*this);
}

INSTANTIATE_TEST_SUITE_P(
    Levels, ObjectiveSetUpTest,
    ::testing::Values(
        SetUpCase{"L59FigureMadeLight", 59,
                  [](Objective& t) {
                    // Covers the whole figure, limbs included, and not just its root body.
                    for (Body* b : t.Object("A")->GetComponentsInChildren<Body>()) EXPECT_EQ(b->mass(), 1.f);
                  },
                  [](Objective& t) { EXPECT_EQ(t.Get("A")->bodyType(), BodyType::Dynamic); }},
        SetUpCase{"L68HingeOnAtTheRelease", 68,
                  [](Objective& t) { EXPECT_FALSE(t.Get<HingeJoint>("A")->enabled()); },
                  [](Objective& t) {
                    EXPECT_TRUE(t.Get<HingeJoint>("A")->enabled());
                    EXPECT_EQ(t.Get("A")->bodyType(), BodyType::Dynamic);
                  }},
        SetUpCase{"L74FiguresLockedAFrameLaterMountainFreed", 74,
                  [](Objective& t) {
                    // This extra frame passes before the release, so the checks below still
                    // describe the level before it.
                    t.world.Frames(1);  // the one-frame wait of StartCo
                    EXPECT_EQ(t.Get("A")->bodyType(), BodyType::Dynamic);
                    // The figure is already dynamic while the mountain is still held, which shows
                    // that the two are freed at different moments.
                    EXPECT_EQ(t.Get("Mountain")->bodyType(), BodyType::Kinematic);
                  },
                  [](Objective& t) { EXPECT_EQ(t.Get("Mountain")->bodyType(), BodyType::Dynamic); }},
        SetUpCase{"L89BallFreed", 89,
                  [](Objective& t) { EXPECT_EQ(t.Get("Ball")->bodyType(), BodyType::Kinematic); },
                  [](Objective& t) { EXPECT_EQ(t.Get("Ball")->bodyType(), BodyType::Dynamic); }},
        SetUpCase{"L96PersonHeldKinematic", 96,
                  [](Objective& t) {
                    // Every body under Person is checked before the release; afterwards the root
                    // body alone stands for the figure.
                    for (Body* b : t.Object("Person")->GetComponentsInChildren<Body>())
                      EXPECT_EQ(b->bodyType(), BodyType::Kinematic);
                  },
                  [](Objective& t) { EXPECT_EQ(t.Get("Person")->bodyType(), BodyType::Kinematic); }},
        SetUpCase{"L102LostFromTheFirstFrame", 102, [](Objective& t) { EXPECT_FALSE(t.Script()._victory); },
                  [](Objective& t) { EXPECT_FALSE(t.Script()._victory); }},
        SetUpCase{"L108VaseFreed", 108,
                  [](Objective& t) { EXPECT_EQ(t.Get("Vase")->bodyType(), BodyType::Kinematic); },
                  [](Objective& t) { EXPECT_EQ(t.Get("Vase")->bodyType(), BodyType::Dynamic); }}),
    [](const auto& info) { return std::string(info.param.name); });

struct TankCase {
  const char* name;
  const char* dropped;  // the crate let fall onto the tank, or nullptr
  Verdict verdict;
};
std::ostream& operator<<(std::ostream& out, const TankCase& c) { return out << c.name; }

// Builds on LevelsB without Judge, because the deciding touch has to come from a real fall during
// play and not from a flag set just before the verdict.
class TankVerdict : public LevelsB, public ::testing::WithParamInterface<TankCase> {};

// Level 102 starts lost; only a touch of the tank by the harmless line's tag wins it, and the tank
// shows its mask then.
TEST_P(TankVerdict, IsWonOnlyWhenTheHarmlessLineTouchesTheTank) {
  const TankCase& c = GetParam();
  Load(102);
  // Fetched before anything falls, so the same object can be examined once the verdict is in.
  GameObject* mask = Object("Tank/Mask");
  Release();
  RunUntil(0.5);
  // Switching simulation on is what lets the chosen crate fall. This happens 0.5 s after the
  // release, which leaves it 4.5 s to reach the tank before the verdict at five seconds. With
  // nullptr no crate is let go.
  if (c.dropped) Get(c.dropped)->SetSimulated(true);
  // Counted from the release, not from the drop, so this runs 4.7 s more and ends just after the
  // verdict.
  RunUntil(5.2);
  EXPECT_EQ(world.flow->verdict(), c.verdict);
  // Checks both directions: the mask must show after a win and must stay hidden after a loss,
  // including when the deadly crate was dropped.
  EXPECT_EQ(mask->activeSelf(), c.verdict == Verdict::Won);
}

// The Harmless and Deadly rows drop their crates in the same way and at the same time, so the
// opposite verdicts come from which crate lands.
INSTANTIATE_TEST_SUITE_P(Cases, TankVerdict,
                         ::testing::Values(TankCase{"NothingTouches", nullptr, Verdict::Lost},
                                           TankCase{"HarmlessTouches", "Harmless", Verdict::Won},
                                           TankCase{"DeadlyTouches", "Deadly", Verdict::Lost}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
