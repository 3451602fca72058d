#include "service/kxDB.h"

#include <sqlite3.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <system_error>

#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/Utf8.h"

namespace fs = std::filesystem;

namespace {
constexpr char kFileName[] = "qelkm.sqlite";
constexpr char kSeed[] = "Bund.bundle/db/qelkm.sqlite";

struct ConnectionCloser {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Connection = std::unique_ptr<sqlite3, ConnectionCloser>;
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

// Copies the seed beside the target under a temporary name and renames it into place, so the target is
// either missing or whole: an interrupted or failed copy never leaves a database that looks usable.
void copySeed(const fs::path& seed, const fs::path& target) {
    std::string temp = (target.parent_path() / (target.filename().string() + ".XXXXXX")).string();
    int fd = ::mkstemp(temp.data());
    if (fd < 0) return;
    ::close(fd);
    std::error_code ec;
    fs::copy_file(seed, temp, fs::copy_options::overwrite_existing, ec);
    if (!ec) fs::rename(temp, target, ec);
    if (ec) fs::remove(temp, ec);
}

// Opens the existing file only: SQLite must never create an empty database in place of the seed.
Connection open(const std::string& path) {
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
    Connection db(raw);
    if (rc != SQLITE_OK) return nullptr;
    return db;
}

// Prepares the statement and binds the values in order; null when either fails.
Statement prepare(sqlite3* db, const std::string& sql, const std::vector<kxDB::Value>& values) {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &raw, nullptr) != SQLITE_OK ||
        raw == nullptr) {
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
        if (rc != SQLITE_OK) return nullptr;
    }
    return statement;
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
    const fs::path seed = plat::Paths::resources() / kSeed;
    if (!fs::exists(path, ec) && fs::exists(seed, ec)) copySeed(seed, path);
    sPath_ = path.string();
}

std::optional<kxDB::Rows> kxDB::getdata(const std::string& sql, const std::vector<Value>& values) {
    setPath();
    Connection db = open(sPath_);
    if (!db) return std::nullopt;
    Rows rows;
    if (Statement statement = prepare(db.get(), sql, values)) {
        while (sqlite3_step(statement.get()) == SQLITE_ROW) rows.push_back(readRow(statement.get()));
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
    }
    plat::Log::line(done ? "insert yes." : "insert no.");
    return done;
}
