#pragma once
// Per-scene singletons. Every manager keeps its instance in a static slot of its own class and
// is reached through T::i(); optional managers are guarded with T::hasInstance().
//
// Every singleton form goes through SingletonForm<T> and its SingletonSlot<T>: the plain
// behaviour (SingletonBehaviour here), the data components (SingletonJSONComponent,
// SingletonListJSONComponent), the preference bundle (SingletonPrefsBundle), the currencies and
// commodities (SingletonCurrency, SingletonStaticCommodity), the gameplay components
// (SingletonGameplayComponent, CustomGameplayRunner), the game manager (GameManagerBase,
// SingletonGameManagerBase), the level details (LevelDetailsBase, SingletonLevelDetailsBase),
// the menus (SingletonMenuInterfaceBase) and the in-game stores (Storefront, which registers when
// enabled rather than when constructed, so that its slot holds the store enabled most recently).
// The rule they share:
//  - the form's constructor registers the object in the slot of its T; the last constructed
//    object wins, and the older one is left alone (see the warning below). An object built
//    ahead of its scene's load (a preloaded scene) registers at that load, in the same order;
//  - the object must be a T; one that is not (a class naming the wrong T) is refused with an
//    error line the first time the slot is read, and the previous registration stays;
//  - the slot keeps a checked handle, so i() never hands out a destroyed object: it answers
//    null. The non-clearing forms (data components, bundle, currencies, commodities) keep the
//    registration of a destroyed store, and the first read that meets it logs it once;
//  - the clearing forms (plain behaviours, gameplay components, game manager, level details,
//    menus, stores) empty the slot when the registered object is destroyed, so their absence is
//    ordinary and not logged; a newer registration is never cleared by the destruction of an
//    older object;
//  - a second live instance is a mistake (a manager is one per scene, and its slot serves
//    the whole game): when an object registers while the registered one is alive, the slot
//    logs one warning, "T: <new object> registered while <old object> is still registered
//    and alive; ...". It is decided at the next read of the slot or registration to it, once
//    both stand in loaded scenes: objects built for a check or as copies that never enter a
//    scene do not warn, nor do older ones destroyed or whose destruction was asked by then.
//    A class that has one per scene (the level-scene managers: the next level's scene may
//    come while the old one still goes) declares
//      static constexpr SingletonDuplicates singletonDuplicates = SingletonDuplicates::WarnInSameScene;
//    and one that is legitimately doubled SingletonDuplicates::Allowed.
//
// SingletonDataAsset is no form of these: it holds configuration objects that are not scene
// objects, found (the first live one, else the packaged resource) rather than registered.
//
// A form is written as
//   template <class T> class SingletonX : public Base, public SingletonForm<T> {
//     SingletonX() { this->registerSingleton(this); }     // clearing forms also call
//     ~SingletonX() { this->clearSingleton(this); }       // clearSingleton in onDestroy
//   };
// A form over a base that has a form of its own (LevelDetailsBase, GameManagerBase) names
// SingletonForm<T>:: in these calls and in `using` declarations of i and hasInstance.
//
// Registration note: the forms are templates and so are not registered themselves; a manager
// names its nearest registered base in TW_CLASS, e.g. TW_CLASS(ObjectPooler, engine::Behaviour).
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/BuiltAhead.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/Text.h"
#include "engine/reflect/TypeInfo.h"

namespace engine {
class Scene;
}

// Which second live instance of a class the slot warns about (see the header comment).
enum class SingletonDuplicates {
  WarnInLoadedScenes,  // any two in loaded scenes: one for the whole game (the default)
  WarnInSameScene,     // two in the same loaded scene: one per scene
  Allowed,             // never
};

// What the slots' second-instance check and log lines need to know of an object.
class SingletonTools {
public:
  // Where a registered object stands for the second-instance check.
  struct Placement {
    bool gone = false;                     // destroyed, or its destruction (or an ancestor's) was asked
    const engine::Scene* scene = nullptr;  // the loaded scene it is in, else null
  };
  static Placement placement(const engine::Object* object);
  // "/Path/Of/Object (scene main)", for log lines.
  static std::string describe(const engine::Object* object);
};

// The static slot of one manager class.
template <class T>
class SingletonSlot {
public:
  static SingletonSlot& get() {
    static SingletonSlot slot;
    return slot;
  }

  // Called from a form's constructor: the object is not fully built yet, so its class is
  // checked when the slot is next read. It replaces the current registration at once.
  void registerObject(engine::Object* object) {
    settle();
    _fallback = _current;
    _fallbackRaw = _currentRaw;
    _fallbackDied = _diedUnread;
    set({}, nullptr);
    _pending = engine::Ref<engine::Object>(object);
    _pendingRaw = object;
  }

  // Empties the slot when it holds this very object.
  void clearIf(const engine::Object* object) {
    if (!object) return;
    if (_pendingRaw == object) {
      _pending.reset();
      _pendingRaw = nullptr;
      dropFallback();
    }
    if (_currentRaw == object) set({}, nullptr);
    if (_fallbackRaw == object) dropFallback();
    std::erase_if(_rivals, [object](const Rival& r) { return r.newer.rawPointer() == object || r.older.rawPointer() == object; });
  }

