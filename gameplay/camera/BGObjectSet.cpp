/*
 * Fills a parallax layer with decorations by walking a point upward row by row, and hands each row
 * to the second create, which decides by chance whether to instantiate a template there. The
 * copies become children of this object and are remembered, so clear can destroy them later. The
 * last template index carries over from row to row to avoid repeats.
 */
#include "gameplay/camera/BGObjectSet.h"

#include "engine/core/Random.h"
#include "engine/math/Quaternion.h"
#include "engine/reflect/Registry.h"
#include "engine/scene/Instantiate.h"
#include "gameplay/levels/LevelDetails.h"

TW_REGISTER(BGObjectSet) {
  r.field("templates", &BGObjectSet::templates);
  r.field("ySpacing", &BGObjectSet::ySpacing);
  r.field("rotation", &BGObjectSet::rotation);
  r.field("scale", &BGObjectSet::scale);
  r.field("createPropability", &BGObjectSet::createPropability);
  r.field("minX", &BGObjectSet::minX);
  r.field("maxX", &BGObjectSet::maxX);
  r.field("maxY", &BGObjectSet::maxY);
  r.field("createBasedOnScroller", &BGObjectSet::createBasedOnScroller);
  r.method("create", static_cast<void (BGObjectSet::*)()>(&BGObjectSet::create));
  r.method("clear", &BGObjectSet::clear);
}

void BGObjectSet::create() {
  if (!createBasedOnScroller) return;
  // The goal line found here is stored, so later calls use it as the top as well. With neither,
  // the top is this object's own height and no row is made.
  if (!maxY)
    if (LevelDetails* details = LevelDetails::i()) maxY = engine::Ref<engine::Transform>(details->getGoalLineTransform());
  float top = maxY ? maxY->position().y : transform()->position().y;
  engine::Vector3 point = transform()->position();
  // The row limit ends the loop even if ySpacing yields zero or negative steps.
  for (int row = 0; row < maxRows && point.y < top; ++row) {
    create(point);
    float from = minX ? minX->position().x : point.x;
    float to = maxX ? maxX->position().x : point.x;
    // Drawn after the row is placed, so the first row stands at this object's own x.
    point.x = engine::Random::global().range(from, to);
    point.y += ySpacing.value();
  }
}

void BGObjectSet::create(engine::Vector3 position) {
  if (engine::Random::global().value() > createPropability || templates.empty()) return;
  int index = 0;
  if (templates.size() > 1) {
    // Any template but the last one used.
    int n = int(templates.size());
    // Draws from one fewer and skips over the last index: with 4 templates and last 1, the draws
    // 0, 1, 2 become 0, 2, 3.
    index = lastIndex >= 0 && lastIndex < n ? engine::Random::global().range(0, n - 1) : engine::Random::global().range(0, n);
    if (lastIndex >= 0 && lastIndex < n && index >= lastIndex) ++index;
  }
  lastIndex = index;
  engine::Quaternion turn = engine::Quaternion::euler(0.0f, 0.0f, rotation.value());
  engine::GameObject* copy = engine::instantiateTemplate(templates[size_t(index)], position, turn);
  if (!copy) return;
  copy->setParent(gameObject(), true);
  copy->setLayer(gameObject()->layer());
  float s = scale.value();
  copy->transform()->setLocalScale(engine::Vector3(s, s, 1.0f));
  created.emplace_back(copy);
}

void BGObjectSet::clear() {
  // A decoration may already have been destroyed elsewhere, which leaves an empty reference to
  // skip.
  for (auto& object : created)
    if (engine::GameObject* g = object.get()) engine::Object::destroy(g);
  created.clear();
}
