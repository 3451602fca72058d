/*
 * Finds interface files in a folder, parses each once into a process-wide cache, and builds view
 * trees from them. read() parses and caches a file; nibWithNibName() logs a failure and required()
 * throws InterfaceFileError instead. make() hands the file's "root" node to a fresh Loader on
 * every call, so one Nib can be instantiated many times. The Loader works in three passes: it
 * builds the whole tree first, then binds outlets and actions for every node, and only when
 * nothing was refused does it call awakeFromNib on every view.
 */
#include "platform/ui/Nib.h"

#include <fstream>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/ui/ClassRegistry.h"
#include "platform/ui/Control.h"
#include "platform/ui/NibAttributes.h"
#include "platform/ui/NibOwner.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/View.h"

namespace plat {
namespace {

using Json = nlohmann::ordered_json;

// Shared by every thread and guarded by mutex. An empty directory means the default folder. nibs
// is keyed by the full path, so a file read from an earlier directory is not handed out for the
// same name in a new one.
struct Cache {
    std::mutex mutex;
    std::filesystem::path directory;
    std::map<std::string, std::shared_ptr<Nib>> nibs;  // by file path
};

Cache& cache() {
    static Cache c;
    return c;
}

// Keys of a node's "actions" object are looked up here; a key not in this map is warned about and
// skipped in connect().
const std::map<std::string, ControlEvent>& eventNames() {
    static const std::map<std::string, ControlEvent> names = {
        {"touchDown", ControlEvent::TouchDown},
        {"touchUpInside", ControlEvent::TouchUpInside},
        {"touchUpOutside", ControlEvent::TouchUpOutside},
        {"valueChanged", ControlEvent::ValueChanged},
        {"editingDidBegin", ControlEvent::EditingDidBegin},
        {"editingChanged", ControlEvent::EditingChanged},
        {"editingDidEnd", ControlEvent::EditingDidEnd},
        {"editingDidEndOnExit", ControlEvent::EditingDidEndOnExit},
    };
    return names;
}

// One load of a file: makes the tree, then binds outlets and actions, then wakes the views.
class Loader {
  public:
    // owner and ownerObject may be null. With no owner, build() may take the root view as owner
    // when it is a NibOwner.
    Loader(std::string fileName, NibOwner* owner, Object* ownerObject)
        : fileName_(std::move(fileName)), owner_(owner), ownerObject_(ownerObject) {}

    // The tree, or nullptr with the reasons the file was refused, joined by "; ".
    std::shared_ptr<View> load(const Json& root, std::string& refusal) {
        // build() returns nullptr at the first refusal, so a non-null tree means nothing has been
        // refused yet; warnings alone never stop it.
        auto view = build(root, true);
        if (view) {
            // Binding waits until the whole tree exists, so no outlet is set from a file that
            // later fails to build. made_ holds nodes in creation order: parents before their
            // children, siblings in file order.
            for (auto& [node, made] : made_) connect(*node, made);
            // An owner's code relies on every outlet it binds; a file that leaves one empty is refused
            // before any view wakes, rather than handing the owner a tree it would crash on.
            if (owner_) {
                for (const std::string& outlet : owner_->emptyOutlets())
                    refuse("outlet \"" + outlet + "\" is not connected");
            }
        }
        refusal = refusal_;
        // On a refusal every slot is cleared, including slots this load had already filled.
        if (!view || !refusal_.empty()) {
            // The owner keeps no view of a tree it never gets.
            if (owner_)
                for (const std::string& outlet : owner_->outletNames()) owner_->setOutlet(outlet, nullptr);
            return nullptr;
        }
        // This runs after every outlet and action is in place, so a view's awakeFromNib can use
        // its owner's outlets. Parents wake before their children.
        for (auto& [node, made] : made_) made->awakeFromNib();
        return view;
    }

  private:
    // Warnings are logged and loading goes on; only refuse() fails the file.
    void warn(const std::string& what) const { Log::line(fileName_ + ": " + what); }
    // A fault that makes the whole file unusable. Not logged here: the caller says it once, or hands
    // it on in an InterfaceFileError to whoever ends the run with it.
    void refuse(const std::string& what) { refusal_ += (refusal_.empty() ? "" : "; ") + what; }

