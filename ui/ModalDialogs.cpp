#include "ui/ModalDialogs.h"

#include <algorithm>

#include "engine/core/Transform.h"
#include "engine/reflect/Registry.h"
#include "ui/marks/MarkAnimator.h"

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

void ModalDialogs::update() {
  if (_afterMarks && !(MarkAnimator::hasInstance() && MarkAnimator::i()->anyInFlight())) {
    _afterMarks = false;
    openNextWaiting();
  }
}

ModalDialogs::AskedBy::AskedBy(const GameObject* owner) {
  ModalDialogs* queue = i();
  if (!queue) return;
  _queue = Ref<ModalDialogs>(queue);
  _previous = queue->_askingOwner;
  queue->_askingOwner = owner;
}

ModalDialogs::AskedBy::~AskedBy() {
  if (ModalDialogs* queue = _queue.get()) queue->_askingOwner = _previous;
}

const GameObject* ModalDialogs::askingOwner() {
  ModalDialogs* queue = i();
  return queue ? queue->_askingOwner : nullptr;
}

bool ModalDialogs::mustWait(const GameObject* dialog) {
  ModalDialogs* queue = i();
  if (!queue) return false;
  // The turns wait for marks in flight: a newcomer waits behind them, unless an open dialog asks it.
  if (queue->_afterMarks && !queue->_askingOwner) return true;
  for (auto& open : queue->_open)
    if (ModalDialog* d = open.get(); d && d->gameObject() != dialog && d->gameObject() != queue->_askingOwner)
      return true;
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
  // Marks flying out of the closed dialog would cross the next one.
  if (_open.empty() && !_waiting.empty() && MarkAnimator::hasInstance() && MarkAnimator::i()->anyInFlight()) {
    _afterMarks = true;
    return;
  }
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
  // Right under the newest dialog: a dialog drawn before the backdrop would be dimmed with what
  // it covers, and a question asked over another dims it and takes its taps.
  ModalDialog* top = nullptr;
  for (auto& open : _open)
    if (open.get()) top = open.get();
  GameObject* dialog = top ? top->gameObject() : nullptr;
  if (!dialog || dialog->parent() != b->parent()) return;
  const int at = dialog->siblingIndex();
  b->setSiblingIndex(b->siblingIndex() > at ? at : at - 1);
}
