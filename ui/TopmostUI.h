#pragma once
// Whether a tap at a UI object's own position would reach it, as the key bindings of buttons
// and of the back key require.
namespace engine {
class GameObject;
}

// True when `target` or one of its descendants is the topmost UI object at the target's screen
// position (a canvas object through its canvas, anything else through the main camera); when
// no UI object is there at all, `noHit`.
bool isTopmostUI(const engine::GameObject* target, bool noHit);
