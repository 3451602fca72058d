#include "service/kxDB.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cctype>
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

// Copies the seed beside the target under a temporary name and renames it into place, so the target is
// either missing or whole: an interrupted or failed copy never leaves a database that looks usable.
bool copySeed(const fs::path& seed, const fs::path& target) {
    std::string temp = (target.parent_path() / (target.filename().string() + ".XXXXXX")).string();
    int fd = ::mkstemp(temp.data());
    if (fd < 0) return false;
    ::close(fd);
    std::error_code ec;
    // The copy takes the seed's permissions; the owner's alone are set before it gets its name.
    fs::copy_file(seed, temp, fs::copy_options::overwrite_existing, ec);
    if (!ec) fs::permissions(temp, kCopyPerms, ec);
    if (!ec) fs::rename(temp, target, ec);
    if (ec) fs::remove(temp, ec);
    return !ec;
}

// Opens the existing file only: SQLite must never create an empty database in place of the seed.
Connection open(const std::string& path) {
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
    Connection db(raw);
    if (rc != SQLITE_OK) return nullptr;
    return db;
}

// Opens the file to read it as it lies: SQLite takes no lock and neither plays nor deletes a journal
// or write-ahead log beside it, so a copy found broken is moved aside with every byte of its own.
Connection openAsItLies(const fs::path& path) {
    std::string uri = "file:";
    for (const unsigned char c : path.string()) {
        if (std::isalnum(c) != 0 || std::strchr("/-._~", c) != nullptr) {
            uri += static_cast<char>(c);
        } else {
            static constexpr char kHex[] = "0123456789ABCDEF";
            uri += {'%', kHex[c >> 4], kHex[c & 0xF]};
        }
    }
    uri += "?immutable=1";
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(uri.c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    Connection db(raw);
    if (rc != SQLITE_OK) return nullptr;
    return db;
}

// Why the file cannot be a whole SQLite database, told from its length and its 100-byte header before
// SQLite reads it; none when they look right, or when the file cannot be read. A file shorter than the
// pages its header counts is cut short: SQLite would read the missing bytes as zeros.
std::optional<std::string> whyHeaderUnusable(const fs::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    std::array<unsigned char, 100> header{};
    ssize_t got = -1;
    if (::fstat(fd, &st) == 0) got = ::pread(fd, header.data(), header.size(), 0);
    ::close(fd);
    if (got < 0) return std::nullopt;
    if (st.st_size == 0) return "an empty file";
    if (static_cast<std::size_t>(got) < header.size()) return "shorter than a database header";
    if (std::memcmp(header.data(), "SQLite format 3", 16) != 0) return "not an SQLite database";
    auto bigEndian = [&header](std::size_t at, std::size_t bytes) {
        std::uint64_t value = 0;
        for (std::size_t i = 0; i < bytes; ++i) value = value << 8 | header[at + i];
        return value;
    };
    // The page size: a power of two from 512 to 65536, where 1 stands for 65536.
    const std::uint64_t pageSize = bigEndian(16, 2) == 1 ? 65536 : bigEndian(16, 2);
    if (pageSize < 512 || pageSize > 65536 || (pageSize & (pageSize - 1)) != 0)
        return "no valid page size in its header";
    // The page count holds when the change counter it was written with is the current one.
    const std::uint64_t pages = bigEndian(28, 4);
    if (pages != 0 && bigEndian(24, 4) == bigEndian(92, 4) &&
        static_cast<std::uint64_t>(st.st_size) < pages * pageSize) {
        return "cut short: " + std::to_string(st.st_size) + " of the " + std::to_string(pages * pageSize) +
               " bytes its header gives";
    }
    return std::nullopt;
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

// Why the open database is no database of the app's: SQLite finds it corrupt or no database, it fails
// quick_check, or a table is missing; none when it is one, or when that cannot be told (locked,
// unreadable, a failing disk).
std::optional<std::string> whyContentUnusable(sqlite3* db) {
    auto broken = [db](int rc) {
        const int primary = rc & 0xff;
        return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT
                   ? std::optional<std::string>(sqlite3_errmsg(db))
                   : std::nullopt;
    };
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &raw, nullptr);
    Statement check(raw);
    if (rc != SQLITE_OK) return broken(rc);
    rc = sqlite3_step(check.get());
    if (rc != SQLITE_ROW) return broken(rc);
    const auto* verdict = reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0));
    if (verdict == nullptr || std::string(verdict) != "ok") {
        return std::string("quick_check: ") + (verdict != nullptr ? verdict : "no answer");
    }
    check.reset();

    std::set<std::string> tables;
    rc = sqlite3_prepare_v2(db, "select name from sqlite_master where type = 'table'", -1, &raw, nullptr);
    Statement list(raw);
    if (rc != SQLITE_OK) return broken(rc);
    while ((rc = sqlite3_step(list.get())) == SQLITE_ROW) {
        if (const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(list.get(), 0)))
            tables.insert(name);
    }
    if (rc != SQLITE_DONE) return broken(rc);
    for (const char* table : kTables) {
        if (tables.count(table) == 0) return std::string("no table ") + table;
    }
    return std::nullopt;
}

