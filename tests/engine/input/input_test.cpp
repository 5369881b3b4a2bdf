/*
 * Feeds pointer, key and text events to the engine's static Input state by two routes, timed
 * scripts and direct queue calls, and compares what each frame shows. The InputTest fixture gives
 * an InputModule to an Engine; its run() steps the engine and records the state after each step as
 * a short string from snapshot(). Input is static and outlives a test, so it must be reset before
 * a new sequence starts. The InputScript and InputKeys tests use no engine: they check parser
 * messages, script loading and key names.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"

using namespace engine;

namespace {

// One frame of state: pointer "phr" (pressed/held/released, '.' when not), Space "phr",
// then touch count and phase (B M S E) and the pointer position.
std::string snapshot() {
  std::string s;
  s += Input::pointerPressed() ? 'p' : '.';
  s += Input::pointerHeld() ? 'h' : '.';
  s += Input::pointerReleased() ? 'r' : '.';
  s += ' ';
  s += Input::keyPressed(KeyCode::Space) ? 'p' : '.';
  s += Input::key(KeyCode::Space) ? 'h' : '.';
  s += Input::keyReleased(KeyCode::Space) ? 'r' : '.';
  s += ' ';
  s += std::to_string(Input::touchCount());
  // The phase's enum value picks the letter, so the order of this string must follow TouchPhase.
  // The count is tested first because touch(0) has no finger to describe when it is zero.
  if (Input::touchCount() > 0) s += "BMSEC"[int(Input::touch(0).phase)];
  Vector2 p = Input::pointerPosition();
  s += engine::cat(" ", int(p.x), ",", int(p.y));
  return s;
}

class InputTest : public ::testing::Test {
protected:
  void SetUp() override {
    Input::reset();
    engine_ = std::make_unique<Engine>();
    engine_->addModule(&input);
  }
  void TearDown() override { engine_.reset(); }
  // Frames count from 1 in each call, whatever the engine has already run. The callback runs
  // before the step, so events it queues are visible in that same frame's snapshot.
  std::vector<std::string> run(int n, const std::function<void(int frame)>& before = {}) {
    std::vector<std::string> out;
    for (int f = 1; f <= n; ++f) {
      if (before) before(f);
      engine_->step();
      out.push_back(snapshot());
    }
    return out;
  }

  // Declared before engine_ so that it is destroyed after it; the engine was given this member's
  // address in SetUp.
  InputModule input;
  std::unique_ptr<Engine> engine_;
};

// A queued event, applied before the frame `frame` starts.
struct Queued {
  // Counted from 1, as run() passes it to its callback.
  int frame;
  const char* what;  // "down", "up", "move", "key-down", "key-up"
  // Left at zero for key events and for a press at the origin, as in the drag case.
  float x = 0, y = 0;
};

struct ScriptCase {
  const char* name;
  const char* script;
  std::vector<Queued> queued;  // the same input as real events
  std::vector<std::string> expected;
};

}  // namespace

// An event lands in the first frame whose time has reached it. Frame 3 is at 2/60 = 0.0333 s, so
// events at 0.02 and 0.03 both fall there and give a press and release in one frame. 0.0166 is
// just under 1/60 and so belongs to frame 2.
TEST_F(InputTest, ScriptsDriveTheSameStateAsQueuedEvents) {
  // Frames are 1/60 s; the script's time 0 is the first frame.
  const ScriptCase cases[] = {
      {"tap held for three frames",
       "# a tap\n0 10 20 down\n\n0.05 10 20 up   # released in frame 4\n",
       {{1, "down", 10, 20}, {4, "up", 10, 20}},
       {"ph. ... 1B 10,20", ".h. ... 1S 10,20", ".h. ... 1S 10,20", "..r ... 1E 10,20", "... ... 0 10,20"}},
      {"down and up in one frame",
       "0.02 5 6 down\n0.03 5 6 up\n",
       {{3, "down", 5, 6}, {3, "up", 5, 6}},
       {"... ... 0 0,0", "... ... 0 0,0", "p.r ... 1E 5,6", "... ... 0 5,6"}},
      {"drag",
       "0 0 0 down\n0.0166 30 40 move\n0.05 30 40 up\n",
       {{1, "down"}, {2, "move", 30, 40}, {4, "up", 30, 40}},
       {"ph. ... 1B 0,0", ".h. ... 1M 30,40", ".h. ... 1S 30,40", "..r ... 1E 30,40"}},
      {"Space key and pointer together",
       "0 key Space down\n0.0166 1 1 down\n0.0333 key space up\n0.0333 1 1 up\n",
       {{1, "key-down"}, {2, "down", 1, 1}, {3, "key-up"}, {3, "up", 1, 1}},
       {"... ph. 0 0,0", "ph. .h. 1B 1,1", "..r ..r 1E 1,1", "... ... 0 1,1"}},
      {"repeated down is one press",
       "0 2 2 down\n0.0166 3 3 down\n",
       {{1, "down", 2, 2}, {2, "down", 3, 3}},
       {"ph. ... 1B 2,2", ".h. ... 1M 3,3", ".h. ... 1S 3,3"}},
  };
  for (const ScriptCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The pointer position stays after a release, as "0 5,6" shows, so without this reset the next
    // case would not start at 0,0.
    Input::reset();
    ASSERT_TRUE(input.playScriptText(c.script, c.name));
    auto scripted = run(int(c.expected.size()));
    EXPECT_EQ(scripted, c.expected);
    // The expected frames reach past the last event, so the script must have run out by now.
    EXPECT_FALSE(input.scriptRunning());
    input.stopScript();

    Input::reset();
    auto queued = run(int(c.expected.size()), [&](int frame) {
      for (const Queued& q : c.queued) {
        if (q.frame != frame) continue;
        // Held as std::string so that == compares the text and not the pointers.
        std::string w = q.what;
        if (w == "down" || w == "up") Input::queuePointer(0, w == "down", {q.x, q.y});
        else if (w == "move") Input::queuePointerMove({q.x, q.y});
        else Input::queueKey(KeyCode::Space, w == "key-down");
      }
    });
    EXPECT_EQ(queued, c.expected);
  }
}

TEST_F(InputTest, ScriptClockStartsAtTheFirstFrameThatSeesIt) {
  // Ten frames are about 0.167 s, already past the script's 0.1 s. A clock counted from engine
  // start would press at once.
  run(10);  // time passes before the script is played
  ASSERT_TRUE(input.playScriptText("0.1 7 7 down\n", "late"));
  auto frames = run(7);
  EXPECT_EQ(frames[5], "... ... 0 0,0");
  EXPECT_EQ(frames[6], "ph. ... 1B 7,7");  // 6 frames of 1/60 s after its first frame
}

TEST_F(InputTest, StateChangesOnlyAtFrameStart) {
  run(1);
  Input::queuePointer(0, true, {3, 4});
  Input::queueKey(KeyCode::Escape, true);
  Input::queueText("hé");
  EXPECT_FALSE(Input::pointerHeld());
  EXPECT_FALSE(Input::key(KeyCode::Escape));
  // The text counts as one event, however many characters it has.
  EXPECT_EQ(Input::queuedCount(), 3);
  run(1);
  EXPECT_TRUE(Input::pointerPressed());
  EXPECT_TRUE(Input::keyPressed(KeyCode::Escape));
  EXPECT_EQ(Input::textEntered(), "hé");
  // With nothing queued, the pressed flags and the text last one frame while the held state stays.
  run(1);
  EXPECT_FALSE(Input::pointerPressed());
  EXPECT_TRUE(Input::pointerHeld());
  EXPECT_TRUE(Input::key(KeyCode::Escape));
  EXPECT_EQ(Input::textEntered(), "");
  // Other buttons are independent of the touch.
  Input::queuePointer(1, true, {3, 4});
  run(1);
  EXPECT_TRUE(Input::pointerPressed(1));
  EXPECT_FALSE(Input::pointerPressed(0));
  EXPECT_FALSE(Input::pointerHeld(7));
  // The reset has to drop this waiting press as well as the button and key still held from earlier
  // frames.
  Input::queuePointer(0, true, {1, 1});
  Input::reset();
  run(1);
  EXPECT_FALSE(Input::pointerHeld());
  EXPECT_FALSE(Input::key(KeyCode::Escape));
  EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, TouchDeltaIsTheMoveSinceTheLastFrame) {
  Input::queuePointer(0, true, {10, 10});
  run(1);
  EXPECT_EQ(Input::touch(0).deltaPosition, Vector2::zero());
  Input::queuePointerMove({14, 13});
  Input::queuePointerMove({16, 10});
  run(1);
  // From (10,10) to (16,10) by way of (14,13): both moves add up, where the last one alone would
  // give (2,-3).
  EXPECT_EQ(Input::touch(0).deltaPosition, Vector2(6, 0));
  EXPECT_EQ(Input::touch(0).phase, TouchPhase::Moved);
  EXPECT_EQ(Input::touch(1).position, Vector2::zero());  // no second finger
}

TEST(InputScript, BadLinesAreReportedWithTheirNumbers) {
  struct Case {
    const char* text;
    std::vector<std::string> errors;
  };
  // Checking goes on after a bad line, so one text can report several errors, as in the last case.
  // Blank and comment lines count towards the line numbers.
  const Case cases[] = {
      {"0 1 2 down\n0.5 1 2 jump\n", {"t:2: pointer action 'jump' is not down, up or move"}},
      {"# header\n\n0.1 key Spcae down\n", {"t:3: unknown key 'Spcae'"}},
      {"abc 1 2 down\n", {"t:1: time 'abc' is not a number of seconds >= 0"}},
      {"-1 1 2 down\n", {"t:1: time '-1' is not a number of seconds >= 0"}},
      {"7e125 1 2 down\n", {"t:1: time '7e125' is later than the clock holds (1000000000 s)"}},
      {"1000000000.5 key A down\n", {"t:1: time '1000000000.5' is later than the clock holds (1000000000 s)"}},
      {"0 1 down\n", {"t:1: expected 'TIME X Y down|up|move' or 'TIME key NAME down|up'"}},
      {"0 1 y down\n", {"t:1: y 'y' is not a number"}},
      {"0 3e46 2 down\n", {"t:1: x '3e46' is off any screen"}},
      {"0 1 -2000000 up\n", {"t:1: y '-2000000' is off any screen"}},
      {"0 key A\n", {"t:1: expected 'TIME key NAME down|up'"}},
      {"0 key A press\n", {"t:1: key action 'press' is not down or up"}},
      {"1 1 1 down\n0.5 1 1 up\n2 x 1 up\n",
       {"t:2: time 0.5 is before the previous event's 1", "t:3: x 'x' is not a number"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string error;
    auto s = ScriptedInput::fromText(c.text, "t", error);
    // A single bad line is enough to get no script at all.
    EXPECT_FALSE(s);
    std::string expected;
    for (auto& e : c.errors) expected += (expected.empty() ? "" : "\n") + e;
    EXPECT_EQ(error, expected);
  }
  std::string error;
  // Mixes a leading comment, CRLF line ends, a tab between fields and a trailing comment, which
  // must all be skipped.
  auto ok = ScriptedInput::fromText("  # nothing\r\n0.25\t3 4 move\r\n1 key F12 up # trailing\n", "t", error);
  ASSERT_TRUE(ok) << error;
  ASSERT_EQ(ok->events().size(), 2u);
  EXPECT_EQ(ok->events()[0].kind, ScriptedEvent::Kind::PointerMove);
  EXPECT_EQ(ok->events()[0].position, Vector2(3, 4));
  EXPECT_EQ(ok->events()[1].key, KeyCode::F12);
  EXPECT_EQ(ok->events()[1].line, 3);
}

TEST(InputScript, ModuleRefusesBadScriptsAndMissingFiles) {
  InputModule input;
  LogCapture log;
  // The name passed in becomes the prefix of the logged error.
  EXPECT_FALSE(input.playScriptText("0 0 0 tap\n", "taps.txt"));
  EXPECT_TRUE(log.contains(LogLevel::Error, "taps.txt:1: pointer action 'tap'"));
  EXPECT_EQ(input.script(), nullptr);
  EXPECT_FALSE(input.playScript("/nonexistent/input.txt"));
  EXPECT_TRUE(log.contains("/nonexistent/input.txt: cannot be read"));

  // The process id keeps test runs going at the same time from sharing a file.
  auto path = std::filesystem::temp_directory_path() / ("tw-input-" + std::to_string(getpid()) + ".txt");
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before playScript reads it.
  std::ofstream(path) << "0 1 1 down\n";
  EXPECT_TRUE(input.playScript(path.string()));
  ASSERT_NE(input.script(), nullptr);
  EXPECT_EQ(input.script()->events().size(), 1u);
  std::filesystem::remove(path);
}

TEST(InputKeys, NamesRoundTrip) {
  // Relies on the key codes running from 0 to keyCodeCount - 1 without gaps.
  for (int i = 0; i < keyCodeCount; ++i) {
    auto k = static_cast<KeyCode>(i);
    EXPECT_EQ(keyFromName(keyName(k)), k) << keyName(k);
  }
  // Lookup ignores case, but a name outside the table, such as "Enter" for Return, gives no key.
  EXPECT_EQ(keyFromName("escape"), KeyCode::Escape);
  EXPECT_EQ(keyFromName("ALPHA7"), KeyCode::Alpha7);
  EXPECT_EQ(std::string(keyName(KeyCode::Return)), "Return");
  EXPECT_FALSE(keyFromName("Enter"));
  EXPECT_FALSE(keyFromName(""));
}
