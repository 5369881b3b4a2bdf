/*
 * Keeps the list of characters made by factories and answers questions about them as a group. The
 * createCharacter overloads lead to the one taking transforms, which appends to the list; the
 * removal methods take entries out and destroy their objects. An entry can outlast its object and
 * then reads as null, so the group queries go through live(), while getCharacter indexes the raw
 * list. Event listeners are a separate list that distributeEvent prunes. Leaving or cancelling
 * gameplay schedules clearCharacters by name.
 */
#include "physics/character/CharacterManager.h"

#include <algorithm>
#include <limits>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Registry.h"
#include "engine/reflect/TypeInfo.h"
#include "physics/character/CharacterFactory.h"
#include "physics/character/CharactersContainer.h"

using namespace engine;

TW_REGISTER(CharacterManager) {
  r.field("defaultCharacterFactory", &CharacterManager::defaultCharacterFactory);
  r.field("characterEventListeners", &CharacterManager::characterEventListeners);
  r.field("clearCharactersAfterExitTime", &CharacterManager::clearCharactersAfterExitTime);
  // The delayed call and its cancellation use this same string, so a rename has to cover all three
  // places.
  r.method("clearCharacters", &CharacterManager::clearCharacters);
  r.method("clearCharactersAfter", &CharacterManager::clearCharactersAfter);
  r.method("blockControls", &CharacterManager::blockControls);
  r.method("releaseControls", &CharacterManager::releaseControls);
  r.method("registerForCharacterEvents", &CharacterManager::registerForCharacterEvents);
  r.method("removeFromCharacterEvents", &CharacterManager::removeFromCharacterEvents);
  r.method("clearCharacterEventListeners", &CharacterManager::clearCharacterEventListeners);
}

CharacterBase* CharacterManager::createCharacter() { return createCharacter(defaultCharacterFactory.get()); }

CharacterBase* CharacterManager::createCharacter(CharacterFactory* factory) {
  CharactersContainer* container = CharactersContainer::i();
  if (!container) {
    Log::warning("CharacterManager: no CharactersContainer in the scene; the character is made at the origin");
    // Null transforms make the last overload use the default position, the identity rotation and
    // no parent.
    return createCharacter(factory, nullptr, nullptr);
  }
  return createCharacter(factory, container->charactersInitialTransform.get(), container->charactersRoot.get());
}

CharacterBase* CharacterManager::createCharacter(CharacterFactory* factory, Transform* initialTransform, Transform* root) {
  if (!factory) {
    Log::error("CharacterManager: no character factory to create a character with");
    return nullptr;
  }
  Vector3 position = initialTransform ? initialTransform->position() : Vector3();
  Quaternion rotation = initialTransform ? initialTransform->rotation() : Quaternion::identity();
  CharacterBase* character = factory->createCharacter(position, rotation, root);
  // A failed creation leaves the list unchanged, so callers must check for null but no empty entry
  // is recorded.
  if (!character) return nullptr;
  activeCharacters.emplace_back(character);
  return character;
}

// The entry is found before the object is destroyed, since a reference to a destroyed object may
// read as null and no longer match. A character that is not in the list is destroyed all the same.
// A null argument destroys nothing, but it matches and erases the first entry whose character is
// already gone.
void CharacterManager::removeCharacter(CharacterBase* character) {
  auto it = std::find_if(activeCharacters.begin(), activeCharacters.end(),
                         [&](const Ref<CharacterBase>& c) { return c.get() == character; });
  if (character) Object::destroy(character->gameObject());
  if (it != activeCharacters.end()) activeCharacters.erase(it);
}

void CharacterManager::clearCharacters() {
  // Drops a pending delayed clear, which would otherwise remove characters created after this
  // call.
  cancelInvoke("clearCharacters");
  // Each entry leaves the list before its object is destroyed and the front is read anew each
  // time, so code running during destruction may change the list without breaking the loop.
  while (!activeCharacters.empty()) {
    Ref<CharacterBase> first = activeCharacters.front();
    activeCharacters.erase(activeCharacters.begin());
    if (CharacterBase* c = first.get()) Object::destroy(c->gameObject());
  }
}

void CharacterManager::clearCharactersAfter(float time) {
  if (time < 0.0f) return;
  // A time of 0 still waits 0.2 seconds, and the default of 1 waits the full second.
  invoke("clearCharacters", std::max(0.2f, time));
}

