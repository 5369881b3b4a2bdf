/*
 * Keeps a list of pick-ups without duplicates, passes their collections on to listeners and
 * switches them on and off in bulk. Placed pick-ups enter items through adopt; run-time ones only
 * get a reference back to the set, so they report and feel the magnet but are untouched by the
 * bulk calls on items. Those calls take a snapshot from liveItems and hand it to the static forms,
 * which work on any list of non-null pick-ups.
 */
#include "gameplay/pickups/PickUps.h"

#include <algorithm>

#include "engine/core/Random.h"
#include "engine/reflect/Registry.h"
#include "engine/scene/Instantiate.h"

TW_REGISTER(PickUps) {
  r.field("pickUpCallback", &PickUps::pickUpCallback);
  r.field("items", &PickUps::items).notScene();
  r.field("dynamicItemPrototype", &PickUps::dynamicItemPrototype);
  r.field("magnetTarget", &PickUps::magnetTarget);
  r.method("removeMagnet", &PickUps::removeMagnet);
  r.method("disableAll", &PickUps::disableAll);
}

namespace {
// An empty tag matches everything, as does an unset filter below.
bool tagged(const PickUp* p, const std::string& tag) { return tag.empty() || p->gameObject()->compareTag(tag); }
bool accepted(PickUp* p, const PickUps::FilterDelegate& filter) { return !filter || filter(p); }
}  // namespace

void PickUps::awake() {
  // Only pick-ups of active objects belong to the set; inactive ones join through the dynamic forms.
  for (PickUp* p : gameObject()->getComponentsInChildren<PickUp>(false)) {
    p->pickUps = engine::Ref<PickUps>(this);
    adopt(p);
  }
}

// Membership is tested by instance id in _members, which is trusted only while items has the
// storage and size recorded at the end of the last call.
void PickUps::adopt(PickUp* pickUp) {
  // Destroyed ones go in bulk once they may be half the list, not with a walk per join.
  bool pruned = false;
  if (items.size() >= _pruneAt) {
    std::erase_if(items, [](const engine::Ref<PickUp>& r) { return !r.get(); });
    // The limit starts at 0, so the first call prunes and sets it to 64. With 100 entries left
    // after a later pruning, the next one comes at 200, which keeps the average cost per join
    // small.
    _pruneAt = std::max<size_t>(64, 2 * items.size());
    pruned = true;
  }
  // Pruning also forces a rebuild, since _members would otherwise keep the ids of the entries just
  // erased.
  if (pruned || items.data() != _membersOf || items.size() != _membersSize) {
    _members.clear();
    for (const auto& r : items)
      if (PickUp* p = r.get()) _members.insert(p->instanceId());
  }
  if (_members.insert(pickUp->instanceId()).second) items.emplace_back(pickUp);
  // Recorded after the insertion, because emplace_back may move the storage and always changes the
  // size when it runs.
  _membersOf = items.data();
  _membersSize = items.size();
}

void PickUps::reportPickedUp(PickUp* pickUp, CharacterBase* character) { pickUpCallback.invoke(pickUp, character); }

void PickUps::setMagnet(engine::Transform* target) { magnetTarget = engine::Ref<engine::Transform>(target); }
void PickUps::removeMagnet() { magnetTarget.reset(); }

void PickUps::reportDynamicPickupsFrom(engine::GameObject* root) {
  if (!root) return;
  for (PickUp* p : root->getComponentsInChildren<PickUp>(true)) p->pickUps = engine::Ref<PickUps>(this);
}

void PickUps::reportDynamicPickupsFrom(const std::vector<PickUp*>& pickups) {
  for (PickUp* p : pickups)
    if (p) p->pickUps = engine::Ref<PickUps>(this);
}

// Returns null without a prototype or when the copy has no PickUp on its top object. The copy
// becomes a child of this set's object. Removing it from items changes the size, so the next adopt
// rebuilds _members.
PickUp* PickUps::createDynamicPickup(const engine::Vector3& position) {
  engine::GameObject* proto = dynamicItemPrototype.get();
  if (!proto) return nullptr;
  const float angle = engine::Random::global().range(0.0f, 360.0f);
  engine::GameObject* copy = engine::instantiate(proto, position, engine::Quaternion::euler(0, 0, angle), gameObject());
  PickUp* p = copy->getComponent<PickUp>();
  if (p) {
    p->_dynamic = true;
    p->pickUps = engine::Ref<PickUps>(this);
    // An active prototype's copy woke inside instantiate and may have joined already.
    std::erase_if(items, [p](const engine::Ref<PickUp>& r) { return r.get() == p; });
  }
  return p;
}

// Returns a separate list, so a pick-up that joins items while a bulk call is enabling objects
// does not disturb that call's loop.
std::vector<PickUp*> PickUps::liveItems() const {
  std::vector<PickUp*> out;
  for (const auto& r : items)
    if (PickUp* p = r.get()) out.push_back(p);
  return out;
}

void PickUps::disableAll() { disableAllFrom(liveItems()); }
void PickUps::enableAll(const std::string& tag) { enableAllFrom(liveItems(), tag); }
void PickUps::enableRandomAmount(int amount, const std::string& tag, const FilterDelegate& filter) {
  enableRandomAmountFrom(liveItems(), amount, tag, filter);
}
void PickUps::enableRandom(float underValue, const std::string& tag, const FilterDelegate& filter) {
  enableRandomFrom(liveItems(), underValue, tag, filter);
}

void PickUps::disableAllFrom(const std::vector<PickUp*>& pickups) {
  for (PickUp* p : pickups) p->disable();
}

void PickUps::enableAllFrom(const std::vector<PickUp*>& pickups, const std::string& tag) {
  for (PickUp* p : pickups)
    if (tagged(p, tag)) p->enable();
}

// Enables up to amount pick-ups that are currently disabled; those already enabled are not
// counted. Each choice is removed from the candidates, so none is drawn twice: with 5 candidates
// an amount of 3 enables 3 different ones, and an amount of 8 enables all 5.
void PickUps::enableRandomAmountFrom(const std::vector<PickUp*>& pickups, int amount, const std::string& tag,
                                     const FilterDelegate& filter) {
  std::vector<PickUp*> candidates;
  for (PickUp* p : pickups)
    if (!p->isEnabled() && tagged(p, tag) && accepted(p, filter)) candidates.push_back(p);
  for (int n = 0; n < amount && !candidates.empty(); ++n) {
    const int k = engine::Random::global().range(0, static_cast<int>(candidates.size()));
    candidates[static_cast<size_t>(k)]->enable();
    candidates.erase(candidates.begin() + k);
  }
}

// Decides each matching pick-up separately, so the resulting number varies: 0.3 enables about
// three in ten. Matching ones that lose the draw are disabled even if they were enabled before,
// while those that fail the tag or filter keep their state.
void PickUps::enableRandomFrom(const std::vector<PickUp*>& pickups, float underValue, const std::string& tag,
                               const FilterDelegate& filter) {
  for (PickUp* p : pickups) {
    if (!tagged(p, tag) || !accepted(p, filter)) continue;
    if (underValue > engine::Random::global().value()) p->enable();
    else p->disable();
  }
}
