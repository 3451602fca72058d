#include "service/kxDB.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <system_error>
#include <variant>

#include "platform/foundation/Clock.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/UnnamedFile.h"
#include "platform/foundation/Utf8.h"

namespace fs = std::filesystem;

namespace {
constexpr char kFileName[] = "qelkm.sqlite";

struct ConnectionCloser {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Connection = std::unique_ptr<sqlite3, ConnectionCloser>;
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

constexpr std::array<const char*, 6> kTables = {"senderaddress", "orderlist", "billhistory",
                                                "provinces",     "citys",     "county"};

// The copy holds the customer's addresses, telephone numbers and orders: readable by the user alone.
constexpr fs::perms kCopyPerms = fs::perms::owner_read | fs::perms::owner_write;

// Writes every byte of the file at from into the file.
bool copyBytes(const fs::path& from, plat::UnnamedFile& file) {
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return false;
    std::array<char, 65536> buffer{};
    bool ok = true;
    for (ssize_t n; ok && (n = ::read(in, buffer.data(), buffer.size())) != 0;) {
        if (n < 0) {
            ok = errno == EINTR;
            continue;
        }
        ok = file.write(std::string_view(buffer.data(), static_cast<std::size_t>(n)));
    }
    ::close(in);
    return ok;
}

// Copies the seed in where the target is missing, so the target is either missing or whole: the copy is
// written without a name in the target's folder, for the owner alone, and is given the target's name only
// when complete. A run stopped or failing on the way leaves nothing behind. Whether the target is there
// now. A copy that another instance of the app put in meanwhile (it found the copy missing too) is kept
// as it is: it may hold rows written since.
bool copySeed(const fs::path& seed, const fs::path& target) {
    plat::UnnamedFile copy(target);
    if (!copy.isOpen() || !copyBytes(seed, copy)) return false;
    // A link, unlike a rename, never replaces a file that has the name.
    return copy.linkAs(target) || errno == EEXIST;
}

// Opens the existing file only: SQLite must never create an empty database in place of the seed. A
// statement on it waits up to busyWait for another process's hold on the file.
Connection open(const std::string& path, std::chrono::milliseconds busyWait) {
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
    Connection db(raw);
    if (rc != SQLITE_OK) return nullptr;
    sqlite3_busy_timeout(raw, static_cast<int>(busyWait.count()));
    return db;
}

// The URI of a file path, for the open flags that only a URI carries.
std::string fileUri(const fs::path& path) {
    std::string uri = "file:";
    for (const unsigned char c : path.string()) {
        if (std::isalnum(c) != 0 || std::strchr("/-._~", c) != nullptr) {
            uri += static_cast<char>(c);
        } else {
            static constexpr char kHex[] = "0123456789ABCDEF";
            uri += {'%', kHex[c >> 4], kHex[c & 0xF]};
        }
    }
    return uri;
}

// Opens the seed to read it as it lies: nothing writes the bundle, and only the file itself, without
// any journal beside it, is what a copy of it gets.
Connection openSeed(const fs::path& path) {
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2((fileUri(path) + "?immutable=1").c_str(), &raw,
                             SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    Connection db(raw);
    if (rc != SQLITE_OK) return nullptr;
    return db;
}

// A database copy, moved aside or not, with its journals, is the user's alone: a file 0600, a folder
// in its place loses the group's and others' access. Links are left alone.
void closeToOthers(const fs::path& path) {
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(path, ec);
    if (ec) return;
    if (fs::is_regular_file(status)) {
        if (status.permissions() != kCopyPerms) fs::permissions(path, kCopyPerms, ec);
    } else if (fs::is_directory(status)) {
        fs::permissions(path, fs::perms::group_all | fs::perms::others_all, fs::perm_options::remove, ec);
    }
}

// Every file of the database in its folder: the copy, its journals, the copies moved aside and theirs.
void closeCopiesToOthers(const fs::path& path) {
    const std::string prefix = path.filename().string();
    std::error_code ec;
    for (fs::directory_iterator it(path.parent_path(), ec), end; !ec && it != end; it.increment(ec)) {
        if (it->path().filename().string().starts_with(prefix)) closeToOthers(it->path());
    }
}

// SQLite's own account of the last failure on the connection; the statement and its values stay out of
// the log.
void logFailure(sqlite3* db) { plat::Log::line(std::string("SQLite: ") + sqlite3_errmsg(db)); }

// Prepares the statement and binds the values in order; null (logged) when either fails.
Statement prepare(sqlite3* db, const std::string& sql, const std::vector<kxDB::Value>& values) {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &raw, nullptr) != SQLITE_OK ||
        raw == nullptr) {
        logFailure(db);
        sqlite3_finalize(raw);
        return nullptr;
    }
    Statement statement(raw);
    for (std::size_t i = 0; i < values.size(); ++i) {
        const int index = static_cast<int>(i + 1);
        int rc;
        if (auto* text = std::get_if<std::string>(&values[i])) {
            rc =
                sqlite3_bind_text(raw, index, text->data(), static_cast<int>(text->size()), SQLITE_TRANSIENT);
        } else {
            rc = sqlite3_bind_int64(raw, index, std::get<std::int64_t>(values[i]));
        }
        if (rc != SQLITE_OK) {
            logFailure(db);
            return nullptr;
        }
    }
    return statement;
}

// What a look at a database file tells.
struct Verdict {
    enum Kind {
        Sound,        // a database of the app's
        Broken,       // no database of the app's: why says what is wrong
        Untold,       // it cannot be told now (locked by another process, unreadable): why says why
        NeedsReplay,  // a journal or log beside it must be played first
    } kind;
    std::string why;
};

// The verdict that an SQLite failure on the connection gives.
Verdict verdictOfFailure(sqlite3* db) {
    const int code = sqlite3_extended_errcode(db);
    if (code == SQLITE_READONLY_ROLLBACK) return {Verdict::NeedsReplay, "a journal to be played"};
    const int primary = code & 0xff;
    if (primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT) return {Verdict::Broken, sqlite3_errmsg(db)};
    return {Verdict::Untold, sqlite3_errmsg(db)};
}

// The one value of a one-row statement; none (with the failure's verdict) when it gives none.
std::optional<std::string> valueOf(sqlite3* db, const char* sql, Verdict& failure) {
    sqlite3_stmt* raw = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    Statement statement(raw);
    if (raw == nullptr || sqlite3_step(raw) != SQLITE_ROW) {
        failure = verdictOfFailure(db);
        return std::nullopt;
    }
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(raw, 0));
    return std::string(text != nullptr ? text : "");
}

