#pragma once
// What a scroll view tells the object that manages it. Every method has a default.

namespace plat {

class ScrollView;

class ScrollViewDelegate {
  public:
    virtual ~ScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(ScrollView&) {}
    virtual void scrollViewWillBeginDragging(ScrollView&) {}
    virtual void scrollViewDidEndDragging(ScrollView&, bool willDecelerate) { (void)willDecelerate; }
    // A user's drag has come to rest.
    virtual void scrollViewDidEndDecelerating(ScrollView&) {}
    // An animated setContentOffset() has arrived.
    virtual void scrollViewDidEndScrollingAnimation(ScrollView&) {}
};

}  // namespace plat
