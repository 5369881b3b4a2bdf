#pragma once
// An operation that finishes later (a scene load, a web request). Routines poll isDone each
// frame; nothing calls back into game code from another thread.
#include <memory>

namespace engine {

class AsyncOperation {
public:
  virtual ~AsyncOperation() = default;

  // Whether the operation has finished (successfully or not).
  bool isDone() const { return _done; }
  // Progress from 0 to 1.
  float progress() const { return _progress; }

  // Marks the operation finished; progress becomes 1.
  void finish() {
    _progress = 1.0f;
    _done = true;
  }
  void setProgress(float p) { _progress = p; }

private:
  bool _done = false;
  float _progress = 0.0f;
};

using AsyncOperationPtr = std::shared_ptr<AsyncOperation>;

}  // namespace engine