    // Depth-first and pre-order: a node is recorded in made_ before its subviews are built.
    std::shared_ptr<View> build(const Json& node, bool isRoot) {
        if (!node.is_object()) {
            refuse("a view must be an object");
            return nullptr;
        }
        // A node without "class" makes a plain View; "class" present but not a string refuses the
        // file.
        std::string className = "View";
        if (auto it = node.find("class"); it != node.end()) {
            if (!it->is_string()) {
                refuse("\"class\" should be a text");
                return nullptr;
            }
            className = it->get<std::string>();
        }
        // A registered class that does not derive from View is refused the same way as an unknown
        // name.
        auto view = std::dynamic_pointer_cast<View>(ClassRegistry::create(className));
        if (!view) {
            refuse("unknown view class \"" + className + "\"");
            return nullptr;
        }
        // A file loaded without an owner binds to its root when the root can take outlets (a cell).
        if (isRoot && !owner_) {
            if (auto* rootOwner = dynamic_cast<NibOwner*>(view.get())) {
                owner_ = rootOwner;
                ownerObject_ = view.get();
            }
        }
        // Attributes are applied before the subviews are built, so each child is added to a parent
        // that already has its own attributes.
        view->applyNibAttributes(NibAttributes(&node, fileName_, owner_, ownerObject_));
        // This keeps a pointer into the parsed document. It is only valid during make(), while the
        // Nib holds that document.
        made_.emplace_back(&node, view);
        if (auto it = node.find("subviews"); it != node.end()) {
            if (!it->is_array()) {
                warn("\"subviews\" should be a list");
            } else {
                View* parent = view.get();
                // A cell's subviews go into its contentView, not onto the cell itself.
                if (auto* cell = dynamic_cast<TableViewCell*>(view.get())) parent = &cell->contentView();
                for (auto& childNode : *it) {
                    auto child = build(childNode, false);
                    // One failed child fails the whole tree. The siblings already added stay
                    // attached, but the tree is discarded.
                    if (!child) return nullptr;
                    parent->addSubview(child);
                }
            }
        }
        return view;
    }

    // The outlet name is stored on the view even when no owner slot takes it.
    void connect(const Json& node, const std::shared_ptr<View>& view) {
        if (auto it = node.find("outlet"); it != node.end() && it->is_string()) {
            std::string outlet = it->get<std::string>();
            view->setOutletName(outlet);
            if (!owner_) {
                warn("outlet \"" + outlet + "\" has no owner to bind to");
            } else if (owner_->hasOutlet(outlet)) {
                if (!owner_->setOutlet(outlet, view))
                    refuse("outlet \"" + outlet + "\" does not take a " + view->className());
            } else if (view.get() != ownerObject_) {
                warn("the owner has no outlet \"" + outlet + "\"");
            }
        }
        auto it = node.find("actions");
        if (it == node.end()) return;
        auto* control = dynamic_cast<Control*>(view.get());
        if (!control || !it->is_object()) {
            warn("\"actions\" belong to controls and map events to selectors");
            return;
        }
        for (auto entry = it->begin(); entry != it->end(); ++entry) {
            auto event = eventNames().find(entry.key());
            if (event == eventNames().end()) {
                warn("unknown control event \"" + entry.key() + "\"");
                continue;
            }
            // An action value is one selector string or a list of them. Non-string entries in a
            // list are dropped without a warning.
            std::vector<std::string> selectors;
            if (entry.value().is_string())
                selectors.push_back(entry.value().get<std::string>());
            else if (entry.value().is_array())
                for (auto& s : entry.value())
                    if (s.is_string()) selectors.push_back(s.get<std::string>());
            for (auto& selector : selectors) {
                // Without an owner, every selector is unknown, so each one is warned about and
                // added with an empty action.
                const Control::Action* action = owner_ ? owner_->actionNamed(selector) : nullptr;
                if (!action) warn("the owner has no action \"" + selector + "\"");
                // An unknown action is still recorded, so the control can be found by its selector.
                control->addTarget(ownerObject_, selector, action ? *action : Control::Action{},
                                   event->second);
            }
        }
    }

