// Curves, clips and the simple Animation component.
#include <cmath>

#include "AnimFixture.h"
#include "engine/anim/Animation.h"
#include "engine/anim/AnimationClip.h"
#include "engine/core/Log.h"
#include "engine/platform/Resources.h"
#include "engine/scene/SceneBuilder.h"

using namespace engine;
using animtest::Probe;
using Lines = std::vector<std::string>;

namespace {

class AnimationTest : public animtest::AnimTest {};

// Parses a clip for a test and returns null on failure. It uses EXPECT because ASSERT needs a void
// function, so a broken clip is reported here and the test runs on with a null clip unless it
// checks.
std::shared_ptr<const AnimationClip> clipFrom(const char* json) {
  std::string error;
  auto doc = JSONNode::parse(json, &error);
  EXPECT_TRUE(doc) << error;
  if (!doc) return nullptr;
  auto clip = AnimationClip::fromJSON(*doc, "test.json", error);
  EXPECT_TRUE(clip) << error;
  return clip;
}

}  // namespace

TEST(AnimationCurve, InterpolatesBetweenKeys) {
  struct Case {
    const char* name;
    Interpolation mode;
    std::vector<Keyframe> keys;
    float time, expected;
  };
  // The last member says whether the key brings its own tangents. Keys made by k do not, so their
  // zeros are placeholders; kt supplies real slopes.
  auto k = [](float t, float v) { return Keyframe{t, v, 0, 0, false}; };
  auto kt = [](float t, float v, float in, float out) { return Keyframe{t, v, in, out, true}; };
  // With flat tangents the curve follows 3t² - 2t³: at a quarter that is 0.15625, times 10 gives
  // 1.5625. In the computed case the slope of 1 at the first key adds 0.125 to the midpoint's 0.5,
  // giving 0.625; using the placeholder zeros would give only 0.5.
  const Case cases[] = {
      {"linear inside", Interpolation::Linear, {k(0, 0), k(1, 10)}, 0.25f, 2.5f},
      {"before the first key", Interpolation::Linear, {k(1, 3), k(2, 10)}, 0.0f, 3.0f},
      {"after the last key", Interpolation::Linear, {k(0, 0), k(1, 10)}, 7.0f, 10.0f},
      {"single key", Interpolation::Linear, {k(0.5f, 4)}, 0.1f, 4.0f},
      {"constant holds the earlier key", Interpolation::Constant, {k(0, 0), k(1, 10), k(2, 5)}, 1.5f, 10.0f},
      {"constant just before a key", Interpolation::Constant, {k(0, 0), k(1, 10)}, 0.99f, 0.0f},
      {"hermite flat tangents, middle", Interpolation::Hermite, {kt(0, 0, 0, 0), kt(1, 10, 0, 0)}, 0.5f, 5.0f},
      {"hermite flat tangents, quarter", Interpolation::Hermite, {kt(0, 0, 0, 0), kt(1, 10, 0, 0)}, 0.25f, 1.5625f},
      {"hermite with the line's slope is linear", Interpolation::Hermite, {kt(0, 0, 10, 10), kt(1, 10, 10, 10)}, 0.3f, 3.0f},
      // Tangents taken from the neighbours: 1 at the first key, 0 at the peak.
      {"hermite computed tangents", Interpolation::Hermite, {k(0, 0), k(1, 1), k(2, 0)}, 0.5f, 0.625f},
  };
  for (const Case& c : cases) {
    AnimationCurve curve;
    curve.interpolation = c.mode;
    curve.keys = c.keys;
    // Runs after both the mode and the keys are set and before the first evaluation, so changes to
    // either belong above it.
    curve.prepare();
    EXPECT_NEAR(curve.evaluate(c.time), c.expected, 1e-5f) << c.name;
  }
}

