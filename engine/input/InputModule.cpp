#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"

namespace engine {

InputModule::InputModule() = default;
// The frame state belongs to the running module; the next one starts clean.
InputModule::~InputModule() { Input::reset(); }

void InputModule::beginFrame() {
  if (_script) {
    // The script's clock starts at the first frame that sees it.
    if (_scriptStart < 0) _scriptStart = Time::unscaledTime();
    _script->feed(Time::unscaledTime() - _scriptStart);
  }
  Input::applyQueued();
  if (Input::focusChanges().empty() || !Engine::exists()) return;
  // A copy: a behaviour told of the change may queue input or stop the module.
  const std::vector<bool> changes = Input::focusChanges();
  Engine& engine = Engine::current();
  for (bool focused : changes) {
    if (focused) {
      engine.setApplicationPaused(false);
      engine.setApplicationFocus(true);
    } else {
      engine.setApplicationFocus(false);
      engine.setApplicationPaused(true);
    }
  }
}

bool InputModule::playScript(const std::string& path) {
  std::string error;
  auto script = ScriptedInput::load(path, error);
  if (!script) {
    Log::error(cat("InputModule: cannot play ", path, ":\n", error));
    return false;
  }
  play(std::move(*script));
  return true;
}

bool InputModule::playScriptText(const std::string& text, const std::string& name) {
  std::string error;
  auto script = ScriptedInput::fromText(text, name, error);
  if (!script) {
    Log::error(cat("InputModule: cannot play ", name, ":\n", error));
    return false;
  }
  play(std::move(*script));
  return true;
}

void InputModule::play(ScriptedInput script) {
  _script = std::make_unique<ScriptedInput>(std::move(script));
  _scriptStart = -1;
}

void InputModule::stopScript() { _script.reset(); }

bool InputModule::scriptRunning() const { return _script && !_script->finished(); }

}  // namespace engine
