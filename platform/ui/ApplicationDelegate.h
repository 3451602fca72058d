#pragma once
// The app's own object told of the application's life: launch first of all.

#include "platform/ui/Object.h"

namespace plat {

class Application;

class ApplicationDelegate : public Object {
  public:
    virtual bool didFinishLaunchingWithOptions(Application&) = 0;
    virtual void applicationWillResignActive(Application&) {}
    virtual void applicationDidEnterBackground(Application&) {}
    virtual void applicationWillEnterForeground(Application&) {}
    virtual void applicationDidBecomeActive(Application&) {}
    virtual void applicationWillTerminate(Application&) {}
};

}  // namespace plat