TEST(AnimationClip, BadClipsAreReportedWithTheirPlace) {
  struct Case {
    const char* json;
    const char* error;
  };
  // Each text is valid JSON, so the failure comes from building the clip. Messages are compared
  // whole, including the index of the curve, key or event, so a change of wording in the loader
  // has to be repeated here.
  const Case cases[] = {
      {R"({"curves": [{"component": "Nope", "property": "x", "keys": [[0, 0]]}]})",
       "test.json: curves[0]: unknown class \"Nope\""},
      {R"({"curves": [{"component": "Probe", "property": "nothing", "keys": [[0, 0]]}]})",
       "test.json: curves[0]: Probe has no field or property \"nothing\""},
      {R"({"curves": [{"component": "Probe", "property": "offset", "keys": [[0, 0]]}]})",
       "test.json: curves[0]: \"offset\" needs a channel (offset.x, ...)"},
      {R"({"curves": [{"component": "Probe", "property": "color.q", "keys": [[0, 0]]}]})",
       "test.json: curves[0]: \"color\" has no channel \"q\""},
      {R"({"curves": [{"component": "Probe", "property": "text", "keys": [[0, 0]]}]})",
       "test.json: curves[0]: Probe.text is not a number, flag, vector, colour or rotation"},
      {R"({"curves": [{"component": "Probe", "property": "value", "keys": [[0, 0], [0, 1]]}]})",
       "test.json: curves[0]: keys[1]: times must increase"},
      {R"({"curves": [{"component": "Probe", "property": "value", "keys": []}]})",
       "test.json: curves[0]: needs a non-empty \"keys\" array"},
      {R"({"curves": [{"component": "Probe", "property": "value", "keys": [[0, "a"]]}]})",
       "test.json: curves[0]: keys[0]: a key's time and value must be numbers"},
      {R"({"curves": [{"component": "GameObject", "property": "layer", "keys": [[0, 0]]}]})",
       "test.json: curves[0]: GameObject curves drive \"active\" only"},
      {R"({"wrap": "bounce"})", "test.json: \"wrap\" is once, loop, pingPong or clampForever"},
      {R"({"lenght": 2})", "test.json: unknown key \"lenght\""},
      {R"({"events": [{"time": 1}]})", "test.json: events[0]: needs a \"function\" name"},
      {R"({"events": [{"time": 1, "function": "f", "arg": [1]}]})",
       "test.json: events[0]: \"arg\" must be a flag, number or text"},
      {R"({"curves": [{"component": "Probe", "property": "offset.x", "keys": [[0, 0]]},
                      {"component": "Probe", "property": "offset.x", "keys": [[0, 1]]}]})",
       "test.json: two curves drive the root Probe.offset channel 0"},
  };
  for (const Case& c : cases) {
    std::string error;
    auto doc = JSONNode::parse(c.json, &error);
    ASSERT_TRUE(doc) << c.json;
    // A bad clip gives null and no partial result; one bad curve, key or event is enough to reject
    // it all.
    EXPECT_EQ(AnimationClip::fromJSON(*doc, "test.json", error), nullptr) << c.json;
    EXPECT_EQ(error, c.error);
  }
}

TEST(AnimationClip, WrapModesMapPlaybackTime) {
  struct Case {
    WrapMode wrap;
    double time;
    float local;
  };
  // The clip lasts 2 s. Loop takes the remainder, so 4.75 becomes 0.75, but exactly 2.0 stays at
  // the end. Ping-pong repeats every 4 s and runs backwards in the second half: 3.0 gives 4 - 3 =
  // 1, and 4.5 gives 0.5 on the way forward again. Once clamps at both ends.
  const Case cases[] = {
      {WrapMode::Loop, 2.5, 0.5f},       {WrapMode::Loop, 2.0, 2.0f},  // the end of a pass shows the end pose
      {WrapMode::Loop, 4.75, 0.75f},     {WrapMode::PingPong, 3.0, 1.0f},
      {WrapMode::PingPong, 2.5, 1.5f},   {WrapMode::PingPong, 4.5, 0.5f},
      {WrapMode::Once, 5.0, 2.0f},       {WrapMode::Once, -1.0, 0.0f},
      {WrapMode::ClampForever, 9.0, 2.0f},
  };
  for (const Case& c : cases) {
    AnimationClip clip;
    clip.length = 2;
    clip.wrap = c.wrap;
    EXPECT_FLOAT_EQ(clip.localTime(c.time), c.local) << wrapModeName(c.wrap) << " at " << c.time;
  }
  // No length is given, so it is taken from the content: the last key is at 1.5 and the event at
  // 1.75, and the later one wins. The name comes from the file name without its extension.
  auto clip = clipFrom(R"({"curves": [{"component": "Probe", "property": "value", "keys": [[0, 0], [1.5, 1]]}],
                           "events": [{"time": 1.75, "function": "hit"}]})");
  ASSERT_TRUE(clip);
  EXPECT_FLOAT_EQ(clip->length, 1.75f);  // the last key or event
  EXPECT_EQ(clip->name, "test");
}