  // The registered live object, or null.
  T* instance() {
    settle();
    if (T* t = _current.get()) return t;
    if ((_current.wasSet() || _diedUnread) && !_reportedDead) {
      _reportedDead = true;
      engine::Log::warning(engine::cat(className(), ": the registered instance was destroyed; ", className(),
                                       "::i answers none until a new one is constructed"));
    }
    return nullptr;
  }

  // Whether a live object is registered (never logs an absence).
  bool alive() {
    settle();
    return _current.get() != nullptr;
  }

  static std::string className() {
    if constexpr (requires { T::staticType(); }) return T::staticType().name();
    else return typeid(T).name();
  }

  static constexpr SingletonDuplicates duplicates() {
    if constexpr (requires { T::singletonDuplicates; }) return T::singletonDuplicates;
    else return SingletonDuplicates::WarnInLoadedScenes;
  }

private:
  // A registration made while an older one was alive, waiting for the second-instance check.
  struct Rival {
    engine::Ref<engine::Object> newer;
    engine::Ref<engine::Object> older;
  };

  void set(engine::Ref<T> current, const engine::Object* raw, bool diedUnread = false) {
    _current = std::move(current);
    _currentRaw = raw;
    _diedUnread = diedUnread;
    _reportedDead = false;
  }
  void dropFallback() {
    _fallback.reset();
    _fallbackRaw = nullptr;
    _fallbackDied = false;
  }

  void settle() {
    resolve();
    if (!_rivals.empty()) checkRivals();
  }

  void resolve() {
    if (!_pending.wasSet()) return;
    engine::Object* o = _pending.get();
    _pending.reset();
    _pendingRaw = nullptr;
    if (!o) {
      // Destroyed before anyone read the slot: it still replaced the earlier registration.
      set({}, nullptr, true);
      dropFallback();
      return;
    }
    if (T* t = dynamic_cast<T*>(o)) {
      if constexpr (duplicates() != SingletonDuplicates::Allowed)
        if (_fallback.get()) _rivals.push_back({engine::Ref<engine::Object>(o), engine::Ref<engine::Object>(_fallback)});
      set(engine::Ref<T>::fromParts(t, o), o);
      dropFallback();
      return;
    }
    engine::Log::error(engine::cat(className(), ": refused to register an object of class ", o->type().name(),
                                   " that is not a ", className(), "; keeping the previous instance"));
    set(_fallback, _fallbackRaw, _fallbackDied);
    dropFallback();
  }

  // Settles the waiting pairs whose objects are both placed in loaded scenes, or one of which
  // is gone; the warnings are logged after the list is updated (a log sink may read slots).
  void checkRivals() {
    std::vector<std::string> warnings;
    std::erase_if(_rivals, [&warnings](const Rival& r) {
      engine::Object* newer = r.newer.get();
      engine::Object* older = r.older.get();
      if (!newer || !older) return true;
      SingletonTools::Placement n = SingletonTools::placement(newer), o = SingletonTools::placement(older);
      if (n.gone || o.gone) return true;
      if (!n.scene || !o.scene) return false;
      if (duplicates() == SingletonDuplicates::WarnInLoadedScenes || n.scene == o.scene)
        warnings.push_back(engine::cat(className(), ": ", SingletonTools::describe(newer), " registered while ",
                                       SingletonTools::describe(older), " is still registered and alive; ", className(),
                                       "::i answers the newer one"));
      return true;
    });
    for (const std::string& w : warnings) engine::Log::warning(w);
  }

  engine::Ref<engine::Object> _pending;  // constructed, class not checked yet
  const engine::Object* _pendingRaw = nullptr;
  engine::Ref<T> _current;               // the registered instance
  const engine::Object* _currentRaw = nullptr;
  bool _diedUnread = false;              // the newest registration was destroyed before it was read
  bool _reportedDead = false;
  engine::Ref<T> _fallback;              // kept while the pending object's class is unchecked
  const engine::Object* _fallbackRaw = nullptr;
  bool _fallbackDied = false;
  std::vector<Rival> _rivals;            // second instances not yet checked
};

// The static interface that every singleton form has, over its slot.
template <class T>
class SingletonForm {
public:
  // The registered instance, or null when none is registered or it was destroyed.
  static T* i() { return mInstance(); }
  // Whether a live instance is registered.
  static bool hasInstance() { return SingletonSlot<T>::get().alive(); }
  // The registered instance, as i() answers it.
  static T* mInstance() { return SingletonSlot<T>::get().instance(); }

protected:
  // An object built ahead of its scene's load takes the slot at that load.
  static void registerSingleton(engine::Object* self) {
    engine::BuiltAhead::whenLoaded([self] { SingletonSlot<T>::get().registerObject(self); });
  }
  static void clearSingleton(const engine::Object* self) { SingletonSlot<T>::get().clearIf(self); }
};

// The plain behaviour form: registers at construction, clears the slot at destruction.
template <class T>
class SingletonBehaviour : public engine::Behaviour, public SingletonForm<T> {
public:
  SingletonBehaviour() { this->registerSingleton(this); }
  ~SingletonBehaviour() override { this->clearSingleton(this); }

  // The destruction step; a manager that overrides it runs this first.
  void onDestroy() override { this->clearSingleton(this); }
};
