// Tweens on the virtual clock: ease curves, exact end values, timing of delays and completion
// chains, targets that die, tweens sharing a target, killing, snapping, rotation and paths.
#include "platform/time/tween.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/scene/scene.h"

using namespace ink;

namespace {

// Steps a Scene by hand-picked frame times and compares what tweens did with values worked out
// from the ease curves and durations. The fixture owns the Scene, makes objects in it and advances
// it, since running tweens progress inside Scene::Frame. A test starts tweens, runs some frames,
// then reads transforms, handles or callback counts. Final values are compared exactly, while
// midway estimates get a tolerance. This log is global and outlives a test, so the fixture empties
// it before each one.
std::vector<std::string> g_log;

// The suffix is the scene's frame count at the moment of the call, so "first@15" says the callback
// ran during frame 15.
std::string At(const Scene& s, const std::string& what) {
  return what + "@" + std::to_string(s.time().frameCount);
}

// Logs its Update and LateUpdate, so that callbacks can be placed between them.
class Marker : public Component {
  INK_COMPONENT(Marker)
 public:
  void Update() override { g_log.push_back(At(scene(), "update")); }
  void LateUpdate() override { g_log.push_back(At(scene(), "late")); }
};

// Something with a colour, as images and sprite renderers have.
class Tint : public Component {
  INK_COMPONENT(Tint)
 public:
  Color color() const { return color_; }
  void SetColor(Color c) { color_ = c; }

