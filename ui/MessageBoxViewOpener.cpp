/*
 * Makes the configured view and its open call reachable through reflection.
 */
#include "ui/MessageBoxViewOpener.h"

#include "engine/reflect/Registry.h"

TW_REGISTER(MessageBoxViewOpener) {
  r.field("view", &MessageBoxViewOpener::view);
  r.method("open", &MessageBoxViewOpener::open);
}
