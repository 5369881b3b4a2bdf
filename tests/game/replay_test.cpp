// Recording what Input saw, writing it, reading it back and replaying it frame for frame.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/input/InputRecorder.h"
#include "engine/input/ScriptedInput.h"
#include "engine/reflect/Registry.h"
#include "game/ReplaySettings.h"

using namespace engine;
using Kind = ScriptedEvent::Kind;
using FrameInput = InputRecorder::FrameInput;

namespace {

// Queues, at the start of chosen frames, what a window would have queued.
class FakeWindow final : public EngineModule {
public:
  // Keyed by the frame count, with 1 for the first step. A frame without an entry queues nothing.
  std::map<int64_t, std::function<void()>> at;
  void beginFrame() override {
    // The frame is looked up at its start, so what the callback queues is taken by an InputModule
    // added after this module in that same frame. Added the other way round, the input would reach
    // the game a frame late.
    if (auto it = at.find(Time::frameCount()); it != at.end()) it->second();
  }
};

// The input state of every frame, as the game saw it.
class StateLog final : public EngineModule {
public:
  // Index 0 holds frame 1. The module has to be added after the InputModule so that capture reads
  // the state already updated for the frame.
  std::vector<FrameInput> frames;
  void beginFrame() override { frames.push_back(FrameInput::capture()); }
};

// Compares the state field by field and exactly, without tolerance. That works for a replay
// because the test's coordinates, such as 30.25 and 36.125, are short in decimal and exact as
// floats, so writing them as text loses nothing.
bool sameState(const FrameInput& a, const FrameInput& b) {
  return a.position == b.position && a.held == b.held && a.pressed == b.pressed && a.released == b.released &&
         a.keyHeld == b.keyHeld && a.keyPressed == b.keyPressed && a.keyReleased == b.keyReleased && a.text == b.text &&
         a.focusChanges == b.focusChanges;
}

// The app's pause notices a behaviour receives, with their frames.
class PauseLog final : public Behaviour {
  TW_CLASS(PauseLog, Behaviour)
public:
  // Pairs of frame count and paused flag in order of arrival, so a loss and a return within one
  // frame stay two entries.
  std::vector<std::pair<int64_t, bool>> notices;
  void onApplicationPause(bool paused) override { notices.emplace_back(Time::frameCount(), paused); }
};

}  // namespace
// The unnamed namespace is closed before this line and opened again after it. PauseLog can still
// be named here because the members of an unnamed namespace are visible in the scope around it.
TW_REGISTER(PauseLog) {}
namespace {

PauseLog* addPauseLog() { return GameObject::create("PauseLog")->addComponent<PauseLog>(); }

// Builds an expected event from a frame number instead of a time. The virtual clock runs at 60
// frames a second and frame 1 is at 0, so frame 2 gives 1/60 and frame 9 gives 8/60.
ScriptedEvent event(int frame, Kind kind, Vector2 p = {}, KeyCode key = KeyCode::None, std::string text = {}) {
  ScriptedEvent e;
  e.time = (frame - 1) / 60.0;
  e.kind = kind;
  e.position = p;
  e.key = key;
  e.text = std::move(text);
  return e;
}

// Gives each test a folder named after it, so that tests of this fixture don't read each other's
// recordings, and removes it with its contents afterwards.
class ProgramReplay : public ::testing::Test {
protected:
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() /
          ("tw_replay_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::create_directories(dir);
    file = (dir / "session.txt").string();
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  std::filesystem::path dir;
  std::string file;
};

TEST_F(ProgramReplay, RecordWriteParseAndReplayGiveTheSameFrames) {
  const int frameCount = 10;
  std::vector<FrameInput> original;
  std::vector<std::pair<int64_t, bool>> originalPauses;
  {
    // The block ends the recording engine before the replaying one is built, so nothing but the
    // file carries input over. The logs are copied out at its end because they go with it.
    Engine engine;
    FakeWindow window;
    InputModule input;
    InputRecorder recorder;
    StateLog log;
    // The script covers what a frame's state can blur: repeated changes, several moves, and
    // buttons or keys that change more than once in a frame. Frames 1 and 10 queue nothing.
    window.at = {
        {2, [] { Input::queuePointerMove({10, 20}); }},
        // The window loses the focus, then says so again (no change).
        {3, [] { Input::queuePointer(0, true, {30.25f, 40.5f}); Input::queueFocus(false); }},
        {4, [] { Input::queuePointerMove({35, 45}); Input::queuePointerMove({36.125f, 46}); Input::queueFocus(false); }},
        // Lifted and put down again within one frame.
        {5, [] { Input::queuePointer(0, false, {37, 47}); Input::queuePointer(0, true, {38, 48}); }},
        {6, [] { Input::queueKey(KeyCode::Space, true); Input::queueText("a b#%"); Input::queueFocus(true); }},
        {7, [] {
           // Space is held since frame 6, so up, down, up leaves it free with both its pressed and
           // released flags set. The recorder has to work the three events out from those flags.
           Input::queueKey(KeyCode::Space, false);
           Input::queueKey(KeyCode::Space, true);
           Input::queueKey(KeyCode::Space, false);
           Input::queuePointer(0, false, {50, 60});
         }},
        // A tap shorter than a frame, and the back key.
        {8, [] { Input::queueKey(KeyCode::Escape, true); Input::queuePointer(0, true, {1, 2}); Input::queuePointer(0, false, {1, 2}); }},
        // Minimised and restored within one frame.
        {9, [] {
           Input::queueKey(KeyCode::Escape, false);
           // Pointer 1 isn't the button that is recorded, so only its position shows up, as a move
           // to 5, 5.
           Input::queuePointer(1, true, {5, 5});
           // The focus is the same before and after this frame. Comparing the two ends would miss
           // the change, so the state also carries the list of focus changes.
           Input::queueFocus(false);
           Input::queueFocus(true);
         }},
    };
    PauseLog* pauses = addPauseLog();
    // The order matters: the window queues, the input module turns the queue into the frame's
    // state, then the recorder and the log read that state.
    engine.addModule(&window);
    engine.addModule(&input);
    engine.addModule(&recorder);
    engine.addModule(&log);
    ASSERT_TRUE(recorder.start(file, {{"seed", "7"}}));
    for (int i = 0; i < frameCount; ++i) engine.step();
    // The number of frames is known only now, so this header is handed to stop, while the seed
    // went to start.
    recorder.stop({{"frames", std::to_string(recorder.frameCount())}});
    original = log.frames;
    originalPauses = pauses->notices;
  }
  // The second loss of focus, in frame 4, changes nothing and raises no notice. Frame 9 raises
  // both, in order.
  const std::vector<std::pair<int64_t, bool>> expectedPauses = {{3, true}, {6, false}, {9, true}, {9, false}};
  EXPECT_EQ(originalPauses, expectedPauses);

  std::string error;
  auto script = ScriptedInput::load(file, error);
  ASSERT_TRUE(script) << error;
  EXPECT_EQ(script->header("seed"), "7");
  EXPECT_EQ(script->header("frames"), std::to_string(frameCount));
  // The recording follows states, not the raw queue. The two moves of frame 4 become one at the
  // last position, and the lift queued at 37, 47 in frame 5 is written at 38, 48, because a frame
  // has a single position. Within a frame the pointer comes first, then keys, text and focus.
  const std::vector<ScriptedEvent> expected = {
      event(2, Kind::PointerMove, {10, 20}),
      event(3, Kind::PointerDown, {30.25f, 40.5f}),
      event(3, Kind::FocusLost),
      event(4, Kind::PointerMove, {36.125f, 46}),
      event(5, Kind::PointerUp, {38, 48}),
      event(5, Kind::PointerDown, {38, 48}),
      event(6, Kind::KeyDown, {}, KeyCode::Space),
      event(6, Kind::Text, {}, KeyCode::None, "a b#%"),
      event(6, Kind::FocusGained),
      event(7, Kind::PointerUp, {50, 60}),
      // Up, down and up again: the frame saw the key both pressed and released.
      event(7, Kind::KeyUp, {}, KeyCode::Space),
      event(7, Kind::KeyDown, {}, KeyCode::Space),
      event(7, Kind::KeyUp, {}, KeyCode::Space),
      event(8, Kind::PointerDown, {1, 2}),
      event(8, Kind::PointerUp, {1, 2}),
      event(8, Kind::KeyDown, {}, KeyCode::Escape),
      event(9, Kind::PointerMove, {5, 5}),  // other buttons still move the pointer
      event(9, Kind::KeyUp, {}, KeyCode::Escape),
      event(9, Kind::FocusLost),
      event(9, Kind::FocusGained),
  };
  // Stops the test on a different count, since the loop below indexes both lists by the expected
  // size. The message prints the whole recorded script.
  ASSERT_EQ(script->events().size(), expected.size()) << ScriptedInput::toText(script->headers(), script->events());
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(ScriptedInput::formatEvent(script->events()[i]));
    EXPECT_TRUE(script->events()[i].sameAs(expected[i])) << "expected " << ScriptedInput::formatEvent(expected[i]);
  }

