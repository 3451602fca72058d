#pragma once
// A non-owning reference to a delegate or data source. When the delegate is a plat::Object held by a
// shared_ptr at the time it is set, the reference notices its destruction and reads as null afterwards;
// otherwise it is a plain pointer whose owner must outlive the view (or clear it).

#include <memory>

#include "platform/ui/Object.h"

namespace plat {

template <class Interface>
class DelegateRef {
  public:
    DelegateRef() = default;

    void set(Interface* delegate) {
        ptr_ = delegate;
        weak_.reset();
        tracked_ = false;
        if (delegate) {
            if (auto* object = dynamic_cast<Object*>(delegate)) {
                weak_ = object->weak_from_this();
                tracked_ = !weak_.expired();
            }
        }
    }
    Interface* get() const {
        if (tracked_ && weak_.expired()) return nullptr;
        return ptr_;
    }
    // Keeps a tracked delegate alive across a call that might release it.
    std::shared_ptr<Object> keepAlive() const { return tracked_ ? weak_.lock() : nullptr; }
    explicit operator bool() const { return get() != nullptr; }

  private:
    Interface* ptr_ = nullptr;
    std::weak_ptr<Object> weak_;
    bool tracked_ = false;
};

}  // namespace plat