    std::string fileName_;
    NibOwner* owner_;
    Object* ownerObject_;
    // Each JSON node paired with the view made from it, in creation order.
    std::vector<std::pair<const Json*, std::shared_ptr<View>>> made_;
    // Refusal reasons, joined by "; ".
    std::string refusal_;
};

}  // namespace

// The path and why are joined with no separator, so why must bring its own: read() gives " is
// missing" or ": …". For example, a missing file gives "<dir>/login.json is missing".
InterfaceFileError::InterfaceFileError(std::filesystem::path file, const std::string& why)
    : std::runtime_error(file.string() + why), file_(std::move(file)) {}

Nib::Nib(std::string name, std::shared_ptr<const void> document, std::filesystem::path path)
    : name_(std::move(name)), path_(std::move(path)), document_(std::move(document)) {}

Nib::~Nib() = default;

// The cache is left as it is. Because entries are keyed by full path, a new directory simply
// misses the cache.
void Nib::setDirectory(std::filesystem::path dir) {
    std::lock_guard lock(cache().mutex);
    cache().directory = std::move(dir);
}

// The lock is released before the default is built. An empty directory, set or never set, gives
// the default folder.
std::filesystem::path Nib::directory() {
    {
        std::lock_guard lock(cache().mutex);
        if (!cache().directory.empty()) return cache().directory;
    }
    return Paths::resources() / "Bund.bundle" / "nibs";
}

std::filesystem::path Nib::fileFor(const std::string& name) { return directory() / (name + ".json"); }

void Nib::clearCache() {
    std::lock_guard lock(cache().mutex);
    cache().nibs.clear();
}

// The error_code overload turns filesystem errors into false instead of exceptions.
bool Nib::exists(const std::string& name) {
    if (name.empty()) return false;
    std::error_code ec;
    return std::filesystem::is_regular_file(fileFor(name), ec);
}

// A cache hit leaves *why untouched. Failures are not cached, so a missing file is looked up on
// disk again on every call. Two threads can parse the same file at once, since the lock is dropped
// while reading; the later store wins.
std::shared_ptr<Nib> Nib::read(const std::string& name, std::string* why) {
    auto path = fileFor(name);
    {
        std::lock_guard lock(cache().mutex);
        if (auto it = cache().nibs.find(path.string()); it != cache().nibs.end()) return it->second;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::error_code ec;
        *why = std::filesystem::exists(path, ec) ? ": cannot be read" : " is missing";
        return nullptr;
    }
    std::stringstream text;
    text << in.rdbuf();
    // With no callback and allow_exceptions set to false, bad JSON gives a discarded value instead
    // of throwing.
    auto json = std::make_shared<Json>(Json::parse(text.str(), nullptr, false));
    if (json->is_discarded() || !json->is_object() || !json->contains("root") ||
        !(*json)["root"].is_object()) {
        *why = ": not an interface file (a JSON object with a \"root\" view)";
        return nullptr;
    }
    // The document is stored type-erased as const void, so the header needs no JSON include.
    // make() casts it back to Json.
    auto nib = std::make_shared<Nib>(
        name, std::static_pointer_cast<const void>(std::shared_ptr<const Json>(json)), path);
    std::lock_guard lock(cache().mutex);
    cache().nibs[path.string()] = nib;
    return nib;
}

std::shared_ptr<Nib> Nib::nibWithNibName(const std::string& name) {
    std::string why;
    auto nib = read(name, &why);
    if (!nib) Log::line(name + ".json" + why);
    return nib;
}

std::shared_ptr<Nib> Nib::required(const std::string& name) {
    std::string why;
    if (auto nib = read(name, &why)) return nib;
    throw InterfaceFileError(fileFor(name), why);
}

// read() accepted only documents whose "root" is an object, so doc["root"] always exists here.
std::shared_ptr<View> Nib::make(NibOwner* owner, Object* ownerObject, std::string* refusal) const {
    const Json& doc = *static_cast<const Json*>(document_.get());
    return Loader(name_ + ".json", owner, ownerObject).load(doc["root"], *refusal);
}

// owner is cross-cast to Object. The result is nullptr when owner is null or is not an Object.
std::shared_ptr<View> Nib::instantiate(NibOwner* owner) const {
    return instantiate(owner, dynamic_cast<Object*>(owner));
}

std::shared_ptr<View> Nib::instantiate(NibOwner* owner, Object* ownerObject) const {
    std::string refusal;
    auto view = make(owner, ownerObject, &refusal);
    if (!view) Log::line(name_ + ".json: " + refusal);
    return view;
}

std::shared_ptr<View> Nib::instantiateRequired(NibOwner* owner) const {
    return instantiateRequired(owner, dynamic_cast<Object*>(owner));
}

std::shared_ptr<View> Nib::instantiateRequired(NibOwner* owner, Object* ownerObject) const {
    std::string refusal;
    if (auto view = make(owner, ownerObject, &refusal)) return view;
    // path_ is empty when the Nib was constructed without a path; the file name is then rebuilt
    // from name_ in the current directory.
    throw InterfaceFileError(path_.empty() ? fileFor(name_) : path_,
                             ": " + (refusal.empty() ? std::string("refused by the loader") : refusal));
}

}  // namespace plat
