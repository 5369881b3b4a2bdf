// The scroll snapper on a list driven by the pointer: which tile a drag ends on, the easing,
// the stored selection, index scrolls with their wrap, the contents window, and items whose
// parts show and hide with the snapper's messages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SnapperFixture.h"
#include "engine/core/Time.h"
#include "engine/reflect/Registry.h"
#include "ui/ScrollSnapVisibility.h"

using namespace engine;

namespace snappertest {

namespace {
// Writes down the snapper's messages that reach its object, with the object's name.
class MessageLog : public Behaviour {
  TW_CLASS(MessageLog, Behaviour)
public:
  std::vector<std::string>* log = nullptr;
  void note(const char* m) {
    if (log) log->push_back(std::string(m) + " " + gameObject()->name());
  }
  void OnScrollStart() { note("start"); }
  void OnScrollSnapStartingToEnter() { note("entering"); }
  void OnScrollSnapExit() { note("exit"); }
  void OnScrollEnd() { note("end"); }
  void OnScrollSnapEnter() { note("enter"); }
};
}  // namespace

TW_REGISTER(MessageLog) {
  r.method("OnScrollStart", &MessageLog::OnScrollStart);
  r.method("OnScrollSnapStartingToEnter", &MessageLog::OnScrollSnapStartingToEnter);
  r.method("OnScrollSnapExit", &MessageLog::OnScrollSnapExit);
  r.method("OnScrollEnd", &MessageLog::OnScrollEnd);
  r.method("OnScrollSnapEnter", &MessageLog::OnScrollSnapEnter);
}

// A drag ends on the tile nearest to where the flick would carry the content: slow drags and
// the default settings take the tile nearest to the centre; with scrollTimeMultiply a quick
// flick goes further, as far as maxAlphaLength lets it. The list starts on tile 2, tiles are
// 100 apart, and the content follows the pointer from the first move on.
TEST_F(SnapperTest, DragEndSnapsToTheTileTheFlickReaches) {
  struct Case {
    const char* what;
    float dx;
    int steps;  // frames the drag takes
    float timeMultiply;
    float maxLength;
    int expected;
  };
  const Case cases[] = {
      {"slow, short of half a tile", -40, 40, 0, 0, 2},
      {"slow, past half a tile", -140, 40, 0, 0, 3},
      {"slow with the flick weighted: no flick", -40, 40, 1, 0, 2},
      {"quick, unweighted", -60, 3, 0, 0, 2},
      {"quick, weighted: one tile further", -60, 3, 1, 0, 3},
      {"quick and long, unweighted", -180, 3, 0, 0, 3},
      {"quick and long, weighted", -180, 3, 1, 0, 4},
      {"quick and long, weighted but capped", -180, 3, 1, 10, 3},
      {"quick and long the other way, weighted", 180, 3, 1, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    build([&](ScrollSnapper& s) {
      s.startingIndex = 2;
      s.scrollTimeMultiply = c.timeMultiply;
      s.maxAlphaLength = c.maxLength;
    });
    frames(1);
    settle();
    ASSERT_NEAR(offsetOf(2), 0, 0.5f);
    centered.clear();
    drag(c.dx, c.steps);
    EXPECT_TRUE(snapper->movingToPosition);
    EXPECT_FALSE(scroll->inertia) << "a snapping list does not coast";
    EXPECT_EQ(stored(), c.expected);
    settle();
    EXPECT_EQ(snapper->currentPositionIndex, c.expected);
    EXPECT_NEAR(offsetOf(c.expected), 0, 0.5f);
    EXPECT_EQ(centered, std::vector<std::string>{"Tile" + std::to_string(c.expected)});
  }
}

// The nearest-tile search: the earlier tile wins a tie, and the biases leave tiles at either
// end out of the search (a top bias past the list falls back to the first tile alone).
TEST_F(SnapperTest, NearestTileSearchBreaksTiesEarlyAndSkipsTheBiasedEnds) {
  build([](ScrollSnapper& s) { s.startingIndex = 2; });
  frames(1);
  settle();
  struct Case {
    float x;  // the point, from the view's centre
    int top, bottom;
    int expected;
    float dist;
  };
  const Case cases[] = {
      {50, 0, 0, 2, 50},    // halfway between tiles 2 and 3
      {-50, 0, 0, 1, 50},   // halfway between tiles 1 and 2
      {-200, 1, 0, 1, 100},  // tile 0 skipped
      {230, 0, 2, 2, 230},  // tiles 3 and 4 skipped
      {200, 7, 0, 0, 400},  // bias past the list: tile 0, nothing else measured
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    snapper->scrollIndexBiasTop = c.top;
    snapper->scrollIndexBiasBottom = c.bottom;
    float dist = -1;
    ScrollSnapTarget* t = snapper->findClosestTarget(Vector3(kCenter.x + c.x, kCenter.y, 0), dist);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->gameObject(), tile(c.expected));
    EXPECT_NEAR(dist, c.dist, 1e-3f);
  }
}

// Each frame moves the content by the progress made of the remaining way, on game time: a
// stopped clock holds the easing, and a speed of 0 (which would never arrive) centres at once.
TEST_F(SnapperTest, EasingRunsOnGameTimeAndEndsOnceCentred) {
  build([](ScrollSnapper& s) { s.startingIndex = 2; });
  frames(1);
  settle();
  centered.clear();
  snapper->scrollTo(3);
  frames(1);
  const float firstStep = 1.0f / 60.0f * 10.0f * 1.1f;  // dt x speed x (1.1 - 0)
  EXPECT_NEAR(content->anchoredPosition().x, -100 * firstStep, 0.01f);
  Time::setTimeScale(0);
  frames(10);
  EXPECT_NEAR(content->anchoredPosition().x, -100 * firstStep, 0.01f);
  EXPECT_TRUE(snapper->movingToPosition);
  Time::setTimeScale(1);
  int n = 0;
  while (snapper->movingToPosition && n < 120) {
    const float before = content->anchoredPosition().x;
    frames(1);
    ++n;
    EXPECT_LE(content->anchoredPosition().x, before + 1e-4f) << "only towards the tile";
  }
  EXPECT_LT(n, 60);
  EXPECT_NEAR(content->anchoredPosition().x, -100, 1e-3f);
  EXPECT_EQ(centered, std::vector<std::string>{"Tile3"});
  frames(5);
  EXPECT_EQ(centered.size(), 1u);

  snapper->snapSpeed = 0;
  snapper->scrollTo(0);
  frames(1);
  EXPECT_FALSE(snapper->movingToPosition);
  EXPECT_NEAR(offsetOf(0), 0, 1e-3f);
  ASSERT_FALSE(centered.empty());
  EXPECT_EQ(centered.back(), "Tile0");
}

// The messages reach the tiles in their order: the drag start reaches every tile, the change
// of tile the old and the new one, the drag end every tile, the arrival the new one.
TEST_F(SnapperTest, TilesHearTheDragAndTheCentringInOrder) {
  std::vector<std::string> log;
  build([&](ScrollSnapper& s) {
    s.startingIndex = 1;
    for (int i = 0; i < 3; ++i) {
      auto* m = tile(i)->addComponent<MessageLog>();
      m->log = &log;
    }
  }, 3);
  frames(1);
  settle();
  EXPECT_EQ(log, (std::vector<std::string>{"entering Tile1", "enter Tile1"}));
  log.clear();
  drag(-90, 30);
  settle();
  EXPECT_EQ(log, (std::vector<std::string>{"start Tile0", "start Tile1", "start Tile2", "exit Tile1",
                                           "entering Tile2", "end Tile0", "end Tile1", "end Tile2", "enter Tile2"}));
}

// The selection is stored under the parent's name + "_selection" by every snap and index
// scroll, and read at the start only when rememberSelection is set.
TEST_F(SnapperTest, StoredSelectionIsWrittenAlwaysAndReadWhenRemembered) {
  struct Case {
    bool remember;
    int expected;
  };
  for (Case c : {Case{true, 3}, Case{false, 1}}) {
    SCOPED_TRACE(c.remember);
    TearDown();
    SetUp();
    Prefs::setInt("Wardrobe_selection", 3);
    build([&](ScrollSnapper& s) {
      s.startingIndex = 1;
      s.rememberSelection = c.remember;
    });
    frames(1);
    settle();
    EXPECT_EQ(snapper->currentPositionIndex, c.expected);
    EXPECT_NEAR(offsetOf(c.expected), 0, 0.5f);
    EXPECT_EQ(stored(), c.expected) << "the start is an index scroll, stored as well";
  }

  // By name: the next frame centres it.
  snapper->scrollTo(std::string_view("Tile4"));
  EXPECT_EQ(stored(), 4);
  frames(1);
  settle();
  EXPECT_NEAR(offsetOf(4), 0, 0.5f);
  snapper->scrollTo(std::string_view("NoSuchTile"));
  frames(1);
  settle();
  EXPECT_EQ(stored(), 4);
  EXPECT_NEAR(offsetOf(4), 0, 0.5f);

  // A restart with the stored selection comes back to it.
  TearDown();
  SetUp();
  Prefs::setInt("Wardrobe_selection", 4);
  build([](ScrollSnapper& s) { s.rememberSelection = true; });
  frames(1);
  settle();
  EXPECT_EQ(snapper->startingIndex, 4);
  EXPECT_NEAR(offsetOf(4), 0, 0.5f);
}

// Index scrolls wrap once past either end (after clamping to one list length beyond), and
// the step moves never take more than the list's length.
TEST_F(SnapperTest, IndexScrollsClampAndWrap) {
  build([](ScrollSnapper& s) { s.snapSpeed = 0; });
  frames(2);
  struct Case {
    int step;
    int expected;
  };
  const Case cases[] = {{2, 2}, {-1, 4}, {5, 0}, {-4, 1}, {-100, 1}, {8, 3}, {100, 3}, {0, 0}};
  int raised = 0;
  snapper->startedScrolling.addPermanentListener([&] { ++raised; });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    snapper->scrollTo(c.step);
    frames(1);
    EXPECT_EQ(stored(), c.expected);
    EXPECT_EQ(snapper->currentPositionIndex, c.expected);
    EXPECT_NEAR(offsetOf(c.expected), 0, 1e-3f);
  }
  EXPECT_EQ(raised, int(std::size(cases)));

