// A snapping tile list as a scene file sets it up: a horizontal ScrollRect with elastic edges,
// its tiles laid out by a HorizontalLayoutGroup padded by half the view less half a tile, so
// the first and the last tile can come to the centre within the content's edges.
#include <gtest/gtest.h>

#include <string>

#include "SnapperFixture.h"
#include "engine/json/JSON.h"
#include "engine/scene/SceneBuilder.h"

using namespace engine;

namespace snappertest {

namespace {
std::string tileList() {
  std::string tiles;
  for (int i = 0; i < 5; ++i) {
    if (i) tiles += ",";
    tiles += R"({"name": "Tile)" + std::to_string(i) + R"(", "components": [
      {"type": "RectTransform", "sizeDelta": [100, 160]},
      {"type": "ScrollSnapTarget"}]})";
  }
  return R"({"objects": [
    {"name": "EventSystem", "components": [{"type": "EventSystem"}]},
    {"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}], "children": [
     {"name": "Wardrobe", "components": [{"type": "RectTransform", "sizeDelta": [540, 960]}], "children": [
      {"name": "List", "components": [
        {"type": "RectTransform", "sizeDelta": [300, 200]},
        {"type": "Image"},
        {"type": "RectMask2D"},
        {"type": "ScrollRect", "content": "Canvas/Wardrobe/List/Content:RectTransform", "vertical": false,
         "movementType": "Elastic"},
        {"type": "ScrollSnapper", "snapSpeed": 12, "rememberSelection": true, "scrollTimeMultiply": 1,
         "maxAlphaLength": 240, "amountOfVisibleItemsAroundSelected": -1,
         "scrollStartSoundFXId": "", "scrollStopSoundFXId": "", "scrollMoveSoundFXId": ""}],
       "children": [
        {"name": "Content", "components": [
          {"type": "RectTransform", "anchorMin": [0, 0.5], "anchorMax": [0, 0.5], "pivot": [0, 0.5],
           "sizeDelta": [0, 160]},
          {"type": "HorizontalLayoutGroup", "padding": {"left": 100, "right": 100}, "spacing": 20,
           "childAlignment": "MiddleLeft", "childControlWidth": false, "childControlHeight": false,
           "childForceExpandWidth": false, "childForceExpandHeight": false},
          {"type": "ContentSizeFitter", "horizontalFit": "PreferredSize"}],
         "children": [)" +
         tiles + R"(]}]}]}]}]})";
}
}  // namespace

// Built from the file, the list starts on its first tile; a slow drag of 200 pixels to the
// left ends nearest to the third tile (120 apart), which the list then centres and stores.
TEST_F(SnapperTest, SceneListSnapsToTheNearestTileAfterADrag) {
  std::string err;
  auto parsed = JSONNode::parse(tileList(), &err);
  ASSERT_TRUE(parsed) << err;
  auto built = SceneBuilder::build(*parsed, "wardrobe.json", err);
  ASSERT_TRUE(built) << err;
  SceneBuilder::attach(scene, std::move(*built));
  GameObject* listObject = scene->find("Canvas/Wardrobe/List");
  ASSERT_NE(listObject, nullptr);
  snapper = listObject->getComponent<ScrollSnapper>();
  scroll = listObject->getComponent<ScrollRect>();
  content = scene->find("Canvas/Wardrobe/List/Content")->getComponent<RectTransform>();
  list = listObject;
  ASSERT_TRUE(snapper && scroll && content);
  snapper->centeredTo.addPermanentListener([this](GameObject* o) { centered.push_back(o->name()); });
  frames(1);
  settle();
  ASSERT_EQ(snapper->targets.size(), 5u);
  EXPECT_NEAR(content->sizeDelta().x, 780, 0.5f) << "the layout ran";
  EXPECT_NEAR(offsetOf(0), 0, 0.5f);

  drag(-200, 40);
  EXPECT_EQ(stored(), 2);
  settle();
  frames(30);  // the elastic edges leave a centred list alone
  EXPECT_NEAR(offsetOf(2), 0, 0.5f);
  EXPECT_NEAR(content->anchoredPosition().x, -240, 0.5f);
  EXPECT_EQ(centered.back(), "Tile2");

  // Pulled past the last tile, it springs back and rests on it.
  drag(-400, 20);
  settle();
  frames(30);
  EXPECT_EQ(stored(), 4);
  EXPECT_NEAR(offsetOf(4), 0, 0.5f);
}

}  // namespace snappertest
