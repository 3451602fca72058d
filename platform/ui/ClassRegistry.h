#pragma once
// Creates objects (views, screens, application delegates) from their class names, as interface files,
// the launch code and the tab root need. The toolkit's own view classes are registered from the start;
// app classes register with PLAT_REGISTER_CLASS(Name) in their .cpp file, or with add<T>() at start.
//
// A registration in a static library's object file only runs when that object file is linked, i.e. when
// something else in it is referenced; link such libraries whole (WHOLE_ARCHIVE) or call add<T>().

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/ui/Object.h"

namespace plat {

class ClassRegistry {
  public:
    using Factory = std::function<std::shared_ptr<Object>()>;

    static void add(const std::string& name, std::type_index type, Factory factory);
    template <class T>
    static void add(const std::string& name) {
        add(name, typeid(T), [] { return std::static_pointer_cast<Object>(std::make_shared<T>()); });
    }

    static bool has(const std::string& name);
    // A new object of the named class; nullptr when the name is unknown.
    static std::shared_ptr<Object> create(const std::string& name);
    // A new object of the named class as T; nullptr when unknown or not a T.
    template <class T>
    static std::shared_ptr<T> createAs(const std::string& name) {
        return std::dynamic_pointer_cast<T>(create(name));
    }
    // The name a C++ type was registered under.
    static std::optional<std::string> nameOf(std::type_index type);
    static std::vector<std::string> names();
};

template <class T>
struct ClassRegistrar {
    explicit ClassRegistrar(const char* name) { ClassRegistry::add<T>(name); }
};

}  // namespace plat

#define PLAT_REGISTER_CLASS(Class) \
    static const ::plat::ClassRegistrar<Class> plat_class_registrar_##Class{#Class};