// A listener already in the list is not added again, so repeated registration does not deliver an
// event twice and a single removal undoes it.
void CharacterManager::registerForCharacterEvents(GameObject* listener) {
  if (!listener) return;
  for (auto& l : characterEventListeners)
    if (l.get() == listener) return;
  characterEventListeners.emplace_back(listener);
}

void CharacterManager::removeFromCharacterEvents(GameObject* listener) {
  auto it = std::find_if(characterEventListeners.begin(), characterEventListeners.end(),
                         [&](const Ref<GameObject>& l) { return l.get() == listener; });
  if (it != characterEventListeners.end()) characterEventListeners.erase(it);
}

void CharacterManager::clearCharacterEventListeners() { characterEventListeners.clear(); }

void CharacterManager::distributeEvent(std::string_view methodName, const Arg& parameter) {
  bool metDestroyed = false;
  // A snapshot: receivers may register or remove listeners while they are called.
  std::vector<Ref<GameObject>> listeners = characterEventListeners;
  // A listener removed during this loop still receives the current event; one added during it
  // waits for the next.
  for (auto& l : listeners) {
    GameObject* o = l.get();
    if (!o) {
      metDestroyed = true;
      continue;
    }
    o->sendMessage(methodName, parameter);
  }
  // Prunes the member list, not the snapshot, so registrations made during the calls are kept.
  if (metDestroyed)
    std::erase_if(characterEventListeners, [](const Ref<GameObject>& l) { return !l; });
}

// The result holds plain pointers that do not turn null on destruction, so use it at once and do
// not store it.
std::vector<CharacterBase*> CharacterManager::live() const {
  std::vector<CharacterBase*> out;
  for (auto& c : activeCharacters)
    if (CharacterBase* p = c.get()) out.push_back(p);
  return out;
}

// Destroyed characters still occupy an index until removed, so null can mean a dead entry as well
// as the end of the list. Removing a character shifts the later indexes down.
CharacterBase* CharacterManager::getCharacter(size_t index) const {
  if (index >= activeCharacters.size()) return nullptr;
  return activeCharacters[index].get();
}

Vector3 CharacterManager::getCenterOfCharacters() const {
  std::vector<CharacterBase*> all = live();
  // Avoids dividing by zero; the default vector returned here cannot be told from a real center at
  // that point. Otherwise centers (0,0,0) and (4,2,0) give (2,1,0).
  if (all.empty()) return Vector3();
  Vector3 sum;
  for (CharacterBase* c : all) sum = sum + c->getCenter();
  return sum / float(all.size());
}

CharacterBase* CharacterManager::getClosestCharacter(Vector3 point) const {
  CharacterBase* best = nullptr;
  float bestDistance = std::numeric_limits<float>::infinity();
  Vector2 p(point.x, point.y);
  for (CharacterBase* c : live()) {
    Vector3 center = c->getCenter();
    float d = Vector2::distance(p, Vector2(center.x, center.y));
    // The first live character is taken whatever its distance. The strict comparison then settles
    // ties: distances 5, 3, 3 select the second character.
    if (!best || d < bestDistance) {
      best = c;
      bestDistance = d;
    }
  }
  return best;
}

// Affects the characters alive now; one created later is not blocked by this call.
void CharacterManager::blockControls() {
  for (CharacterBase* c : live()) c->blockControls();
}

void CharacterManager::releaseControls() {
  for (CharacterBase* c : live()) c->releaseControls();
}

// True when no character is alive, so an empty list does not hold up the exit.
bool CharacterManager::areAllCharactersReadyToExit() const {
  for (CharacterBase* c : live())
    if (!c->isReadyToExit()) return false;
  return true;
}

bool CharacterManager::didAnyCharactersSucceed() const {
  for (CharacterBase* c : live())
    if (c->currentState == CharacterBase::State::SUCCESS) return true;
  return false;
}

// With nobody alive this is true while didAnyCharactersSucceed is false, so the two answers differ
// for an empty run.
bool CharacterManager::didAllCharactersSucceed() const {
  for (CharacterBase* c : live())
    if (c->currentState != CharacterBase::State::SUCCESS) return false;
  return true;
}
