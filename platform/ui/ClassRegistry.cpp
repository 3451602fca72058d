/*
 * Keeps one process-wide table from class names to factories and a reverse table from C++ types to
 * names, both guarded by a single recursive mutex. Every public entry point first runs
 * ensureBuiltins(), so the toolkit classes are present before any add, look-up or listing. put()
 * does all the writes. create() copies the factory out under the lock and calls it after releasing
 * it.
 */
#include "platform/ui/ClassRegistry.h"

#include <map>
#include <mutex>

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/WebView.h"

namespace plat {
namespace {

// Registering a name again replaces its factory. Registering a type under a second name keeps both
// names creatable, but nameOf() then returns the newer name.
struct Registry {
    std::recursive_mutex mutex;
    std::map<std::string, ClassRegistry::Factory> factories;
    std::map<std::type_index, std::string> names;
};

// A function-local static is built on first call, so registrars that run during static
// initialisation of other files find it ready.
Registry& registry() {
    static Registry r;
    return r;
}

void put(const std::string& name, std::type_index type, ClassRegistry::Factory factory) {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    r.factories[name] = std::move(factory);
    r.names.insert_or_assign(type, name);
}

template <class T>
void builtin(const char* name) {
    // The factory default-constructs T, so T must be default-constructible and derive from Object.
    put(name, typeid(T), [] { return std::static_pointer_cast<Object>(std::make_shared<T>()); });
}

// The toolkit's own classes, registered before any look-up (static libraries drop unreferenced
// registrars, so these are listed here rather than beside each class).
void ensureBuiltins() {
    static std::once_flag once;
    // Concurrent first callers wait here until the list is in. The list uses put() rather than
    // add(), because add() would enter ensureBuiltins() again from inside this same call_once.
    std::call_once(once, [] {
        builtin<View>("View");
        builtin<Label>("Label");
        builtin<Button>("Button");
        builtin<ImageView>("ImageView");
        builtin<TextField>("TextField");
        builtin<TextView>("TextView");
        builtin<Switch>("Switch");
        builtin<ScrollView>("ScrollView");
        builtin<PageControl>("PageControl");
        builtin<WebView>("WebView");
        builtin<TableView>("TableView");
        builtin<TableViewCell>("TableViewCell");
        builtin<NavigationBar>("NavigationBar");
        builtin<ViewController>("ViewController");
        builtin<NavigationController>("NavigationController");
    });
}

}  // namespace

void ClassRegistry::add(const std::string& name, std::type_index type, Factory factory) {
    // Builtins go in first, so an app class registered under a toolkit name (say "Label") replaces
    // the builtin instead of being overwritten by it later.
    ensureBuiltins();
    put(name, type, std::move(factory));
}

bool ClassRegistry::has(const std::string& name) {
    ensureBuiltins();
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    return r.factories.count(name) != 0;
}

std::shared_ptr<Object> ClassRegistry::create(const std::string& name) {
    ensureBuiltins();
    Factory factory;
    {
        auto& r = registry();
        std::lock_guard lock(r.mutex);
        auto it = r.factories.find(name);
        // An unknown name calls no factory.
        if (it == r.factories.end()) return nullptr;
        // The factory is copied out and called after the lock is released, so other threads are
        // not held up while the object is built.
        factory = it->second;
    }
    return factory();
}

std::optional<std::string> ClassRegistry::nameOf(std::type_index type) {
    ensureBuiltins();
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    auto it = r.names.find(type);
    if (it == r.names.end()) return std::nullopt;
    return it->second;
}

std::vector<std::string> ClassRegistry::names() {
    ensureBuiltins();
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    std::vector<std::string> out;
    // std::map iterates in key order, so the names come out sorted, each once.
    for (auto& [name, factory] : r.factories) out.push_back(name);
    return out;
}

}  // namespace plat