 private:
  // Tenths like these have no exact float form, so a tween that merely summed up its steps could
  // miss its end value by a rounding error.
  Color color_{0.1f, 0.2f, 0.3f, 0.4f};
};

class TweenTest : public ::testing::Test {
 protected:
  void SetUp() override { g_log.clear(); }
  GameObject* Make(const std::string& name, GameObject* parent = nullptr) {
    return scene.CreateObject(name, parent);
  }
  // Advances the clock by n * dt in equal steps, so the number of frames decides exactly where a
  // tween stands.
  void Frames(int n, float dt) {
    for (int i = 0; i < n; ++i) scene.Frame(dt);
  }
  // A scene without a TweenRunner counts as having no active tweens instead of dereferencing null.
  size_t Active() {
    TweenRunner* r = scene.GetSystem<TweenRunner>();
    return r ? r->activeCount() : 0;
  }
  Scene scene;
};

TEST(EaseTest, Curves) {
  struct Case {
    Ease ease;
    float t, expected;
  };
  // OutQuad at 0.5 is 1 - 0.5 * 0.5 = 0.75, and InOutQuad at 0.75 is 1 - 2 * 0.25 * 0.25 = 0.875.
  // The last two rows need t clamped to 0..1: without it, OutQuad at 2 would give 1 - (1 - 2) * (1
  // - 2) = 0, not 1.
  const Case cases[] = {
      {Ease::OutQuad, 0.5f, 0.75f},     {Ease::Linear, 0.5f, 0.5f},       {Ease::InQuad, 0.5f, 0.25f},
      {Ease::InOutQuad, 0.25f, 0.125f}, {Ease::InOutQuad, 0.75f, 0.875f}, {Ease::OutCubic, 0.5f, 0.875f},
      {Ease::InOutSine, 0.5f, 0.5f},    {Ease::OutQuad, -1.f, 0.f},       {Ease::OutQuad, 2.f, 1.f},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(Evaluate(c.ease, c.t), c.expected, 1e-6f) << int(c.ease) << " at " << c.t;
  // Walks the enum by number from 0 through OutBack, so an ease numbered after OutBack is not
  // covered here. The ends are compared without tolerance because exact end values of tweens
  // depend on them.
  for (int e = 0; e <= int(Ease::OutBack); ++e) {
    EXPECT_EQ(Evaluate(Ease(e), 0), 0.f) << e;
    EXPECT_EQ(Evaluate(Ease(e), 1), 1.f) << e;
  }
}

TEST_F(TweenTest, TheDefaultEaseIsOutQuad) {
  GameObject* o = Make("o");
  Tween::Move(o, {4, 0, 0}, 0.5f);
  // 15 frames of 1/60 s are 0.25 s of 0.5 s, so t is 0.5, the eased value 0.75 and x is 0.75 * 4 =
  // 3.
  Frames(15, 1 / 60.f);  // halfway in time, three quarters of the way
  EXPECT_NEAR(o->transform().position().x, 3.0f, 1e-5f);
}

TEST_F(TweenTest, EveryKindEndsOnItsExactEndValue) {
  GameObject* parent = Make("parent");
  parent->transform().SetLocalPosition({0.3f, -0.7f, 0});
  // One row per kind of tween. The start and check functions receive the object, so the same row
  // can run on a root and on a child.
  struct Case {
    const char* name;
    std::function<void(GameObject*)> start;  // tweens from awkward start values over 0.3 s
    std::function<void(GameObject*)> check;
  };
  const Case cases[] = {
      {"move",
       [](GameObject* o) {
         Tween::Move(o, {0.7f, 0.3f, 0.1f}, 0.3f);
       },
       [](GameObject* o) { EXPECT_EQ(o->transform().position(), Vec3(0.7f, 0.3f, 0.1f)); }},
      {"local move",
       [](GameObject* o) {
         Tween::LocalMove(o, {0.7f, 0.3f, 0.1f}, 0.3f);
       },
       [](GameObject* o) { EXPECT_EQ(o->transform().localPosition(), Vec3(0.7f, 0.3f, 0.1f)); }},
      {"local move x",
       [](GameObject* o) {
         // Sets y and z as well, so the check can show that a tween of x leaves the other two axes
         // alone.
         o->transform().SetLocalPosition({0.1f, 0.2f, 0.3f});
         Tween::LocalMoveX(o, -40.3f, 0.3f);
       },
       [](GameObject* o) { EXPECT_EQ(o->transform().localPosition(), Vec3(-40.3f, 0.2f, 0.3f)); }},
      {"local move y", [](GameObject* o) { Tween::LocalMoveY(o, 0.7f, 0.3f); },
       [](GameObject* o) { EXPECT_EQ(o->transform().localPosition().y, 0.7f); }},
      {"local move z", [](GameObject* o) { Tween::LocalMoveZ(o, 0.7f, 0.3f); },
       [](GameObject* o) { EXPECT_EQ(o->transform().localPosition().z, 0.7f); }},
      {"scale",
       [](GameObject* o) {
         o->transform().SetLocalScale({0.1f, 0.1f, 0.1f});
         Tween::Scale(o, {1.6f, 1.6f, 0.8f}, 0.3f);
       },
       [](GameObject* o) { EXPECT_EQ(o->transform().localScale(), Vec3(1.6f, 1.6f, 0.8f)); }},
      {"rotate",
       [](GameObject* o) {
         Tween::Rotate(o, {0, 0, 33.3f}, 0.3f);
       },
       [](GameObject* o) {
         // A separate Transform converts the same angles to a rotation, so both sides went through
         // the same conversion and can be compared exactly. World and local rotation agree here
         // because this check runs on the root only.
         Transform expected(*o);
         expected.SetLocalEulerAngles({0, 0, 33.3f});
         EXPECT_EQ(o->transform().rotation(), expected.localRotation());
       }},
      {"local rotate",
       [](GameObject* o) {
         Tween::LocalRotate(o, {10, 20, 30}, 0.3f);
       },
       [](GameObject* o) {
         Transform expected(*o);
         expected.SetLocalEulerAngles({10, 20, 30});
         EXPECT_EQ(o->transform().localRotation(), expected.localRotation());
       }},
      {"colour", [](GameObject* o) { Tween::Color(o->AddComponent<Tint>(), Color(0, 0, 0, 0.8f), 0.3f); },
       [](GameObject* o) { EXPECT_EQ(o->GetComponent<Tint>()->color(), Color(0, 0, 0, 0.8f)); }},
      {"value",
       [](GameObject* o) {
         // The setter captures the object pointer by value, because o is a parameter that is gone
         // when the tween later calls it.
         Tween::Value(o, 0.1f, 0.7f, 0.3f, [o](float v) { o->transform().SetLocalPosition({v, 0, 0}); });
       },
       [](GameObject* o) { EXPECT_EQ(o->transform().localPosition().x, 0.7f); }},
      {"path",
       [](GameObject* o) {
         Tween::Path(o, {{0.1f, 0.2f, 0}, {0.7f, 0.3f, 0}}, 0.3f);
       },
       [](GameObject* o) { EXPECT_EQ(o->transform().position(), Vec3(0.7f, 0.3f, 0)); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject* root = Make(std::string(c.name) + " root");
    root->transform().SetLocalPosition({0.1f, 0.2f, 0.3f});
    GameObject* child = Make(std::string(c.name) + " child", parent);  // local values that are not world ones
    c.start(root);
    c.start(child);
    // Three steps reach 0.21 s and five reach 0.35 s. The last step overshoots the 0.3 s duration,
    // so the end value must come from clamping and not from landing on it.
    Frames(3, 0.07f);
    EXPECT_EQ(Active(), 2u) << "still running at 0.21 s";
    Frames(2, 0.07f);
    EXPECT_EQ(Active(), 0u);
    c.check(root);
    if (std::string(c.name) != "move" && std::string(c.name) != "rotate" && std::string(c.name) != "path")
      c.check(child);  // world values of a child go through its parent's matrix
  }
}

TEST_F(TweenTest, ChainedTweensEndTogetherAtTheSumOfTheirDurationsInTheAnimatePhase) {
  Make("marker")->AddComponent<Marker>();
  GameObject* tick = Make("Tick");
  // The first tween grows the object from zero. The second has the same end value as the first, so
  // it changes nothing visible and serves purely to measure time.
  tick->transform().SetLocalScale({0, 0, 0});
  Tween::Scale(tick, {1, 1, 0}, 0.25f).OnComplete([&] {
    g_log.push_back(At(scene, "first"));
    Tween::Scale(tick, {1, 1, 0}, 0.25f).OnComplete([&] { g_log.push_back(At(scene, "second")); });
  });
  Frames(40, 1 / 60.f);
  std::vector<std::string> callbacks;
  // Finds callbacks by prefix, then requires the entries next to them to be the Marker's Update
  // before and LateUpdate after, with the same frame number. For "first@15" these are "update@15"
  // and "late@15".
  for (size_t i = 0; i < g_log.size(); ++i)
    if (g_log[i].rfind("first", 0) == 0 || g_log[i].rfind("second", 0) == 0) {
      callbacks.push_back(g_log[i]);
      EXPECT_EQ(g_log[i - 1], "update@" + g_log[i].substr(g_log[i].find('@') + 1));
      EXPECT_EQ(g_log[i + 1], "late@" + g_log[i].substr(g_log[i].find('@') + 1));
    }
  // 15 frames of 1/60 s make 0.25 s. The second tween starts inside the first one's callback on
  // frame 15 and ends on frame 30, so the handover costs no extra frame.
  EXPECT_EQ(callbacks, (std::vector<std::string>{"first@15", "second@30"}));
  EXPECT_EQ(tick->transform().localScale(), Vec3(1, 1, 0));
}

TEST_F(TweenTest, ADelayedTweenTakesItsStartValueWhenTheDelayEnds) {
  GameObject* box = Make("SuccessTable");
  box->transform().SetLocalScale({0, 0, 0});
  bool done = false;
  Tween::Scale(box, {1, 1, 0}, 0.25f).SetDelay(1).OnComplete([&] { done = true; });
  Frames(30, 1 / 60.f);
  EXPECT_EQ(box->transform().localScale(), Vec3(0, 0, 0));
  box->transform().SetLocalScale({0.5f, 0.5f, 0.5f});  // moved during the delay
  Frames(30, 1 / 60.f);                                // 1.0 s: starts from there
  EXPECT_NEAR(box->transform().localScale().x, 0.5f, 1e-5f);
  EXPECT_NEAR(box->transform().localScale().z, 0.5f, 1e-5f);
  Frames(1, 1 / 60.f);
  EXPECT_GT(box->transform().localScale().x, 0.5f);
  // Frame 61 was the first to move the scale. These 13 bring the count to 74, one short of the 75
  // frames that make 1.25 s.
  Frames(13, 1 / 60.f);
  EXPECT_FALSE(done);
  Frames(1, 1 / 60.f);  // 1.25 s
  EXPECT_TRUE(done);
  EXPECT_EQ(box->transform().localScale(), Vec3(1, 1, 0));
}

TEST_F(TweenTest, ADestroyedTargetEndsItsTweensWithoutCallback) {
  GameObject* cup = Make("cup");
  GameObject* other = Make("other");
  GameObject* owner = Make("owner");
  int callbacks = 0;
  // Three ways to lose a target: a tween on the object itself, one on a component of it, and one
  // whose own target survives while the object it is linked to dies.
  TweenHandle move = Tween::Move(cup, {5, 0, 0}, 0.5f).OnComplete([&] { ++callbacks; });
  TweenHandle tint =
      Tween::Color(cup->AddComponent<Tint>(), Color::Black(), 0.5f).OnComplete([&] { ++callbacks; });
  TweenHandle linked = Tween::Move(other, {5, 0, 0}, 0.5f).SetLink(owner).OnComplete([&] { ++callbacks; });
  Frames(10, 0.02f);
  scene.Destroy(cup);
  scene.Destroy(owner);
  // Checked before another frame runs: the handle reports the dead target at once.
  EXPECT_FALSE(move.active());
  // 0.6 s is longer than the 0.3 s the tweens had left, so a callback that was still pending would
  // have fired by now.
  Frames(30, 0.02f);
  EXPECT_EQ(callbacks, 0);
  EXPECT_FALSE(tint.active());
  EXPECT_FALSE(linked.active());
  EXPECT_LT(other->transform().position().x, 5.f);  // stopped where it was
  EXPECT_EQ(Active(), 0u);
}

TEST_F(TweenTest, TheLastTweenMadeOnATargetWritesLast) {
  // A button pressed and released 0.05 s later: both tweens run, the release wins and ends last.
  GameObject* button = Make("button");
  button->transform().SetLocalScale({2, 2, 1});
  std::vector<std::string> ends;
  Tween::Scale(button, Vec3(1.6f, 1.6f, 0.8f), 0.2f).OnComplete([&] { ends.push_back("press"); });
  Frames(3, 1 / 60.f);
  Tween::Scale(button, Vec3(2, 2, 1), 0.2f).OnComplete([&] { ends.push_back("release"); });
  // The press tween has run 3 + 9 = 12 frames, its full 0.2 s, while the release tween has run 9
  // and is still on its way. The scale differs from the press end value only if the release tween
  // writes after it in that frame.
  Frames(9, 1 / 60.f);  // the press tween ended (0.2 s) and was overwritten in the same frame
  EXPECT_EQ(ends, std::vector<std::string>{"press"});
  EXPECT_NE(button->transform().localScale(), Vec3(1.6f, 1.6f, 0.8f));
  Frames(10, 1 / 60.f);
  EXPECT_EQ(ends, (std::vector<std::string>{"press", "release"}));
  EXPECT_EQ(button->transform().localScale(), Vec3(2, 2, 1));
}

TEST_F(TweenTest, KillStopsWhereItIsOrCompletesAtOnce) {
  GameObject* a = Make("a");
  GameObject* b = Make("b");
  int callbacks = 0;
  TweenHandle ha = Tween::Move(a, {1, 0, 0}, 1).OnComplete([&] { ++callbacks; });
  TweenHandle hb = Tween::Move(b, {1, 0, 0}, 1).OnComplete([&] { ++callbacks; });
  Frames(10, 0.02f);
  Vec3 at = a->transform().position();
  ha.Kill();
  hb.Kill(true);
  // No frame has run since the kills, so Kill(true) itself wrote the end value and called the
  // callback, and the plain Kill called none.
  EXPECT_EQ(callbacks, 1);
  EXPECT_EQ(b->transform().position(), Vec3(1, 0, 0));
  // 1.2 s more would carry either tween past its 1 s duration, which shows that neither moves or
  // calls back again.
  Frames(60, 0.02f);
  EXPECT_EQ(a->transform().position(), at);
  EXPECT_EQ(callbacks, 1);
  EXPECT_FALSE(ha.active());
  TweenHandle empty;
  empty.SetDelay(1).Kill(true);  // an empty handle is valid and does nothing
}

TEST_F(TweenTest, SnappingWritesWholeNumbersOnly) {
  GameObject* knob = Make("knob");
  Tween::LocalMoveX(knob, 40.4f, 0.25f).SetSnapping();
  for (int i = 0; i < 15; ++i) {
    scene.Frame(1 / 60.f);
    float x = knob->transform().localPosition().x;
    EXPECT_EQ(x, std::round(x)) << "frame " << i;
  }
  // Snapping outranks the exact end value: the tween was asked for 40.4 and rests on 40.
  EXPECT_EQ(knob->transform().localPosition().x, 40.f);
}

TEST_F(TweenTest, RotationTakesTheShortestWay) {
  GameObject* cup = Make("cup");
  cup->transform().SetEulerAngles({0, 0, 350});
  Tween::Rotate(cup, {0, 0, 10}, 0.2f).SetEase(Ease::Linear);
  // 0.1 s of 0.2 s with a linear ease is half of the 20 degrees from 350 to 10, which is 0.
  // DeltaAngle is used because the angle may read as just under 360 instead of just over 0.
  Frames(5, 0.02f);  // halfway: through 0, not back through 180
  EXPECT_NEAR(math::DeltaAngle(0, cup->transform().eulerAngles().z), 0.f, 1e-3f);
}

TEST_F(TweenTest, PathsSpendTheirTimeByLengthOrByPoint) {
  struct Case {
    PathMode mode;
    float atQuarter, atHalf;  // expected x at 0.25 s and y at 0.5 s of a 1 s walk
  };
  // From the origin to (1, 0) (length 1), then to (1, 3) (length 3); a point on the spot is skipped.
  const std::vector<Vec3> points = {{1, 0, 0}, {1, 0, 0}, {1, 3, 0}};
  // At constant speed the 4 units take 1 s, so 0.25 s covers 1 unit (x = 1) and 0.5 s covers 2 (y
  // = 1). Per point, the two real segments get 0.5 s each, so 0.25 s is half of the first (x =
  // 0.5) and 0.5 s is its end (y = 0). Counting the repeated point as a segment would give x =
  // 0.75 at 0.25 s.
  const Case cases[] = {{PathMode::ConstantSpeed, 1.0f, 1.0f}, {PathMode::PerPoint, 0.5f, 0.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.mode));
    // A new scene per mode lets the hand start from the origin again.
    Scene s;
    GameObject* hand = s.CreateObject("hand");
    TweenPath path{points, 1, c.mode, Ease::Linear};
    Tween::Path(hand, path);
    for (int i = 0; i < 5; ++i) s.Frame(0.05f);
    EXPECT_NEAR(hand->transform().position().x, c.atQuarter, 1e-4f);
    for (int i = 0; i < 5; ++i) s.Frame(0.05f);
    EXPECT_NEAR(hand->transform().position().y, c.atHalf, 1e-4f);
    for (int i = 0; i < 10; ++i) s.Frame(0.05f);
    EXPECT_EQ(hand->transform().position(), Vec3(1, 3, 0));
  }
}

}  // namespace