// Judges the database open on db inside one read transaction, so every figure and page comes from one
// committed state under SQLite's shared lock: a writer of another process can neither be half way
// through the file meanwhile nor change it before the end. The file's length is taken through SQLite's
// own handle of it: opening and closing a second descriptor of the file would drop every lock this
// process holds on it. A file shorter than the pages SQLite counts in it is cut short: SQLite would read
// the missing bytes as zeros.
Verdict judge(sqlite3* db) {
    Verdict failure{Verdict::Untold, ""};
    if (sqlite3_exec(db, "begin", nullptr, nullptr, nullptr) != SQLITE_OK) return verdictOfFailure(db);
    struct End {
        sqlite3* db;
        ~End() { sqlite3_exec(db, "rollback", nullptr, nullptr, nullptr); }
    } end{db};
    // The first read takes the shared lock and reads the schema.
    if (!valueOf(db, "select count(*) from sqlite_master", failure)) return failure;
    const auto pageSize = valueOf(db, "pragma page_size", failure);
    const auto pages = pageSize ? valueOf(db, "pragma page_count", failure) : std::nullopt;
    const auto mode = pages ? valueOf(db, "pragma journal_mode", failure) : std::nullopt;
    if (!mode) return failure;
    sqlite3_file* file = nullptr;
    sqlite3_int64 length = 0;
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || file == nullptr ||
        file->pMethods == nullptr || file->pMethods->xFileSize(file, &length) != SQLITE_OK) {
        return {Verdict::Untold, "its length could not be read"};
    }
    if (std::stoll(*pages) == 0) return {Verdict::Broken, "an empty file"};
    // In a write-ahead log's mode the log holds pages that the file does not hold yet.
    const long long counted = std::stoll(*pages) * std::stoll(*pageSize);
    if (*mode != "wal" && length < counted) {
        return {Verdict::Broken, "cut short: " + std::to_string(length) + " of the " +
                                     std::to_string(counted) + " bytes its header gives"};
    }
    const auto verdict = valueOf(db, "pragma quick_check", failure);
    if (!verdict) return failure;
    if (*verdict != "ok") return {Verdict::Broken, "quick_check: " + *verdict};

    std::set<std::string> tables;
    sqlite3_stmt* raw = nullptr;
    sqlite3_prepare_v2(db, "select name from sqlite_master where type = 'table'", -1, &raw, nullptr);
    Statement list(raw);
    int rc = SQLITE_ERROR;
    while (raw != nullptr && (rc = sqlite3_step(raw)) == SQLITE_ROW) {
        if (const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(raw, 0)))
            tables.insert(name);
    }
    if (rc != SQLITE_DONE) return verdictOfFailure(db);
    for (const char* table : kTables) {
        if (tables.count(table) == 0) return {Verdict::Broken, std::string("no table ") + table};
    }
    return {Verdict::Sound, ""};
}

