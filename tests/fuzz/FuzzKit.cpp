#include "tests/fuzz/FuzzKit.h"
#include "tests/fuzz/ScreenTarget.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <variant>

#include "BuildSettings.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/Reachability.h"
#include "platform/foundation/Utf8.h"
#include "platform/ui/Application.h"
#include "service/ServiceSettings.h"
#include "service/kxCurl.h"
#include "service/kxDB.h"
#include "shell/LoginState.h"

namespace fuzz {

std::map<std::string, Factory>& registry() {
    static std::map<std::string, Factory> targets;
    return targets;
}

Registrar::Registrar(const std::string& name, Factory factory) { registry()[name] = std::move(factory); }

namespace {
const std::string* currentInput = nullptr;
}

void setCurrentInput(const std::string* input) { currentInput = input; }

std::string shown(const std::vector<std::string>& alerts) {
    std::string out;
    for (const auto& alert : alerts) out += "[" + alert + "]";
    return out;
}

void fail(const std::string& what) {
    std::fprintf(stderr, "\nbroken invariant: %s\n", what.c_str());
    if (currentInput) {
        const std::string shown = currentInput->substr(0, 600);
        std::fprintf(stderr, "input (%zu bytes): %s%s\n", currentInput->size(), shown.c_str(),
                     currentInput->size() > shown.size() ? " ..." : "");
        // Kept for replay (--replay <file>).
        std::ofstream("fuzz-failure.bin", std::ios::binary) << *currentInput;
        std::fprintf(stderr, "saved as fuzz-failure.bin\n");
    }
    std::fflush(stderr);
    std::abort();
}

Reply::Reply(const std::string& text) {
    // What the screens count as JSON is what their one reader accepts, nesting limit included.
    json_ = plat::Json::parse(text);
}

std::optional<std::string> Reply::textOf(const Json& object, const std::string& key) {
    return plat::Json::text(object, key);
}

std::optional<std::string> Reply::text(const std::string& key) const {
    if (!json_) return std::nullopt;
    return textOf(*json_, key);
}

const Reply::Json* Reply::member(const std::string& key) const {
    if (!json_ || !json_->is_object()) return nullptr;
    auto it = json_->find(key);
    return it == json_->end() ? nullptr : &*it;
}

std::vector<const Reply::Json*> Reply::rows(const std::string& key) const {
    std::vector<const Json*> out;
    const Json* value = member(key);
    if (value && value->is_array()) {
        for (const Json& element : *value) out.push_back(&element);
    }
    return out;
}

World::World() {
    plat::headless::Harness::Options options;
    options.resources = QELK_BIN_DIR;
    harness_ = std::make_unique<plat::headless::Harness>(options);
    // Over a million inputs the history of every alert would be most of the memory; the targets read
    // the open alerts and close them.
    plat::Application::shared().setRecordsAlertHistory(false);

    // In memory where there is such a folder: the reply file is written for every input.
    const std::filesystem::path shm = "/dev/shm";
    replyDir_ = (std::filesystem::is_directory(shm) ? shm : harness_->tempDir()) /
                ("qelk-fuzz-" + harness_->tempDir().filename().string());
    std::filesystem::create_directories(replyDir_ / "qelk-server" / "api");
    // The local database too: its statements run for many inputs, and on disk each would wait for a sync.
    std::filesystem::create_directories(replyDir_ / "documents");
    plat::Paths::setDocuments(replyDir_ / "documents");
    replyFile_ = replyDir_ / "qelk-server" / "api" / "customerAppApi.do";
    setReply("");
    ServiceSettings::set({"file://" + replyDir_.string(), build_settings::kAppCode,
                          build_settings::kDigestSecret});
    plat::Reachability::setOverride(plat::Reachability::Override::Reachable);
    logOut();
}

World::~World() {
    std::error_code ec;
    std::filesystem::remove_all(replyDir_, ec);
    ServiceSettings::set(ServiceSettings::defaults());
    plat::Reachability::setOverride(plat::Reachability::Override::None);
}

void World::setReply(const std::string& reply) {
    std::ofstream out(replyFile_, std::ios::binary | std::ios::trunc);
    out << reply;
}

std::string World::delivered(const std::string& reply) {
    if (reply.empty() || !plat::Utf8::isValid(reply)) return kxCurl::kFailureReply;
    return reply;
}

std::shared_ptr<plat::NavigationController> World::showInStack(std::shared_ptr<plat::ViewController> screen) {
    auto stack = std::make_shared<plat::NavigationController>(std::move(screen));
    harness_->show(stack);
    return stack;
}

std::vector<std::string> World::takeAlerts() {
    std::vector<std::string> messages;
    const auto open = plat::Application::shared().openAlerts();
    for (const auto& alert : open) messages.push_back(alert->message());
    for (const auto& alert : open) alert->dismissWithClickedButtonIndex(0, false);
    return messages;
}

void World::logIn(const std::string& customer) {
    LoginState::update(LoginState::kCustomer, customer);
    LoginState::update(LoginState::kMobile, customer);
}

void World::logOut() { LoginState::clear(); }

bool World::databaseChanged() {
    struct stat info {};
    std::int64_t stamp = 0;
    if (::stat((plat::Paths::documents() / "qelkm.sqlite").c_str(), &info) == 0) {
        stamp = static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec +
                static_cast<std::int64_t>(info.st_size);
    }
    const bool changed = stamp != databaseStamp_;
    databaseStamp_ = stamp;
    return changed;
}

std::vector<std::map<std::string, std::string>> World::rows(const std::string& sql) {
    std::vector<std::map<std::string, std::string>> out;
    auto found = kxDB::mkxDb().getdata(sql);
    require(found.has_value(), "the local database could not be opened");
    for (const auto& row : *found) {
        std::map<std::string, std::string> line;
        for (const auto& [column, value] : row) {
            if (const auto* text = std::get_if<std::string>(&value)) {
                line[column] = *text;
            } else if (const auto* whole = std::get_if<std::int64_t>(&value)) {
                line[column] = std::to_string(*whole);
            } else {
                line[column] = std::to_string(std::get<double>(value));
            }
        }
        out.push_back(std::move(line));
    }
    return out;
}

void World::exec(const std::string& sql) {
    require(kxDB::mkxDb().execBySql(sql), "statement failed: " + sql);
    databaseChanged();
}

}  // namespace fuzz
