// The class casts answer each class from a table kept per question: for every component
// class the engine registers, asked again and again in different orders (so classes share
// table slots and come back after others took them), they must agree with dynamic_cast.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/reflect/Registry.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutInterfaces.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIBehaviour.h"
#include "engine/ui/UICast.h"

namespace uitest {

using namespace engine;

namespace {
// One line per component and question whose answer differs from dynamic_cast's.
std::vector<std::string> disagreements(const std::vector<std::unique_ptr<Object>>& objects) {
  std::vector<std::string> out;
  auto check = [&out](Component* c, const char* question, const void* cast, const void* expected) {
    if (cast != expected) out.push_back(c->type().name() + std::string(" as ") + question);
  };
  for (auto& o : objects) {
    auto* c = static_cast<Component*>(o.get());
    check(c, "UIBehaviour", classCast<UIBehaviour>(c), dynamic_cast<UIBehaviour*>(c));
    check(c, "Graphic", classCast<Graphic>(c), dynamic_cast<Graphic*>(c));
    check(c, "Selectable", classCast<Selectable>(c), dynamic_cast<Selectable*>(c));
    // The same cast serves other walks (a rope finding its links' box, a collider its body).
    check(c, "Collider2D", classCast<Collider2D>(c), dynamic_cast<Collider2D*>(c));
    check(c, "BoxCollider2D", classCast<BoxCollider2D>(c), dynamic_cast<BoxCollider2D*>(c));
    check(c, "Rigidbody2D", classCast<Rigidbody2D>(c), dynamic_cast<Rigidbody2D*>(c));
    check(c, "ILayoutElement", uiInterface<ILayoutElement>(c), dynamic_cast<ILayoutElement*>(c));
    check(c, "ILayoutController", uiInterface<ILayoutController>(c), dynamic_cast<ILayoutController*>(c));
    check(c, "ILayoutSelfController", uiInterface<ILayoutSelfController>(c), dynamic_cast<ILayoutSelfController*>(c));
    check(c, "IPointerClickHandler", uiInterface<IPointerClickHandler>(c), dynamic_cast<IPointerClickHandler*>(c));
  }
  return out;
}
}  // namespace

TEST(UICast, EveryComponentClassGetsDynamicCastsAnswerInAnyOrder) {
  Engine engine;
  std::vector<std::unique_ptr<Object>> objects;
  for (const TypeInfo* t : Registry::all())
    if (t->isA(Component::staticType()) && t->canCreate())
      if (auto o = t->createObject()) objects.push_back(std::move(o));
  ASSERT_GT(objects.size(), 64u) << "too few classes to share the tables' slots";

  EXPECT_EQ(disagreements(objects), std::vector<std::string>{});
  std::reverse(objects.begin(), objects.end());
  EXPECT_EQ(disagreements(objects), std::vector<std::string>{});
  // Every other class, so that neighbours in the first orders now follow others.
  std::vector<std::unique_ptr<Object>> interleaved;
  for (size_t start : {0, 1})
    for (size_t i = start; i < objects.size(); i += 2) interleaved.push_back(std::move(objects[i]));
  objects = std::move(interleaved);
  EXPECT_EQ(disagreements(objects), std::vector<std::string>{});
}

}  // namespace uitest