  struct Move {
    void (*op)(ScrollSnapper&);
    int expected;
  };
  const Move moves[] = {
      {[](ScrollSnapper& s) { s.scrollToLeft(1); }, 4},   // from the first to the last
      {[](ScrollSnapper& s) { s.scrollToRight(1); }, 0},  // and back
      {[](ScrollSnapper& s) { s.scrollToRight(2); }, 2},
      {[](ScrollSnapper& s) { s.scrollToLeft(10); }, 3},  // 2 - 4, wrapped
      {[](ScrollSnapper& s) { s.scrollToRightBasedOnXCoord(); }, 4},
      {[](ScrollSnapper& s) { s.scrollToRightBasedOnXCoord(); }, 0},  // past the right end: leftmost
      {[](ScrollSnapper& s) { s.scrollToLeftBasedOnXCoord(); }, 4},   // past the left end: rightmost
      {[](ScrollSnapper& s) { s.scrollToLeftBasedOnXCoord(); }, 3},
      {[](ScrollSnapper& s) { s.scrollToLeftestBasedOnXCoord(); }, 0},
      {[](ScrollSnapper& s) { s.scrollToRightestBasedOnXCoord(); }, 4},
  };
  int i = 0;
  for (const Move& m : moves) {
    SCOPED_TRACE(i++);
    m.op(*snapper);
    frames(1);
    EXPECT_EQ(snapper->currentPositionIndex, m.expected);
    EXPECT_NEAR(offsetOf(m.expected), 0, 1e-3f);
  }

