// The capsule machine in the running program: opened from the menu's button, the free daily spin
// taken in the bubblegum globe, whose gold balls the wind blows about inside its walls, its prize
// in an outfit inventory and still there after a restart with the daily spin cooling down; then
// the paid spins on the drum up the price ladder, each dropping a capsule of its prize's kind,
// until the coins run short.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <map>
#include <string>

#include "economy/Commodity.h"
#include "economy/inventory/Inventory.h"
#include "engine/core/Transform.h"
#include "engine/input/KeyCode.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "support/ProgramSession.h"
#include "ui/MessageBox.h"

using namespace engine;

namespace {

const std::string kMenu = "UI/SafeArea/MainMenu";
const std::string kGacha = "UI/SafeArea/GachaScreen";
const std::string kDrum = kGacha + "/Machine/DrumLook/Drum";
// Drawn behind the drum: seen while the drum is hidden.
const std::string kGlobe = kGacha + "/Machine/Globe/Look";
const char* const kInventories[] = {"Items/TopInventory", "Items/BodyInventory", "Items/PogoInventory"};

class GachaSession : public ProgramSession {
protected:
  void start(uint64_t seed = 1) {
    Options options = sessionOptions();
    options.frames = 100000;
    options.seed = seed;
    startProgram(options);
  }
  // From the menu, once it and the machine's filling have settled.
  void openGacha() {
    tap(kMenu + "/GachaButton");
    ASSERT_TRUE(untilActive(kGacha.c_str(), 1));
    frames(4 * 60);
  }
  // Held outfit ids, each with how many.
  static std::map<std::string, int> outfits() {
    std::map<std::string, int> held;
    for (const char* path : kInventories)
      if (auto* inv = component<Inventory>(path))
        for (const auto& item : inv->items) ++held[item->_idOrEmpty()];
    return held;
  }
  // Names of the balls in the drum, each with how many.
  static std::map<std::string, int> balls() {
    std::map<std::string, int> shown;
    for (const char* kind : {"Hats", "Glows", "Pogos"}) {
      GameObject* root = engine::findObject(kDrum + "/" + kind);
      for (size_t i = 0; root && i < root->childCount(); ++i)
        if (root->child(i)->activeSelf()) ++shown[root->child(i)->name()];
    }
    return shown;
  }
  // The globe's balls: 3D bodies with a sphere each.
  static std::vector<Rigidbody*> globeBalls() {
    std::vector<Rigidbody*> out;
    GameObject* root = engine::findObject(kGlobe + "/Balls");
    for (size_t i = 0; root && i < root->childCount(); ++i)
      if (GameObject* b = root->child(i); b->activeSelf() && b->getComponent<SphereCollider>())
        if (auto* rb = b->getComponent<Rigidbody>()) out.push_back(rb);
    return out;
  }
  // How far the ball's sphere reaches into the globe's walls (0 when clear of them), or a large
  // number when it is out of the ring of walls altogether.
  static float intoTheWalls(Rigidbody* ball) {
    GameObject* walls = engine::findObject(kGlobe + "/Walls");
    if (!walls) return 1e9f;
    Vector3 p0, p1, out, centre;
    float radius, ring = 1e9f, deepest = 0;
    ball->getComponent<SphereCollider>()->worldCapsule(p0, p1, radius);
    int ringWalls = 0;
    for (size_t i = 0; i < walls->childCount(); ++i) {
      auto* wall = walls->child(i)->getComponent<BoxCollider>();
      if (!wall) continue;
      deepest = std::max(deepest, radius - wall->signedDistance(p0, out));
      if (walls->child(i)->name().rfind("Wall", 0) == 0) {
        centre += walls->child(i)->transform()->position();
        ++ringWalls;
      }
    }
    if (ringWalls == 0) return 1e9f;
    centre = centre / float(ringWalls);
    for (size_t i = 0; i < walls->childCount(); ++i)
      if (walls->child(i)->name().rfind("Wall", 0) == 0) ring = std::min(ring, Vector3::distance(walls->child(i)->transform()->position(), centre));
    return Vector3::distance(p0, centre) < ring ? deepest : 1e9f;
  }
  static float coins() {
    auto* c = component<Commodity>("Commodities/Coins");
    return c ? c->_amount() : -1;
  }
  // The box that opened within the seconds, its title.
  std::string boxTitle(double seconds) {
    for (int i = 0; i < int(seconds * 60) && !MessageBox::i()->isOpen(); ++i) frames(1);
    return MessageBox::i()->isOpen() ? MessageBox::i()->title->text() : std::string("(no box)");
  }
  void closeBox() {
    press(KeyCode::Escape);
    for (int i = 0; i < 60 && MessageBox::i()->isOpen(); ++i) frames(1);
    ASSERT_FALSE(MessageBox::i()->isOpen());
  }
  // "Free spin in" and the time left (a headless launch's clock starts afresh, so the time left
  // after a restart may read a little over a day).
  static bool countsDown(const std::string& shown) {
    const std::string lead = "Free spin in ";
    return shown.rfind(lead, 0) == 0 && shown.size() > lead.size() + 4 && std::isdigit(static_cast<unsigned char>(shown.back()));
  }
  // The one outfit won since `before`.
  static std::string won(const std::map<std::string, int>& before) {
    std::string id;
    for (const auto& [held, n] : outfits())
      if (n > (before.count(held) ? before.at(held) : 0)) id += held;
    return id;
  }
};

TEST_F(GachaSession, TheDailySpinGivesAnOutfitKeptAfterARestartAndCoolsDown) {
  start();
  ASSERT_TRUE(untilActive(kMenu.c_str(), 15));
  ASSERT_TRUE(closeSaleAnnouncement());
  frames(30);
  EXPECT_TRUE(active((kMenu + "/GachaButton/Free").c_str())) << "the menu tells of the free spin";

  openGacha();
  EXPECT_TRUE(active((kGacha + "/Controls/Daily/Spin").c_str()));
  EXPECT_FALSE(active((kGacha + "/Controls/Paid").c_str()));
  // The daily spin shows in the globe, the drum hidden behind it.
  EXPECT_TRUE(active(kGlobe.c_str()));
  EXPECT_FALSE(active(kDrum.c_str()));
  const std::vector<Rigidbody*> gold = globeBalls();
  ASSERT_EQ(gold.size(), 13u) << "a gold ball at each of the globe's places";
  for (Rigidbody* b : gold) {
    EXPECT_EQ(b->gameObject()->name(), "Daily");
    EXPECT_LT(intoTheWalls(b), 0.5f) << "settled inside the globe";
  }

  const auto before = outfits();
  const float coinsBefore = coins();
  std::vector<Vector3> rest;
  for (Rigidbody* b : gold) rest.push_back(b->position());
  tap(kGacha + "/Controls/Daily/Spin");
  // The wind blows while the globe spins, the drum still hidden; no ball leaves the globe.
  float moved = 0, deepest = 0;
  for (int f = 0; f < 50; ++f) {
    frames(1);
    ASSERT_FALSE(active(kDrum.c_str())) << "frame " << f;
    for (size_t i = 0; i < gold.size(); ++i) {
      moved = std::max(moved, Vector3::distance(gold[i]->position(), rest[i]));
      deepest = std::max(deepest, intoTheWalls(gold[i]));
    }
  }
  Vector3 c0, c1;
  float radius = 0;
  gold[0]->getComponent<SphereCollider>()->worldCapsule(c0, c1, radius);
  EXPECT_GT(moved, 3 * radius) << "the wind throws the balls about";
  EXPECT_LT(deepest, 0.5f) << "every ball stays inside the globe";
  const std::string title = boxTitle(4);
  const std::string prize = won(before);
  ASSERT_FALSE(prize.empty()) << "an outfit was won";
  EXPECT_EQ(title.rfind("You got ", 0), 0u) << title;
  EXPECT_EQ(coins(), coinsBefore) << "the daily spin is free";
  closeBox();
  frames(4 * 60);
  EXPECT_FALSE(active((kGacha + "/Controls/Daily").c_str()));
  ASSERT_TRUE(active((kGacha + "/Controls/Paid/NextFree").c_str()));
  EXPECT_TRUE(countsDown(text(kGacha + "/Controls/Paid/NextFree"))) << text(kGacha + "/Controls/Paid/NextFree");
  EXPECT_EQ(balls().count("Daily"), 0u) << "the drum shows the outfits left to win";
  EXPECT_TRUE(active(kDrum.c_str())) << "the drum is back once the daily spin is taken";
  EXPECT_TRUE(globeBalls().empty()) << "the globe behind it is empty";

  press(KeyCode::Escape);
  ASSERT_TRUE(untilActive(kMenu.c_str(), 1));
  frames(30);
  restart();
  ASSERT_TRUE(untilActive(kMenu.c_str(), 15));
  frames(90);
  EXPECT_EQ(outfits().count(prize), 1u) << prize << " is still held";
  EXPECT_FALSE(active((kMenu + "/GachaButton/Free").c_str()));
  openGacha();
  EXPECT_FALSE(active((kGacha + "/Controls/Daily").c_str())) << "the daily spin cools down across launches";
  EXPECT_TRUE(active((kGacha + "/Controls/Paid/Spin").c_str()));
  EXPECT_TRUE(countsDown(text(kGacha + "/Controls/Paid/NextFree"))) << text(kGacha + "/Controls/Paid/NextFree");
}

TEST_F(GachaSession, PaidSpinsClimbThePriceLadderUntilTheCoinsRunShort) {
  start(2);  // a draw whose two prizes complete no collection set (its box would come first)
  ASSERT_TRUE(untilActive(kMenu.c_str(), 15));
  ASSERT_TRUE(closeSaleAnnouncement());
  frames(30);
  openGacha();
  tap(kGacha + "/Controls/Daily/Spin");
  ASSERT_NE(boxTitle(4), "(no box)");
  closeBox();
  frames(4 * 60);

  ASSERT_TRUE(active((kGacha + "/Controls/Paid/Spin").c_str()));
  EXPECT_EQ(text(kGacha + "/Controls/Paid/Spin/Price/Amount"), "50");
  ASSERT_EQ(coins(), 100);
  const auto before = outfits();
  tap(kGacha + "/Controls/Paid/Spin");
  EXPECT_FALSE(active((kGacha + "/Back").c_str())) << "no way out in the middle of a spin";
  EXPECT_EQ(boxTitle(4).rfind("You got ", 0), 0u);
  const std::string prize = won(before);
  ASSERT_FALSE(prize.empty());
  EXPECT_EQ(coins(), 50) << "the first rung's price";
  // The capsule in the chute is of the prize's kind.
  GameObject* drop = engine::findObject(kGacha + "/Machine/Drop");
  ASSERT_TRUE(drop && drop->childCount() > 0);
  const std::string kind = prize.rfind("top_", 0) == 0 ? "Hats" : prize.rfind("body_", 0) == 0 ? "Glows" : "Pogos";
  EXPECT_EQ(drop->child(drop->childCount() - 1)->name(), kind) << prize;
  closeBox();
  frames(4 * 60);
  EXPECT_EQ(text(kGacha + "/Controls/Paid/Spin/Price/Amount"), "100") << "the next rung";

  // 50 coins do not pay 100: the coins' own question, and no spin.
  const auto held = outfits();
  tap(kGacha + "/Controls/Paid/Spin");
  EXPECT_EQ(boxTitle(2), "Not enough coins");
  closeBox();
  frames(3 * 60);
  EXPECT_EQ(outfits(), held);
  EXPECT_EQ(coins(), 50);
}

}  // namespace