TEST_F(AnimationTest, AnimationWritesEveryKindOfProperty) {
  GameObject* root = GameObject::create("Root");
  GameObject* arm = GameObject::create("Arm", root);
  auto* probe = root->addComponent<Probe>();
  // Distinct colour and position values make it visible if a curve for one channel overwrites the
  // others: only alpha and the arm's y are driven, so green must stay 0.2 and x and z must stay 5
  // and 7.
  probe->setColor(Color(0.1f, 0.2f, 0.3f, 1.0f));
  arm->transform()->setLocalPosition({5, 0, 7});
  auto* anim = root->addComponent<Animation>();
  // Time moves only through the evaluate calls below, which keeps each step exact.
  anim->playAutomatically = false;
  anim->addClip(clipFrom(R"({"name": "all", "length": 1, "curves": [
      {"component": "Probe", "property": "count", "keys": [[0, 0], [1, 10]]},
      {"component": "Probe", "property": "flag", "keys": [[0, false], [0.5, true]]},
      {"component": "Probe", "property": "color.a", "keys": [[0, 1], [1, 0]]},
      {"component": "Transform", "property": "localRotation", "keys": [[0, 0], [1, 90]]},
      {"path": "Arm", "component": "Transform", "property": "localPosition.y", "keys": [[0, 0], [1, 2]]},
      {"path": "Arm", "component": "GameObject", "property": "active", "keys": [[0, true], [0.6, false]]}]})"));
  ASSERT_TRUE(anim->play("all"));
  anim->evaluate(0.5f);  // the first evaluation shows the start without advancing
  EXPECT_EQ(probe->count, 0);
  struct Step {
    float advance;
    int count;
    bool flag;
    float alpha, angle, armY;
    bool armActive;
  };
  // Each row advances a quarter of the 1 s clip. At 0.75 the count is 7.5, written as 8, and the
  // arm has been switched off by its key at 0.6. Its y still reaches 1.5, so curves keep driving
  // an inactive child.
  const Step steps[] = {
      {0.25f, 3, false, 0.75f, 22.5f, 0.5f, true},  // 2.5 counts round up
      {0.25f, 5, true, 0.5f, 45.0f, 1.0f, true},    // a flag steps at its key
      {0.25f, 8, true, 0.25f, 67.5f, 1.5f, false},
  };
  for (const Step& s : steps) {
    anim->evaluate(s.advance);
    SCOPED_TRACE(anim->time());
    EXPECT_EQ(probe->count, s.count);
    EXPECT_EQ(probe->flag, s.flag);
    EXPECT_NEAR(probe->getColor().a, s.alpha, 1e-5f);
    EXPECT_NEAR(probe->getColor().g, 0.2f, 1e-6f);  // the other channels stay
    EXPECT_NEAR(root->transform()->localEulerAngles().z, s.angle, 1e-3f);
    EXPECT_NEAR(arm->transform()->localPosition().y, s.armY, 1e-5f);
    EXPECT_FLOAT_EQ(arm->transform()->localPosition().x, 5.0f);
    EXPECT_FLOAT_EQ(arm->transform()->localPosition().z, 7.0f);
    EXPECT_EQ(arm->activeSelf(), s.armActive);
  }
}