// The first look at the copy, under SQLite's locking and without changing a byte of it or its
// journals: read only, so SQLite answers a journal left by a stopped write (no writer holding its lock)
// by saying so rather than playing it. A write-ahead log beside the copy is not opened here: a
// read-only connection would still rebuild its index file, or delete the log of an empty file.
Verdict lookAt(const fs::path& path) {
    std::error_code ec;
    if (fs::exists(fs::symlink_status(path.string() + "-wal", ec)))
        return {Verdict::NeedsReplay, "a write-ahead log"};
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
    Connection db(raw);
    if (rc != SQLITE_OK) return {Verdict::Untold, raw != nullptr ? sqlite3_errmsg(raw) : "out of memory"};
    return judge(db.get());
}

// SQLite's exclusive lock on a database file, taken through a connection that runs no statement (so
// SQLite neither plays nor deletes anything beside the file), on SQLite's own handle of the file. While
// it is held no other connection, in any process, reads or writes the file, plays its journal or log,
// or starts a write: the file and its journals stay as they lie.
class ExclusiveLock {
  public:
    explicit ExclusiveLock(const fs::path& path) {
        sqlite3* raw = nullptr;
        const int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
        db_.reset(raw);
        if (rc != SQLITE_OK || sqlite3_db_readonly(raw, "main") != 0 ||
            sqlite3_file_control(raw, "main", SQLITE_FCNTL_FILE_POINTER, &file_) != SQLITE_OK ||
            file_ == nullptr || file_->pMethods == nullptr) {
            file_ = nullptr;
            why_ = "it cannot be opened for writing";
            return;
        }
        // SQLite's own steps: shared, reserved (no other writer), exclusive (no reader left).
        for (const int level : {SQLITE_LOCK_SHARED, SQLITE_LOCK_RESERVED, SQLITE_LOCK_EXCLUSIVE}) {
            const int locked = file_->pMethods->xLock(file_, level);
            if (locked == SQLITE_BUSY) why_ = "in use by another process";
            if (locked != SQLITE_OK) {
                if (why_.empty()) why_ = "it cannot be locked";
                return;
            }
        }
    }
    ~ExclusiveLock() {
        if (file_ != nullptr) file_->pMethods->xUnlock(file_, SQLITE_LOCK_NONE);
    }
    ExclusiveLock(const ExclusiveLock&) = delete;
    ExclusiveLock& operator=(const ExclusiveLock&) = delete;

    bool held() const { return file_ != nullptr && why_.empty(); }
    // Why it is not held.
    const std::string& why() const { return why_; }

    // Copies the file's bytes to target through the locked handle.
    bool copyTo(const fs::path& target) const {
        sqlite3_int64 length = 0;
        if (!held() || file_->pMethods->xFileSize(file_, &length) != SQLITE_OK) return false;
        const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) return false;
        std::array<char, 65536> buffer{};
        bool ok = true;
        for (sqlite3_int64 at = 0; ok && at < length; at += static_cast<sqlite3_int64>(buffer.size())) {
            const int n = static_cast<int>(std::min<sqlite3_int64>(length - at, buffer.size()));
            ok = file_->pMethods->xRead(file_, buffer.data(), n, at) == SQLITE_OK &&
                 ::write(fd, buffer.data(), static_cast<std::size_t>(n)) == n;
        }
        return ::close(fd) == 0 && ok;
    }

  private:
    Connection db_;
    sqlite3_file* file_ = nullptr;
    std::string why_;
};

