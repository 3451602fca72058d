#pragma once
// The root of the toolkit's reference objects (views, screens, delegates of the application). Objects
// are held by std::shared_ptr, never copied or moved; weak_from_this() lets the toolkit keep non-owning
// references that notice when the object is gone.

#include <memory>
#include <string>

namespace plat {

class Object : public std::enable_shared_from_this<Object> {
  public:
    Object() = default;
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    Object(Object&&) = delete;
    Object& operator=(Object&&) = delete;

    // The name the class was registered under (ClassRegistry), else its C++ name without namespaces.
    std::string className() const;
};

}  // namespace plat
