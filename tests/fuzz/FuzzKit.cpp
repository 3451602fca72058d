/*
 * Holds the machinery the reply fuzz targets share: a name-to-factory registry filled by static
 * Registrar objects, a failure path that prints and saves the running input and then aborts, a
 * JSON view of a reply, and the World a screen target runs in. World points the app's documents,
 * config and server address at one scratch folder, in /dev/shm when that exists. Every request
 * then reads a single reply file that setReply rewrites in place. The driver sets the current
 * input before each run so that fail and the sanitizer callback have something to save.
 */
#include "tests/fuzz/FuzzKit.h"

#include <sqlite3.h>

#include "tests/fuzz/ScreenTarget.h"
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#endif
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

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

// A function-local static is built on first use, so Registrar objects in other translation units
// can add to it during static initialisation whatever order those units run in.
std::map<std::string, Factory>& registry() {
    static std::map<std::string, Factory> targets;
    return targets;
}

// A second Registrar with the same name replaces the earlier factory.
Registrar::Registrar(const std::string& name, Factory factory) { registry()[name] = std::move(factory); }

namespace {
// Not owned: it points at the caller's string, which must outlive the run. Null means there is
// nothing to save.
const std::string* currentInput = nullptr;

std::string& failurePath() {
    static std::string path = "fuzz-failure.bin";
    return path;
}

// Saves the input being run; only calls that are safe while a sanitizer stops the process.
void saveCurrentInput() {
    // Without an input nothing is written, and an earlier failure file is left as it is.
    if (currentInput == nullptr) return;
    // O_TRUNC keeps a longer earlier input from leaving its tail behind this one. A failed open is
    // ignored, since there is nowhere to report it from here.
    const int fd = ::open(failurePath().c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return;
    std::size_t written = 0;
    // write may take fewer bytes than asked, so this loops. It stops at the first error or
    // zero-byte write and keeps whatever was written so far.
    while (written < currentInput->size()) {
        const ssize_t n = ::write(fd, currentInput->data() + written, currentInput->size() - written);
        if (n <= 0) break;
        written += static_cast<std::size_t>(n);
    }
    ::close(fd);
}

#if defined(__SANITIZE_ADDRESS__)
// Registered as the sanitizer's death callback, so it runs after the report and before the process
// ends. The note goes to fd 2 through write, not stdio.
void saveOnSanitizerReport() {
    saveCurrentInput();
    // The note ends in a terminating NUL, which sizeof counts, so one is subtracted from the
    // length.
    const char note[] = "\nthe input that was running is saved for --replay\n";
    (void)!::write(2, note, sizeof note - 1);
}
#endif

}  // namespace

void setCurrentInput(const std::string* input) { currentInput = input; }

void setFailureFile(const std::string& path) {
    failurePath() = path;
#if defined(__SANITIZE_ADDRESS__)
    // The callback is registered only here, so it is armed only once a failure file has been set.
    __sanitizer_set_death_callback(saveOnSanitizerReport);
#endif
}

const std::string& failureFile() { return failurePath(); }

// For {"a", "b"} this gives "[a][b]"; for no alerts it gives "".
std::string shown(const std::vector<std::string>& alerts) {
    std::string out;
    for (const auto& alert : alerts) out += "[" + alert + "]";
    return out;
}

void fail(const std::string& what) {
    std::fprintf(stderr, "\nbroken invariant: %s\n", what.c_str());
    if (currentInput) {
        // At most 600 bytes are printed. A 1000-byte input prints its first 600 followed by "
        // ...".
        const std::string shown = currentInput->substr(0, 600);
        std::fprintf(stderr, "input (%zu bytes): %s%s\n", currentInput->size(), shown.c_str(),
                     currentInput->size() > shown.size() ? " ..." : "");
        // Kept for replay (--replay <file>).
        saveCurrentInput();
        std::fprintf(stderr, "saved as %s\n", failurePath().c_str());
    }
    // stderr is flushed before abort, because abort does not flush stdio buffers. The SIGABRT it
    // raises is what sanitizers and test runners report.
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

// With no parsed JSON every key reads as none.
std::optional<std::string> Reply::text(const std::string& key) const {
    if (!json_) return std::nullopt;
    return textOf(*json_, key);
}

// A top-level array or scalar has no members, so null. The pointer points into json_ and is valid
// while this Reply lives.
const Reply::Json* Reply::member(const std::string& key) const {
    if (!json_ || !json_->is_object()) return nullptr;
    auto it = json_->find(key);
    return it == json_->end() ? nullptr : &*it;
}

// When the key is missing or is not an array, the result is empty rather than an error.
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
    // The folder name takes the harness's temp-dir name, so two worlds never share a folder. A
    // temp dir named abc gives /dev/shm/qelk-fuzz-abc.
    replyDir_ = (std::filesystem::is_directory(shm) ? shm : harness_->tempDir()) /
                ("qelk-fuzz-" + harness_->tempDir().filename().string());
    std::filesystem::create_directories(replyDir_ / "qelk-server" / "api");
    // The local database and the settings too: the screens write them for many inputs, and on disk each
    // write would wait for a sync.
    std::filesystem::create_directories(replyDir_ / "documents");
    std::filesystem::create_directories(replyDir_ / "config");
    plat::Paths::setDocuments(replyDir_ / "documents");
    plat::Paths::setConfig(replyDir_ / "config");
    replyFile_ = replyDir_ / "qelk-server" / "api" / "customerAppApi.do";
    // Creates the reply file before any request can read it.
    setReply("");
    ServiceSettings::set(
        {"file://" + replyDir_.string(), build_settings::kAppCode, build_settings::kDigestSecret});
    // Forces the app to treat the network as reachable.
    plat::Reachability::setOverride(plat::Reachability::Override::Reachable);
    logOut();
}

World::~World() {
    // The connection is closed before the folder is removed. sqlite3_close on null is a no-op.
    sqlite3_close(database_);
    if (replyFd_ >= 0) ::close(replyFd_);
    std::error_code ec;
    std::filesystem::remove_all(replyDir_, ec);
    // The server settings and reachability are reset so that a later World or test starts from the
    // defaults.
    ServiceSettings::set(ServiceSettings::defaults());
    plat::Reachability::setOverride(plat::Reachability::Override::None);
}

void World::setReply(const std::string& reply) {
    // Opened once without O_TRUNC; the length is set by the ftruncate below.
    if (replyFd_ < 0) {
        replyFd_ = ::open(replyFile_.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        require(replyFd_ >= 0, "the reply file could not be opened");
    }
    std::size_t written = 0;
    while (written < reply.size()) {
        // pwrite at offsets counted from 0 needs no seek between inputs.
        const ssize_t n =
            ::pwrite(replyFd_, reply.data() + written, reply.size() - written, static_cast<off_t>(written));
        require(n > 0, "the reply file could not be written");
        written += static_cast<std::size_t>(n);
    }
    // Cuts whatever a longer earlier reply left. With 10 bytes before and "abcd" now, bytes 4 to 9
    // go. An empty reply leaves a zero-length file.
    require(::ftruncate(replyFd_, static_cast<off_t>(reply.size())) == 0, "the reply file could not be cut");
}

std::string World::delivered(const std::string& reply) {
    // Both "" and a text holding a lone 0xFF byte come back as kxCurl::kFailureReply.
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
    // auto without & copies the list, so the dismissals below do not change what is being read.
    // Messages are gathered before any alert closes.
    const auto open = plat::Application::shared().openAlerts();
    for (const auto& alert : open) messages.push_back(alert->message());
    for (const auto& alert : open) alert->dismissWithClickedButtonIndex(0, false);
    return messages;
}

void World::logIn(const std::string& customer) {
    // The same value is stored as both the customer and the mobile.
    LoginState::update(LoginState::kCustomer, customer);
    LoginState::update(LoginState::kMobile, customer);
}

void World::logOut() { LoginState::clear(); }

bool World::databaseChanged() {
    struct stat info {};
    std::int64_t stamp = 0;
    // The stamp adds mtime in nanoseconds to the size. A missing file gives 0. A file at mtime 100
    // s plus 5 ns with size 4096 gives 100000004101.
    if (::stat((plat::Paths::documents() / "qelkm.sqlite").c_str(), &info) == 0) {
        stamp = static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec +
                static_cast<std::int64_t>(info.st_size);
    }
    // databaseStamp_ starts at -1, so the first call always reports a change.
    const bool changed = stamp != databaseStamp_;
    databaseStamp_ = stamp;
    return changed;
}

sqlite3* World::database() {
    if (database_ != nullptr) return database_;
    // The app copies its seed into the documents folder on first use; this connection opens that copy.
    require(kxDB::mkxDb().getdata("select 1").has_value(), "the local database could not be opened");
    const auto path = plat::Paths::documents() / "qelkm.sqlite";
    if (sqlite3_open_v2(path.c_str(), &database_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        // sqlite3_open_v2 hands back a handle even on failure, except when out of memory, so the
        // error message can be read from it.
        fail(std::string("the local database could not be opened: ") + sqlite3_errmsg(database_));
    }
    // The app's own connections may hold the file for a moment; never while a target runs, but wait
    // rather than fail if so.
    sqlite3_busy_timeout(database_, 1000);
    return database_;
}

std::vector<std::map<std::string, std::string>> World::rows(const std::string& sql) {
    sqlite3_stmt* statement = nullptr;
    // Only the first statement of sql is prepared; any text after it is ignored.
    if (sqlite3_prepare_v2(database(), sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
        fail("query failed: " + sql + ": " + sqlite3_errmsg(database_));
    }
    std::vector<std::map<std::string, std::string>> out;
    int step = SQLITE_ROW;
    while ((step = sqlite3_step(statement)) == SQLITE_ROW) {
        std::map<std::string, std::string> line;
        for (int column = 0; column < sqlite3_column_count(statement); ++column) {
            // A NULL column gives a null pointer, read as "". Using the byte count keeps embedded
            // NUL bytes. When two columns share a name, the later one wins.
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
            line[sqlite3_column_name(statement, column)] =
                text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, column)))
                     : "";
        }
        out.push_back(std::move(line));
    }
    sqlite3_finalize(statement);
    // An error while stepping, such as SQLITE_BUSY after the one-second timeout, ends the loop
    // with a code other than SQLITE_DONE.
    require(step == SQLITE_DONE, "query failed: " + sql);
    return out;
}

void World::exec(const std::string& sql) {
    char* error = nullptr;
    if (sqlite3_exec(database(), sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string message = error ? error : "";
        sqlite3_free(error);
        fail("statement failed: " + sql + ": " + message);
    }
    // Absorbs this connection's own write into the stamp, so the next databaseChanged reports only
    // what the app changed.
    databaseChanged();
}

}  // namespace fuzz