// The files SQLite keeps beside a database that change what it reads: a rollback journal and a
// write-ahead log. (The shared-memory index is rebuilt from the log.)
constexpr std::array<const char*, 2> kReplayFiles = {"-journal", "-wal"};
// Every file SQLite keeps beside a database.
constexpr std::array<const char*, 3> kCompanions = {"-journal", "-wal", "-shm"};

// The private folder of one judgement of a snapshot beside the copy, locked (flock) while it lives, so
// that a later first use, of this process or another, can tell a folder in use from one left by a run
// stopped during its check.
class SnapshotFolder {
  public:
    explicit SnapshotFolder(const fs::path& path) {
        std::string folder = (path.parent_path() / (snapshotPrefix(path) + "XXXXXX")).string();
        if (::mkdtemp(folder.data()) == nullptr) return;
        path_ = folder;
        fd_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd_ < 0 || ::flock(fd_, LOCK_EX | LOCK_NB) != 0) path_.clear();
    }
    ~SnapshotFolder() {
        std::error_code ec;
        if (!path_.empty()) fs::remove_all(path_, ec);
        if (fd_ >= 0) ::close(fd_);
    }
    SnapshotFolder(const SnapshotFolder&) = delete;
    SnapshotFolder& operator=(const SnapshotFolder&) = delete;

    // Empty when the folder could not be made.
    const fs::path& path() const { return path_; }

    static std::string snapshotPrefix(const fs::path& path) {
        return "." + path.filename().string() + ".check-";
    }

  private:
    fs::path path_;
    int fd_ = -1;
};

// Removes the snapshot folders that no check holds: left by a run stopped during its check, each with a
// full copy of the customer's database.
void removeStaleSnapshots(const fs::path& path) {
    const std::string prefix = SnapshotFolder::snapshotPrefix(path);
    std::error_code ec;
    std::vector<fs::path> stale;
    for (fs::directory_iterator it(path.parent_path(), ec), end; !ec && it != end; it.increment(ec)) {
        if (it->path().filename().string().starts_with(prefix) && it->is_directory(ec) && !it->is_symlink(ec))
            stale.push_back(it->path());
    }
    for (const fs::path& folder : stale) {
        const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) continue;
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            fs::remove_all(folder, ec);
            plat::Log::line("removed " + folder.filename().string() + ", left by a check that was stopped");
        }
        ::close(fd);
    }
}

