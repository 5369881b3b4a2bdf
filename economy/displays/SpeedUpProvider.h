#pragma once
// A source that decides whether a timer may be sped up now (a timed gate with its own rules),
// asked by the timer display that shows the speed-up button.
class SpeedUpProvider {
public:
  virtual ~SpeedUpProvider() = default;
  // Whether the speed-up button shows.
  virtual bool canBeSpeedup() = 0;
  // Called when the display is enabled, before the player can press.
  virtual void prepareForSpeedup() {}
};