  // A tile's own button centres it and stores it.
  tile(1)->getComponent<ScrollSnapTarget>()->centerOnThis();
  frames(1);
  EXPECT_EQ(stored(), 1);
  EXPECT_NEAR(offsetOf(1), 0, 1e-3f);
}

// Only the tiles within amountOfVisibleItemsAroundSelected of the selected one show their
// contents; during a drag the window follows the tile nearest to the centre.
TEST_F(SnapperTest, ContentsShowAroundTheSelectedTileOnly) {
  build([](ScrollSnapper& s) {
    s.startingIndex = 0;
    s.amountOfVisibleItemsAroundSelected = 1;
  });
  auto shown = [&] {
    std::string s;
    for (int i = 0; i < 5; ++i) s += tile(i)->findChild("Face")->activeSelf() ? '1' : '0';
    return s;
  };
  frames(1);
  EXPECT_EQ(shown(), "11000");
  snapper->scrollTo(3);
  EXPECT_EQ(shown(), "00111");
  settle();
  // Held mid-drag over tile 1: the content follows the pointer from its first move, 228 on.
  Input::queuePointerMove(kCenter);
  Input::queuePointer(0, true, kCenter);
  frames(1);
  for (int i = 1; i <= 20; ++i) {
    Input::queuePointerMove(kCenter + Vector2{12.0f * float(i), 0});
    frames(1);
  }
  EXPECT_TRUE(snapper->dragging);
  frames(5);
  EXPECT_EQ(shown(), "11100");
}