  // Played into a fresh engine, the file gives the game the same state in every frame.
  Engine engine;
  // No window and no recorder here: the script is the only source of input.
  InputModule input;
  StateLog log;
  engine.addModule(&input);
  engine.addModule(&log);
  PauseLog* pauses = addPauseLog();
  ASSERT_TRUE(input.playScript(file));
  for (int i = 0; i < frameCount; ++i) engine.step();
  // The replay raises the app's pause notices in the frames the recording saw them.
  EXPECT_EQ(pauses->notices, expectedPauses);
  ASSERT_EQ(log.frames.size(), original.size());
  for (size_t i = 0; i < original.size(); ++i) EXPECT_TRUE(sameState(log.frames[i], original[i])) << "frame " << i + 1;
  // The last event is in frame 9, so the script has run out by the end of frame 10.
  EXPECT_FALSE(input.scriptRunning());
}

// Checks how the events are worked out from the held state before a frame and the three flags
// after it. Presses and releases must alternate, so the first follows from wasHeld and the last
// from held.
TEST_F(ProgramReplay, EventsBetweenFramesTable) {
  // Pointer button states of one frame, from a held or a free pointer.
  struct Case {
    bool wasHeld, pressed, released, held;
    std::vector<Kind> kinds;
  };
  // These are the eight combinations that can happen. The other eight contradict themselves, such
  // as a free pointer that becomes held without a press. In the last row a held pointer was
  // pressed and released and ends free, which takes up, down, up.
  const Case cases[] = {
      {false, false, false, false, {}},
      {false, true, false, true, {Kind::PointerDown}},
      {false, true, true, false, {Kind::PointerDown, Kind::PointerUp}},
      {false, true, true, true, {Kind::PointerDown, Kind::PointerUp, Kind::PointerDown}},
      {true, false, false, true, {}},
      {true, false, true, false, {Kind::PointerUp}},
      {true, true, true, true, {Kind::PointerUp, Kind::PointerDown}},
      {true, true, true, false, {Kind::PointerUp, Kind::PointerDown, Kind::PointerUp}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.wasHeld << c.pressed << c.released << c.held);
    // Positions, keys, text and focus stay at their equal defaults, so only the button can produce
    // events.
    FrameInput before, now;
    before.held = c.wasHeld;
    now.pressed = c.pressed;
    now.released = c.released;
    now.held = c.held;
    std::vector<ScriptedEvent> out;
    InputRecorder::eventsBetween(before, now, 1.0, out);
    std::vector<Kind> kinds;
    for (auto& e : out) kinds.push_back(e.kind);
    EXPECT_EQ(kinds, c.kinds);
  }
}

TEST_F(ProgramReplay, FlushesWhileRecordingSoACrashKeepsTheLines) {
  Engine engine;
  FakeWindow window;
  InputModule input;
  InputRecorder recorder;
  recorder.flushInterval = 0.05;  // three frames of the virtual clock
  window.at = {{2, [] { Input::queuePointer(0, true, {4, 4}); }}};
  engine.addModule(&window);
  engine.addModule(&input);
  engine.addModule(&recorder);
  ASSERT_TRUE(recorder.start(file, {{"level", "forest_1"}}));
  // Reads the file through a stream of its own while the recorder still has it open, so it sees
  // only what has been flushed.
  auto lines = [&] {
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  };
  engine.step();
  // This is frame 2, where the press is queued. The header is in the file already, although the
  // interval hasn't passed.
  engine.step();
  EXPECT_EQ(lines(), "@level forest_1\n");  // the down is not flushed yet
  // Runs on to frame 6, at 5/60 or about 0.083 seconds, which is past the interval of 0.05. The
  // press is then in the file without a call to stop.
  for (int i = 0; i < 4; ++i) engine.step();
  EXPECT_EQ(lines(), "@level forest_1\n0.016667 4 4 down\n");
  recorder.stop();
  EXPECT_FALSE(recorder.recording());
  // Recording doesn't create the folders on the way to its file, so start reports failure.
  EXPECT_FALSE(recorder.start((dir / "missing" / "x.txt").string()));
}

TEST(ProgramScript, HeadersAndTextLines) {
  std::string error;
  auto s = ScriptedInput::fromText("@seed 42\n@level  forest 2  # a comment\n@level\n0 text caf%C3%A9%20ok\n", "t", error);
  ASSERT_TRUE(s) << error;
  // Both @level lines are kept as entries of their own; only the lookup by name picks one.
  ASSERT_EQ(s->headers().size(), 3u);
  EXPECT_EQ(s->header("seed"), "42");
  EXPECT_EQ(s->headers()[1].second, "forest 2");
  EXPECT_EQ(s->header("level"), "");  // the last one wins
  // A header that is absent gives no value at all, unlike @level above, which is there with an
  // empty one.
  EXPECT_FALSE(s->header("screen"));
  ASSERT_EQ(s->events().size(), 1u);
  EXPECT_EQ(s->events()[0].text, "caf\xC3\xA9 ok");

  // Saved by an editor elsewhere: a byte-order mark and CRLF line ends read the same.
  auto crlf = ScriptedInput::fromText("\xEF\xBB\xBF@seed 42\r\n# note\r\n0.5 key Escape down\r\n0.6 text a%20b\r\n", "t", error);
  ASSERT_TRUE(crlf) << error;
  EXPECT_EQ(crlf->header("seed"), "42");
  // headerLine takes the index of a header and gives its line, counted from 1.
  EXPECT_EQ(crlf->headerLine(0), 1);
  ASSERT_EQ(crlf->events().size(), 2u);
  EXPECT_EQ(crlf->events()[0].key, KeyCode::Escape);
  EXPECT_EQ(crlf->events()[0].line, 3);
  EXPECT_EQ(crlf->events()[1].text, "a b");

  struct Bad {
    const char* text;
    const char* error;
  };
  // Errors read as source name, line, then message. The second case fails on its second line,
  // which shows that the count moves with the text.
  const Bad bad[] = {
      {"@ 5\n", "t:1: a header needs a name after '@'"},
      // A byte-order mark is taken only where an editor puts it.
      {"0 text a\n\xEF\xBB\xBF@seed 1\n", "t:2: time '\xEF\xBB\xBF@seed' is not a number of seconds >= 0"},
      {"0 text\n", "t:1: expected 'TIME text UTF8'"},
      {"0 text ab%4\n", "t:1: text 'ab%4' has a bad %XX escape"},
      {"0 text %zz\n", "t:1: text '%zz' has a bad %XX escape"},
      {"0 focus away\n", "t:1: focus change 'away' is not lost or gained"},
      {"0 focus\n", "t:1: expected 'TIME focus lost|gained'"},
  };
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.text);
    EXPECT_FALSE(ScriptedInput::fromText(b.text, "t", error));
    EXPECT_EQ(error, b.error);
  }
}

