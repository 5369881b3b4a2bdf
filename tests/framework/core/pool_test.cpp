/*
 * Exercises an object pool that hands out copies of template objects by ids of the form item@pool
 * and takes them back. The fixture builds one pooler with two pools, and a small component counts
 * the spawn and despawn calls that reach it. Returning has two stages: the object is told,
 * deactivated and detached at once, and it is destroyed when the next frame runs. The tests
 * therefore look at a returned object before calling frames and at its Ref afterwards.
 */
#include <gtest/gtest.h>

#include "FrameworkFixture.h"
#include "engine/core/Log.h"
#include "engine/reflect/Registry.h"
#include "framework/core/ObjectPooler.h"

using namespace engine;

namespace {

// Counts the pool's calls on its object.
class PoolTestRow : public Behaviour, public ObjectPoolListener {
  TW_CLASS(PoolTestRow, engine::Behaviour)
public:
  void OnPoolSpawn() override { ++spawned; }
  void OnPoolDeSpawn() override { ++despawned; }
  int spawned = 0;
  int despawned = 0;
  int marker = 0;
};

}  // namespace

// marker is registered as a field and the two counters are not. A test below expects a template's
// marker in its copy.
TW_REGISTER(PoolTestRow) { r.field("marker", &PoolTestRow::marker); }

namespace {

class PoolTest : public fwtest::FrameworkTest {
protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    GameObject* holder = GameObject::create("Pooler");
    // The holder stays inactive until the pools are filled, so the pooler does not become active
    // with empty lists.
    holder->setActive(false);
    pooler = holder->addComponent<ObjectPooler>();
    GameObject* row = GameObject::create("row", holder);
    row->addComponent<PoolTestRow>()->marker = 7;
    row->transform()->setPosition({1, 2, 0});
    GameObject* tile = GameObject::create("tile", holder);
    ObjectPooler::Pool ui, list;
    ui.poolName = "ui";
    ui.items.emplace_back(tile);
    list.poolName = "list";
    list.items.emplace_back(row);
    pooler->pools = {ui, list};
    holder->setActive(true);
  }
  ObjectPooler* pooler = nullptr;
};

TEST_F(PoolTest, MalformedIdsGiveTheTwoPartsError) {
  for (const char* id : {"a", "a@b@c", "", "rowlist"}) {
    // A new capture for each id keeps an earlier error from satisfying the check.
    LogCapture log;
    EXPECT_EQ(ObjectPooler::getObject(id), nullptr) << id;
    EXPECT_TRUE(log.contains(LogLevel::Error, std::string("PoolID does not have two parts separated by @, please fix! ") + id))
        << id;
  }
  LogCapture log;
  EXPECT_EQ(ObjectPooler::getObject("a@b"), nullptr);
  // A well-formed id that matches nothing is reported as information, not as an error, with the
  // pool named before the item.
  EXPECT_TRUE(log.contains(LogLevel::Info, "Pool Object not found: b a"));
  EXPECT_EQ(log.count(LogLevel::Error), 0);
}

TEST_F(PoolTest, ItemIsFoundInWhicheverPoolItStands) {
  GameObject* a = ObjectPooler::getObject("row@list");
  // No pool is called "elsewhere"; the item is still found by its own name in "list".
  GameObject* b = ObjectPooler::getObject("row@elsewhere");
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(a, b);
  EXPECT_EQ(a->name(), "row");
  EXPECT_EQ(a->parent(), nullptr) << "copies start at the top level";
  EXPECT_EQ(a->transform()->position(), Vector3(1, 2, 0));
  auto* row = a->getComponent<PoolTestRow>();
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->marker, 7);
  // The spawn callback has run once on the copy by the time getObject returns.
  EXPECT_EQ(row->spawned, 1);
}

TEST_F(PoolTest, ReturningDestroysOnlyThatCopy) {
  Ref<GameObject> a = ObjectPooler::getObject("row@list");
  Ref<GameObject> b = ObjectPooler::getObject("row@list");
  GameObject* parent = GameObject::create("List");
  a->setParent(parent);
  ObjectPooler::returnObject(a.get());
  // The object still exists until the frame ends, so its component can be read here.
  EXPECT_EQ(a->getComponent<PoolTestRow>()->despawned, 1);
  EXPECT_FALSE(a->activeSelf());
  EXPECT_EQ(a->parent(), nullptr);
  frames(1);
  // A Ref turns false once its object is destroyed, which a plain pointer could not show.
  EXPECT_FALSE(a);
  EXPECT_TRUE(b);
}

TEST_F(PoolTest, HierarchyFormsReturnEveryRow) {
  GameObject* list = GameObject::create("List");
  std::vector<Ref<GameObject>> rows;
  for (int i = 0; i < 3; ++i) {
    GameObject* r = ObjectPooler::getObject("row@list");
    r->setParent(list);
    rows.emplace_back(r);
  }
  GameObject* plain = GameObject::create("plain", list);
  // Returning a row detaches it from the list, so the walk has to cope with children disappearing;
  // all three rows must be gone afterwards.
  ObjectPoolerTransformExtension::returnToPoolAllChildrenWith<PoolTestRow>(list->transform());
  frames(1);
  for (auto& r : rows) EXPECT_FALSE(r);
  EXPECT_EQ(plain->parent(), list) << "objects without the component stay";

  // This form takes every child, including the plain object that never came from a pool.
  ObjectPoolerTransformExtension::returnToPoolAllChildren(list->transform());
  frames(1);
  EXPECT_EQ(list->childCount(), 0u);
}

TEST_F(PoolTest, WithoutAPoolerReturnedObjectsStayDetachedAndActive) {
  Ref<GameObject> a = ObjectPooler::getObject("tile@ui");
  ASSERT_TRUE(a);
  GameObject* parent = GameObject::create("List");
  a->setParent(parent);
  Object::destroy(pooler->gameObject());
  frames(1);
  // With the pooler gone, returning still detaches the object but neither deactivates nor destroys
  // it.
  ObjectPooler::returnObject(a.get());
  frames(1);
  ASSERT_TRUE(a);
  EXPECT_TRUE(a->activeSelf());
  EXPECT_EQ(a->parent(), nullptr);
  LogCapture log;
  EXPECT_EQ(ObjectPooler::getObject("tile@ui"), nullptr);
}

TEST_F(PoolTest, DebugLogsEachStep) {
  pooler->debug = true;
  LogCapture log;
  GameObject* a = ObjectPooler::getObject("tile@ui");
  ObjectPooler::returnObject(a);
  // The spawn line names pool and item, the despawn line the item alone.
  EXPECT_TRUE(log.contains("ObjectPooler: Spawned ui/tile"));
  EXPECT_TRUE(log.contains("ObjectPooler: DeSpawned tile"));
}

}  // namespace