// A drag that ends farther than maxSnapDistance from every tile leaves the list to coast with
// the scroll view's inertia, storing nothing; a nearer one snaps as usual.
TEST_F(SnapperTest, DragBeyondTheSnapDistanceCoasts) {
  build([](ScrollSnapper& s) {
    s.startingIndex = 2;
    s.maxSnapDistance = 20;
  });
  frames(1);
  settle();
  Prefs::deleteAll();
  drag(-50, 30);  // tile 2 ends about 48 left of the centre, tile 3 about 52 right
  EXPECT_FALSE(snapper->movingToPosition);
  EXPECT_TRUE(scroll->inertia);
  EXPECT_EQ(stored(), -99);
  drag(-45, 30);  // tile 3 now a few pixels from the centre
  EXPECT_TRUE(snapper->movingToPosition);
  EXPECT_FALSE(scroll->inertia);
  EXPECT_EQ(stored(), 3);
}

// A list rebuilt with refreshTargets(false) keeps its position and snaps to the tile nearest
// to the centre on the third frame, without storing it.
TEST_F(SnapperTest, RebuildKeepsThePlaceAndSnapsToTheNearestTile) {
  build([](ScrollSnapper& s) {
    s.startingIndex = 2;
    s.snapSpeed = 0;
  });
  frames(2);
  Prefs::deleteAll();
  content->setAnchoredPosition({-130, 0});  // tile 3 30 left of the centre
  snapper->refreshTargets(false);
  frames(3);
  EXPECT_NEAR(content->anchoredPosition().x, -130, 1e-3f);
  EXPECT_EQ(snapper->currentPositionIndex, 3);
  frames(1);
  EXPECT_NEAR(offsetOf(3), 0, 1e-3f);
  EXPECT_EQ(stored(), -99);
}