// The copy as SQLite will read it once its journal or log is played, judged on a snapshot in a private
// folder beside it: the copy and its journals stay as they lie until the verdict. The snapshot is
// taken under the lock, through SQLite's handle of the file (the journals, which SQLite does not lock,
// are plainly copied).
Verdict judgeSnapshot(const fs::path& path, const ExclusiveLock& lock) {
    const SnapshotFolder folder(path);
    if (folder.path().empty()) return {Verdict::Untold, "no folder for a snapshot"};
    const fs::path snapshot = folder.path() / path.filename();
    if (!lock.copyTo(snapshot)) return {Verdict::Untold, "the snapshot could not be taken"};
    std::error_code ec;
    for (const char* suffix : kReplayFiles) {
        const fs::path companion = path.string() + suffix;
        if (fs::exists(companion, ec)) fs::copy_file(companion, snapshot.string() + suffix, ec);
        if (ec) return {Verdict::Untold, "the snapshot could not be taken"};
    }
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(snapshot.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
    Connection db(raw);
    if (rc != SQLITE_OK) return {Verdict::Untold, raw != nullptr ? sqlite3_errmsg(raw) : "out of memory"};
    return judge(db.get());
}

// A free name beside path for a copy moved aside, with its companions: "<name>.broken-<local time>",
// numbered when taken.
fs::path brokenName(const fs::path& path) {
    const std::time_t now = static_cast<std::time_t>(plat::Clock::seconds());
    std::tm local{};
    ::localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::string base = path.string() + ".broken-" + stamp;
    auto taken = [](const fs::path& candidate) {
        std::error_code ec;
        if (fs::exists(fs::symlink_status(candidate, ec))) return true;
        for (const char* suffix : kCompanions) {
            if (fs::exists(fs::symlink_status(candidate.string() + suffix, ec))) return true;
        }
        return false;
    };
    fs::path candidate = base;
    for (int n = 2; taken(candidate); ++n) candidate = base + "-" + std::to_string(n);
    return candidate;
}

// Moves the journal, write-ahead log and index beside path (which SQLite would otherwise play into a
// fresh copy) to the same names beside aside, keeping every byte. False (logged) when one could not be
// moved: the seed must then not be copied in beside it.
bool moveCompanions(const fs::path& path, const fs::path& aside) {
    for (const char* suffix : kCompanions) {
        const fs::path companion = path.string() + suffix;
        std::error_code ec;
        if (!fs::exists(fs::symlink_status(companion, ec))) continue;
        fs::rename(companion, aside.string() + suffix, ec);
        if (ec) {
            plat::Log::line(companion.filename().string() + " could not be moved aside (" + ec.message() +
                            "), so the seed is not copied in beside it");
            return false;
        }
        closeToOthers(aside.string() + suffix);
    }
    return true;
}

// Moves aside the journal, log or index that a missing copy left (a run stopped while the copy was
// being moved aside, or the copy deleted alone). False when one could not be moved.
bool moveLeftCompanions(const fs::path& path) {
    std::error_code ec;
    std::string left;
    for (const char* suffix : kCompanions) {
        if (fs::exists(fs::symlink_status(path.string() + suffix, ec)))
            left += (left.empty() ? "" : ", ") + path.filename().string() + suffix;
    }
    if (left.empty()) return true;
    const fs::path aside = brokenName(path);
    if (!moveCompanions(path, aside)) return false;
    plat::Log::line(left + " left without " + path.filename().string() + ": moved aside as " +
                    aside.filename().string() + " with the same endings");
    return true;
}

// Why the seed cannot serve as the app's database; none when it can.
std::optional<std::string> whyUnusableAsSeed(const fs::path& seed) {
    std::error_code ec;
    if (!fs::is_regular_file(seed, ec)) return "it is missing";
    Connection db = openSeed(seed);
    if (!db) return "it cannot be opened";
    Verdict verdict = judge(db.get());
    if (verdict.kind == Verdict::Sound) return std::nullopt;
    return verdict.why;
}

// The first use of a copy that is there: a copy that is no database of the app's, told while no other
// process writes it, is moved aside with its journals (every byte kept) and the seed copied in its
// place. A copy in use elsewhere, or one that cannot be told, is left as it is.
void checkCopy(const fs::path& path, const fs::path& seed) {
    const std::string name = path.filename().string();
    auto leave = [&name](const std::string& why) {
        plat::Log::line(name + " could not be checked (" + why + "); it is left as it is");
    };
    std::error_code ec;
    Verdict verdict{Verdict::Broken, "a folder"};
    std::optional<ExclusiveLock> lock;
    if (!fs::is_directory(path, ec)) {
        verdict = lookAt(path);
        if (verdict.kind == Verdict::Sound) return;
        if (verdict.kind == Verdict::Untold) return leave(verdict.why);
        // Told again under the exclusive lock: a copy is moved aside only for what it is while no one
        // else uses it, and the lock is held until it has been moved.
        lock.emplace(path);
        if (!lock->held()) return leave(lock->why());
        verdict = judgeSnapshot(path, *lock);
        if (verdict.kind == Verdict::Untold) return leave(verdict.why);
        if (verdict.kind == Verdict::Sound) return;
    }
    const std::string what = name + " is not the app's database (" + verdict.why + ")";
    if (auto why = whyUnusableAsSeed(seed)) {
        plat::Log::line(what + "; there is no sound seed to replace it (" + *why +
                        "), so it is left as it is");
        return;
    }
    const fs::path aside = brokenName(path);
    fs::rename(path, aside, ec);
    if (ec) {
        plat::Log::line(what + "; it could not be moved aside: " + ec.message());
        return;
    }
    closeToOthers(aside);
    const bool moved = moveCompanions(path, aside);
    lock.reset();
    const bool copied = moved && copySeed(seed, path);
    plat::Log::line(what + ": moved aside as " + aside.filename().string() +
                    (copied ? ", the seed copied afresh" : ", and the seed could not be copied"));
}

// Copies the seed where the copy is missing. A fresh copy of a sound seed needs no check; a journal or
// log left beside the missing copy would be played into it, so it is moved aside first, as a broken
// copy's are. Whether the seed is there now.
bool copyFreshSeed(const fs::path& path, const fs::path& seed) {
    if (auto why = whyUnusableAsSeed(seed)) {
        plat::Log::line("the seed " + seed.string() + " is damaged (" + *why + "), so it is not copied");
        return false;
    }
    if (!moveLeftCompanions(path) || !copySeed(seed, path)) return false;
    // Copies moved aside by an earlier version, left readable to others, are closed.
    closeCopiesToOthers(path);
    return true;
}

kxDB::Row readRow(sqlite3_stmt* statement) {
    kxDB::Row row;
    const int columns = sqlite3_column_count(statement);
    for (int i = 0; i < columns; ++i) {
        const char* name = sqlite3_column_name(statement, i);
        if (name == nullptr) continue;
        switch (sqlite3_column_type(statement, i)) {
            case SQLITE_INTEGER:
                row.insert_or_assign(name, static_cast<std::int64_t>(sqlite3_column_int64(statement, i)));
                break;
            case SQLITE_FLOAT:
                row.insert_or_assign(name, sqlite3_column_double(statement, i));
                break;
            case SQLITE_TEXT: {
                const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(statement, i));
                std::string text(bytes != nullptr ? bytes : "",
                                 static_cast<std::size_t>(sqlite3_column_bytes(statement, i)));
                if (plat::Utf8::isValid(text)) row.insert_or_assign(name, std::move(text));
                break;
            }
            default:  // NULL, and BLOBs, which no statement reads
                break;
        }
    }
    return row;
}
}  // namespace

