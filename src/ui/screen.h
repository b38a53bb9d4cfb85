#pragma once

// Implemented by every screen window: refreshes the screen from the case record. The registry
// calls it each time it opens the screen; a screen that also refreshes when its window becomes
// active does so itself.
class Screen {
  public:
    virtual ~Screen() = default;
    virtual void activate() {}
};
