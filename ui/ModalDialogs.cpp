#include "ui/ModalDialogs.h"

#include <algorithm>

#include "engine/reflect/Registry.h"

using namespace engine;

TW_REGISTER(ModalDialog) {}

TW_REGISTER(ModalDialogs) { r.field("backdrop", &ModalDialogs::backdrop); }

void ModalDialog::onEnable() {
  if (ModalDialogs* queue = ModalDialogs::i()) queue->opened(this);
}

void ModalDialog::onDisable() {
  if (ModalDialogs* queue = ModalDialogs::i()) queue->closed(this);
}

void ModalDialogs::awake() { showBackdrop(); }

const GameObject* ModalDialogs::_askingOwner = nullptr;

ModalDialogs::AskedBy::AskedBy(const GameObject* owner) : _previous(_askingOwner) { _askingOwner = owner; }
ModalDialogs::AskedBy::~AskedBy() { _askingOwner = _previous; }

bool ModalDialogs::mustWait(const GameObject* dialog) {
  ModalDialogs* queue = i();
  if (!queue) return false;
  for (auto& open : queue->_open)
    if (ModalDialog* d = open.get(); d && d->gameObject() != dialog && d->gameObject() != _askingOwner) return true;
  return false;
}

bool ModalDialogs::isAnyOpen() {
  ModalDialogs* queue = i();
  if (!queue) return false;
  return std::any_of(queue->_open.begin(), queue->_open.end(), [](const Ref<ModalDialog>& d) { return d.get(); });
}

void ModalDialogs::waitForTurn(GameObject* dialog, std::function<void()> open) {
  ModalDialogs* queue = i();
  if (!queue || !mustWait(dialog)) {
    open();
    return;
  }
  for (Turn& turn : queue->_waiting)
    if (turn.dialog.get() == dialog) {
      turn.open = std::move(open);
      return;
    }
  queue->_waiting.push_back(Turn{Ref<GameObject>(dialog), std::move(open)});
}

void ModalDialogs::withdraw(const GameObject* dialog) {
  ModalDialogs* queue = i();
  if (!queue) return;
  auto& w = queue->_waiting;
  w.erase(std::remove_if(w.begin(), w.end(), [dialog](const Turn& t) { return t.dialog.get() == dialog; }), w.end());
}

void ModalDialogs::opened(ModalDialog* dialog) {
  if (std::none_of(_open.begin(), _open.end(), [dialog](const Ref<ModalDialog>& d) { return d.get() == dialog; }))
    _open.push_back(Ref<ModalDialog>(dialog));
  showBackdrop();
}

void ModalDialogs::closed(ModalDialog* dialog) {
  _open.erase(std::remove_if(_open.begin(), _open.end(),
                             [dialog](const Ref<ModalDialog>& d) { return !d.get() || d.get() == dialog; }),
              _open.end());
  showBackdrop();
  openNextWaiting();
}

// A turn whose dialog opens nothing (a message that was dropped, a claim paid at once) passes
// the turn on at once.
void ModalDialogs::openNextWaiting() {
  if (_opening) return;
  _opening = true;
  while (_open.empty() && !_waiting.empty()) {
    Turn turn = std::move(_waiting.front());
    _waiting.pop_front();
    if (turn.dialog.get() && turn.open) turn.open();
  }
  _opening = false;
}

void ModalDialogs::showBackdrop() {
  GameObject* b = backdrop.get();
  if (!b) return;
  b->setActive(!_open.empty());
  // Right under the newest dialog, so a question asked over another dims it and takes its taps.
  for (auto it = _open.rbegin(); it != _open.rend(); ++it) {
    ModalDialog* d = it->get();
    if (!d) continue;
    GameObject* top = d->gameObject();
    if (top->parent() != b->parent()) return;
    int at = top->siblingIndex();
    b->setSiblingIndex(b->siblingIndex() < at ? at - 1 : at);
    return;
  }
}