std::optional<std::string> kxDB::whySeedUnusable() {
    return whyUnusableAsSeed(plat::Paths::resources() / kSeedResource);
}

void kxDB::closeFilesToOthers() {
    plat::Paths::closeFoldersToOthers();
    if (auto documents = plat::Paths::existingDocuments()) closeCopiesToOthers(*documents / kFileName);
}

kxDB& kxDB::mkxDb() {
    static std::once_flag once;
    static kxDB* instance = nullptr;
    std::call_once(once, [] { instance = new kxDB(); });
    return *instance;
}

void kxDB::setPath() {
    const fs::path path = plat::Paths::documents() / kFileName;
    plat::Log::line(path.string());
    std::error_code ec;
    const fs::path seed = plat::Paths::resources() / kxDB::kSeedResource;
    const bool firstUse = checkedPath_ != path.string();
    if (firstUse) removeStaleSnapshots(path);
    if (!fs::exists(path, ec)) {
        if (fs::exists(seed, ec) && copyFreshSeed(path, seed)) checkedPath_ = path.string();
    } else if (firstUse) {
        checkedPath_ = path.string();
        checkCopy(path, seed);
        // Copies an earlier version left readable to others, and those it moved aside, are closed.
        closeCopiesToOthers(path);
    }
    sPath_ = path.string();
}

std::optional<kxDB::Rows> kxDB::getdata(const std::string& sql, const std::vector<Value>& values) {
    setPath();
    Connection db = open(sPath_, busyWait_);
    if (!db) return std::nullopt;
    Rows rows;
    if (Statement statement = prepare(db.get(), sql, values)) {
        int rc;
        while ((rc = sqlite3_step(statement.get())) == SQLITE_ROW) rows.push_back(readRow(statement.get()));
        if (rc != SQLITE_DONE) logFailure(db.get());
    }
    return rows;
}

bool kxDB::execBySql(const std::string& sql, const std::vector<Value>& values) {
    setPath();
    Connection db = open(sPath_, busyWait_);
    if (!db) {
        plat::Log::line("Open Failure.");
        return false;
    }
    bool done = false;
    if (Statement statement = prepare(db.get(), sql, values)) {
        int rc;
        while ((rc = sqlite3_step(statement.get())) == SQLITE_ROW) {
        }
        done = rc == SQLITE_DONE;
        if (!done) logFailure(db.get());
    }
    plat::Log::line(done ? "insert yes." : "insert no.");
    return done;
}

std::string kxDB::text(const Row& row, const std::string& column) {
    auto it = row.find(column);
    if (it == row.end()) return {};
    if (const auto* value = std::get_if<std::string>(&it->second)) return *value;
    if (const auto* integer = std::get_if<std::int64_t>(&it->second)) return std::to_string(*integer);
    return std::to_string(std::get<double>(it->second));
}
