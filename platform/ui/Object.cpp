/*
 * Gives every Object a class name for messages and lookups.
 */
#include "platform/ui/Object.h"

#include <cxxabi.h>

#include <cstdlib>
#include <typeinfo>

#include "platform/ui/ClassRegistry.h"

namespace plat {

Object::~Object() = default;

// A name registered with ClassRegistry comes first. Otherwise the demangled type name is used
// without its namespace, so plat::View gives "View"; if demangling fails, the raw name is used.
std::string Object::className() const {
    const std::type_info& type = typeid(*this);
    if (auto name = ClassRegistry::nameOf(type)) return *name;
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = (status == 0 && demangled) ? demangled : type.name();
    std::free(demangled);
    if (auto colon = name.rfind("::"); colon != std::string::npos) name = name.substr(colon + 2);
    return name;
}

}  // namespace plat