// The files SQLite keeps beside a database that change what it reads: a rollback journal and a
// write-ahead log. (The shared-memory index is rebuilt from the log.)
constexpr std::array<const char*, 2> kRecoveryFiles = {"-journal", "-wal"};

bool hasRecoveryFile(const fs::path& path) {
    std::error_code ec;
    for (const char* suffix : kRecoveryFiles) {
        const fs::path companion = path.string() + suffix;
        if (fs::is_regular_file(companion, ec) && fs::file_size(companion, ec) > 0 && !ec) return true;
    }
    return false;
}

// A copy with a journal beside it may be the customer's database after a run stopped in the middle of
// a write: only once SQLite has played the journal can it be judged. That is done on a snapshot in a
// private folder beside it, so that the copy and its journal stay as they lie until the verdict: a
// sound one is then recovered by SQLite as usual, a broken one moved aside byte for byte.
std::optional<std::string> whyUnusableOnceRecovered(const fs::path& path) {
    std::string folder = (path.parent_path() / ("." + path.filename().string() + ".check-XXXXXX")).string();
    if (::mkdtemp(folder.data()) == nullptr) return std::nullopt;
    const fs::path snapshot = fs::path(folder) / path.filename();
    std::error_code ec;
    fs::copy_file(path, snapshot, ec);
    for (const char* suffix : kRecoveryFiles) {
        const fs::path companion = path.string() + suffix;
        if (!ec && fs::exists(companion, ec)) fs::copy_file(companion, snapshot.string() + suffix, ec);
    }
    std::optional<std::string> why;
    if (!ec) {
        if (Connection db = open(snapshot.string())) why = whyContentUnusable(db.get());
        // The header is read once the journal is played: in the middle of a write it may count pages
        // that are not written yet.
        if (!why) why = whyHeaderUnusable(snapshot);
    }
    fs::remove_all(folder, ec);
    return why;
}

// Why the file at path is no database of the app's; none when it is one, or when that cannot be told
// (locked, unreadable, a failing disk), which leaves the file to the statements as it is.
std::optional<std::string> whyUnusable(const fs::path& path) {
    std::error_code ec;
    if (fs::is_directory(path, ec)) return "a folder";
    if (hasRecoveryFile(path)) return whyUnusableOnceRecovered(path);
    if (auto why = whyHeaderUnusable(path)) return why;
    Connection db = openAsItLies(path);
    if (!db) return std::nullopt;
    return whyContentUnusable(db.get());
}

// A free name beside path for a copy moved aside: "<name>.broken-<local time>", numbered when taken.
fs::path brokenName(const fs::path& path) {
    const std::time_t now = static_cast<std::time_t>(plat::Clock::seconds());
    std::tm local{};
    ::localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::string base = path.string() + ".broken-" + stamp;
    fs::path candidate = base;
    std::error_code ec;
    for (int n = 2; fs::exists(fs::symlink_status(candidate, ec)); ++n)
        candidate = base + "-" + std::to_string(n);
    return candidate;
}

// Moves the broken copy (and the journal, write-ahead log and shared-memory index that belong to it,
// which would otherwise be played into the fresh copy) aside, keeping every byte of it, then copies the
// seed in its place.
void replaceBroken(const fs::path& path, const fs::path& seed, const std::string& reason) {
    const std::string what = path.filename().string() + " is not the app's database (" + reason + ")";
    std::error_code ec;
    if (!fs::is_regular_file(seed, ec)) {
        plat::Log::line(what + "; there is no seed to replace it, so it is left as it is");
        return;
    }
    const fs::path aside = brokenName(path);
    fs::rename(path, aside, ec);
    if (ec) {
        plat::Log::line(what + "; it could not be moved aside: " + ec.message());
        return;
    }
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
        const fs::path companion = path.string() + suffix;
        if (fs::exists(fs::symlink_status(companion, ec))) fs::rename(companion, aside.string() + suffix, ec);
    }
    const bool copied = copySeed(seed, path);
    plat::Log::line(what + ": moved aside as " + aside.filename().string() +
                    (copied ? ", the seed copied afresh" : ", and the seed could not be copied"));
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
    if (!fs::exists(path, ec)) {
        // A fresh copy of the seed needs no check.
        if (fs::exists(seed, ec) && copySeed(seed, path)) checkedPath_ = path.string();
    } else if (checkedPath_ != path.string()) {
        checkedPath_ = path.string();
        if (auto reason = whyUnusable(path)) replaceBroken(path, seed, *reason);
        // Copies an earlier version left readable to others, and those it moved aside, are closed.
        closeCopiesToOthers(path);
    }
    sPath_ = path.string();
}

std::optional<kxDB::Rows> kxDB::getdata(const std::string& sql, const std::vector<Value>& values) {
    setPath();
    Connection db = open(sPath_);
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
    Connection db = open(sPath_);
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