TEST_F(AnimationTest, AnimationEventsFireOncePerPass) {
  struct Case {
    const char* clip;
    int frames;
    Lines calls;
  };
  // 1/60 s frames; the first frame shows time 0, so after n frames (n - 1) / 60 s have played.
  const Case cases[] = {
      {R"({"wrap": "loop", "length": 0.5, "events": [{"time": 0, "function": "hit"},
                                                     {"time": 0.25, "function": "hitWith", "arg": 7}]})",
       64, {"hit", "hitWith:7", "hit", "hitWith:7", "hit"}},
      {R"({"wrap": "pingPong", "length": 0.5, "events": [{"time": 0.1, "function": "hitWith", "arg": 1},
                                                         {"time": 0.4, "function": "hitWith", "arg": 4}]})",
       73, {"hitWith:1", "hitWith:4", "hitWith:4", "hitWith:1", "hitWith:1"}},
      {R"({"wrap": "once", "length": 0.5, "events": [{"time": 0.2, "function": "say", "arg": "mid"},
                                                     {"time": 0.5, "function": "say", "arg": "end"}]})",
       90, {"say:mid", "say:end"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.clip);
    GameObject* obj = GameObject::create("Obj");
    auto* probe = obj->addComponent<Probe>();
    auto* anim = obj->addComponent<Animation>();
    anim->addClip(clipFrom(c.clip));  // added after it was enabled: played by hand
    ASSERT_TRUE(anim->play());
    frames(c.frames);
    EXPECT_EQ(probe->calls, c.calls);
    Object::destroy(obj);
    frames(1);
  }
}

TEST_F(AnimationTest, AnimationPlayStopRewind) {
  GameObject* obj = GameObject::create("Obj");
  auto* probe = obj->addComponent<Probe>();
  auto* anim = obj->addComponent<Animation>();
  // Neither a wrap nor a length is given: the clip plays once and ends at its last key, 0.5 s.
  anim->addClip(clipFrom(R"({"name": "up", "curves": [{"component": "Probe", "property": "value", "keys": [[0, 0], [0.5, 1]]}]})"));
  anim->addClip(clipFrom(R"({"name": "spin", "wrap": "loop", "curves": [{"component": "Probe", "property": "count", "keys": [[0, 0], [1, 60]]}]})"));
  // Added after it was enabled: playing starts by hand.
  EXPECT_FALSE(anim->isPlaying());
  // An unknown name is refused with a warning that names the object, and nothing starts.
  LogCapture log;
  EXPECT_FALSE(anim->play("missing"));
  EXPECT_TRUE(log.contains(LogLevel::Warning, "Animation: Obj: no clip \"missing\""));

  ASSERT_TRUE(anim->play("up"));
  // 16 frames play 15 / 60 = 0.25 s, half of the clip, so the value is 0.5.
  frames(16);
  EXPECT_TRUE(anim->isPlaying("up"));
  EXPECT_NEAR(probe->value, 0.5f, 1e-4f);
  ASSERT_TRUE(anim->play("up"));  // already playing: goes on
  // One more frame gives 16 / 60 s out of 0.5 s, or 16 / 30. Had the second play restarted the
  // clip, the value would be back at 0.
  frames(1);
  EXPECT_NEAR(probe->value, 16.0f / 30.0f, 1e-4f);
  frames(20);
  EXPECT_FALSE(anim->isPlaying());  // a once clip stops at its end, holding it
  EXPECT_FLOAT_EQ(probe->value, 1.0f);

  ASSERT_TRUE(anim->play("spin"));
  // 30 played frames are half a second, and the curve counts 60 per second.
  frames(31);
  EXPECT_EQ(probe->count, 30);
  anim->stop();
  frames(5);
  EXPECT_EQ(probe->count, 30);  // stopped: the pose stays
  EXPECT_FALSE(anim->isPlaying());
  ASSERT_TRUE(anim->play("spin"));  // stop rewound it
  // The first frame after play shows time 0 without advancing, so a count of 0 proves that stop
  // reset the position.
  frames(1);
  EXPECT_EQ(probe->count, 0);
  frames(10);
  // Unlike stop followed by play, rewind leaves the clip running, so the next frame already
  // advances and the count is 1 instead of 0.
  anim->rewind();
  frames(1);
  EXPECT_EQ(probe->count, 1);  // rewound to 0, then one frame played
  EXPECT_TRUE(anim->isPlaying("spin"));
}