TEST(ProgramReplaySettings, HeadersRoundTripAndBadValues) {
  ReplaySettings s;
  s.seed = 99;
  // An empty level is a value of its own and must survive the trip through text.
  s.level = "";
  s.screenWidth = 540;
  s.screenHeight = 960;
  auto headers = s.startHeaders();
  // Added by hand after the start headers, as a recording gets its frame count only when it stops.
  headers.emplace_back("frames", "300");
  std::string text = ScriptedInput::toText(headers, {});
  std::string error;
  auto script = ScriptedInput::fromText(text, "h", error);
  ASSERT_TRUE(script) << error;
  auto back = ReplaySettings::fromHeaders(script->headers(), error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(back->seed, 99u);
  EXPECT_EQ(back->level, "");  // a run of the initial level, not "no run"
  EXPECT_EQ(back->screenWidth, 540);
  EXPECT_EQ(back->screenHeight, 960);
  EXPECT_EQ(back->frames, 300);
  // No headers at all are valid, and the level is then unset rather than empty.
  EXPECT_FALSE(ReplaySettings::fromHeaders({}, error)->level);
  // The largest sizes that pass. 3840x2160 is exactly 8294400 pixels either way round, and
  // 16384x506 is 8290304; one more row would make it 8306688.
  for (const char* largest : {"3840x2160", "2160x3840", "16384x506"}) {
    auto accepted = ReplaySettings::fromHeaders({{"screen", largest}}, error);
    EXPECT_TRUE(accepted) << largest << ": " << error;
  }

  struct Bad {
    ScriptHeader header;
    const char* error;
  };
  // A size has to pass both limits, and the side is checked first: 100000x100000 breaks both and
  // is reported for its side. 16384x16384 passes that check and fails on its area. A number as
  // long as 99999999999 is refused as malformed, not as too large.
  const Bad bad[] = {
      {{"seed", "x1"}, "seed: 'x1' is not a whole number"},
      {{"screen", "540"}, "screen: '540' is not WIDTHxHEIGHT in pixels"},
      {{"screen", "0x960"}, "screen: '0x960' is not WIDTHxHEIGHT in pixels"},
      {{"screen", "100000x100000"}, "screen: '100000x100000' is larger than 16384 pixels on a side"},
      {{"screen", "16385x960"}, "screen: '16385x960' is larger than 16384 pixels on a side"},
      {{"screen", "540x16385"}, "screen: '540x16385' is larger than 16384 pixels on a side"},
      {{"screen", "16384x16384"}, "screen: '16384x16384' has more than 8294400 pixels (3840x2160)"},
      {{"screen", "3841x2160"}, "screen: '3841x2160' has more than 8294400 pixels (3840x2160)"},
      {{"screen", "99999999999x1"}, "screen: '99999999999x1' is not WIDTHxHEIGHT in pixels"},
      {{"frames", "-1"}, "frames: '-1' is not a whole number of 0 or more"},
      {{"sede", "5"}, "unknown header '@sede'; the headers are @seed, @level, @screen and @frames"},
  };
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.error);
    EXPECT_FALSE(ReplaySettings::fromHeaders({b.header}, error));
    EXPECT_EQ(error, b.error);
  }

  // From a file, the fault names its line.
  auto misspelt = ScriptedInput::fromText("@seed 3\n0 1 1 down\n@sede 5\n", "r.txt", error);
  ASSERT_TRUE(misspelt) << error;
  EXPECT_FALSE(ReplaySettings::fromScript(*misspelt, "r.txt", error));
  EXPECT_EQ(error, "r.txt:3: unknown header '@sede'; the headers are @seed, @level, @screen and @frames");
  auto badScreen = ScriptedInput::fromText("\n@screen 5x\n", "r.txt", error);
  ASSERT_TRUE(badScreen) << error;
  EXPECT_FALSE(ReplaySettings::fromScript(*badScreen, "r.txt", error));
  EXPECT_EQ(error, "r.txt:2: screen: '5x' is not WIDTHxHEIGHT in pixels");
}

}  // namespace
