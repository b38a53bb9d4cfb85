#pragma once

// Implemented by every screen window: refreshes the screen from the case record. The registry
// calls it each time it opens the screen; a screen that also refreshes when its window becomes
// active does so itself. Each screen class also declares kScreenName, its name in the registry
// and its objectName.
class Screen {
  public:
    virtual ~Screen() = default;
    virtual void activate() {}
};