TEST_F(AnimationTest, AnimationFromASceneFilePlaysAutomatically) {
  // The clip file is written first because building the scene loads the clips it lists.
  writeContent("anim/bob.json", R"({"wrap": "loop", "curves": [
      {"component": "Transform", "property": "localPosition.y", "keys": [[0, 0], [0.5, 1], [1, 0]]}]})");
  writeContent("scenes/bob.json", R"({"objects": [{"name": "Bob", "position": [3, 0, 0], "components": [
      {"type": "Animation", "clips": ["anim/bob.json"]}]}]})");
  std::string error;
  auto built = SceneBuilder::buildFile("scenes/bob.json", error);
  ASSERT_TRUE(built) << error;
  SceneBuilder::attach(scene, std::move(*built));
  GameObject* bob = scene->find("Bob");
  ASSERT_NE(bob, nullptr);
  auto* anim = bob->getComponent<Animation>();
  ASSERT_NE(anim, nullptr);
  // True right after attaching, before any frame has run. The clip is known by its file name, bob.
  EXPECT_TRUE(anim->isPlaying("bob"));
  frames(16);
  // A quarter second is halfway up to the key at 0.5 s. The x of 3 comes from the scene file and
  // is not touched by the y curve.
  EXPECT_NEAR(bob->transform()->localPosition().y, 0.5f, 1e-4f);
  EXPECT_FLOAT_EQ(bob->transform()->localPosition().x, 3.0f);

  writeContent("scenes/broken.json", R"({"objects": [{"name": "B", "components": [
      {"type": "Animation", "clips": ["anim/missing.json"]}]}]})");
  // A missing clip fails the whole scene build, and the error names the clip's path.
  EXPECT_FALSE(SceneBuilder::buildFile("scenes/broken.json", error));
  EXPECT_NE(error.find("anim/missing.json: no such file"), std::string::npos) << error;
}

// A clip stays cached after its last user went; the unload lets it go and keeps one in use.
TEST_F(AnimationTest, UnloadingUnusedAssetsFreesClipsNoLiveObjectUses) {
  writeContent("anim/spare.json", R"({"curves": [
      {"component": "Transform", "property": "localPosition.x", "keys": [[0, 0], [1, 2]]}]})");
  writeContent("anim/bob.json", R"({"wrap": "loop", "curves": [
      {"component": "Transform", "property": "localPosition.y", "keys": [[0, 0], [1, 1]]}]})");
  writeContent("scenes/bob.json", R"({"objects": [{"name": "Bob", "components": [
      {"type": "Animation", "clips": ["anim/bob.json"]}]}]})");
  std::string error;
  auto built = SceneBuilder::buildFile("scenes/bob.json", error);
  ASSERT_TRUE(built) << error;
  SceneBuilder::attach(scene, std::move(*built));
  // Weak pointers let the test watch the clips without keeping them alive; a shared pointer here
  // would count as a user and spoil the result. The pointer that load returns is gone by the end
  // of the statement, so from then on spare is held by the cache alone.
  std::weak_ptr<const AnimationClip> inUse = AnimationClip::load("anim/bob.json", error);
  std::weak_ptr<const AnimationClip> spare = AnimationClip::load("anim/spare.json", error);
  ASSERT_FALSE(inUse.expired()) << error;
  ASSERT_FALSE(spare.expired()) << error;

  // At least one, because only the spare clip is certain to be freed; the count may include other
  // assets.
  EXPECT_GE(Resources::unloadUnusedAssets(), 1u);
  EXPECT_TRUE(spare.expired());
  ASSERT_FALSE(inUse.expired());
  // The same pointer comes back, so the clip in use stayed in the cache and was not loaded a
  // second time.
  EXPECT_EQ(AnimationClip::load("anim/bob.json", error), inUse.lock());
  // Asked for again, the clip that went loads anew.
  EXPECT_NE(AnimationClip::load("anim/spare.json", error), nullptr) << error;

  // Once its object is gone, the unload frees the other one too.
  Object::destroy(scene->find("Bob"));
  // A frame runs between the destroy and the unload, so that the object no longer counts as a user
  // of its clip.
  frames(1);
  Resources::unloadUnusedAssets();
  EXPECT_TRUE(inUse.expired());
}