// Nothing to snap to: an empty list, a content rectangle shrunk to nothing, items destroyed
// while being centred. Nothing breaks and nothing bogus is stored.
TEST_F(SnapperTest, EmptyOrVanishingListsAreLeftAlone) {
  build([](ScrollSnapper& s) {}, 0);
  frames(2);
  snapper->scrollTo(3);
  snapper->scrollToLeft(1);
  snapper->scrollToRight(1);
  snapper->scrollToRightBasedOnXCoord();
  float dist = -1;
  EXPECT_EQ(snapper->findClosestTarget(Vector3(), dist), nullptr);
  EXPECT_EQ(dist, 0);
  drag(-60, 5);
  frames(3);
  EXPECT_EQ(stored(), -99);
  EXPECT_TRUE(centered.empty());

  TearDown();
  SetUp();
  build([](ScrollSnapper& s) { s.startingIndex = 2; });
  frames(1);
  settle();
  // A parent scaled to nothing has no inverse: the content stays put instead of going to NaN.
  snapper->scrollTo(4);
  list->transform()->setLocalScale(Vector3(0, 0, 1));
  frames(3);
  Vector2 p = content->anchoredPosition();
  EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
  list->transform()->setLocalScale(Vector3(1, 1, 1));
  settle();
  EXPECT_NEAR(offsetOf(4), 0, 0.5f);

  // The tile being centred is destroyed: the easing stops without an arrival.
  centered.clear();
  snapper->scrollTo(1);
  frames(1);
  Object::destroy(tile(1));
  frames(2);
  EXPECT_FALSE(snapper->movingToPosition);
  EXPECT_TRUE(centered.empty());
}

// A tile's part shown only while the tile is centred (hidden at the start, on a drag and on
// leaving), and one on the content that follows every tile below it.
TEST_F(SnapperTest, VisibilityFollowsTheMessages) {
  ScrollSnapVisibility* perTile = nullptr;
  ScrollSnapVisibility* onContent = nullptr;
  GameObject* badge = nullptr;
  GameObject* banner = nullptr;
  build([&](ScrollSnapper& s) {
    s.startingIndex = 2;
    badge = rect("Badge", tile(3), {10, 10}, {})->gameObject();
    perTile = tile(3)->addComponent<ScrollSnapVisibility>();
    perTile->target = badge->transform();
    perTile->hideAtScrollStart = true;
    banner = rect("Banner", list, {10, 10}, {})->gameObject();
    onContent = content->gameObject()->addComponent<ScrollSnapVisibility>();
    onContent->target = banner->transform();
    onContent->hideAtStart = false;
    onContent->showOnStartingToEnter = true;
  });
  frames(1);
  EXPECT_FALSE(badge->activeSelf()) << "hidden at start";
  EXPECT_TRUE(banner->activeSelf());
  settle();
  snapper->scrollTo(3);
  EXPECT_FALSE(badge->activeSelf()) << "shown only once centred";
  settle();
  EXPECT_TRUE(badge->activeSelf());
  // A drag start hides it; the drag back to tile 2 leaves it hidden.
  Input::queuePointerMove(kCenter);
  Input::queuePointer(0, true, kCenter);
  frames(1);
  Input::queuePointerMove(kCenter + Vector2{20, 0});
  frames(1);
  EXPECT_FALSE(badge->activeSelf());
  // The banner on the content: hidden when any tile is left, shown as the next one is entered.
  banner->setActive(false);
  for (int i = 2; i <= 10; ++i) {
    Input::queuePointerMove(kCenter + Vector2{10.0f * float(i), 0});
    frames(1);
  }
  Input::queuePointer(0, false, kCenter + Vector2{100, 0});
  frames(1);
  EXPECT_TRUE(banner->activeSelf()) << "shown as tile 2 is entered";
  settle();
  EXPECT_NEAR(offsetOf(2), 0, 0.5f);
  EXPECT_FALSE(badge->activeSelf());

  // hideOnDisable / hideOnEnable.
  perTile->hideOnDisable = true;
  badge->setActive(true);
  perTile->setEnabled(false);
  EXPECT_FALSE(badge->activeSelf());
  onContent->hideOnEnable = true;
  onContent->setEnabled(false);
  onContent->setEnabled(true);
  EXPECT_FALSE(banner->activeSelf());
}

}  // namespace snappertest
