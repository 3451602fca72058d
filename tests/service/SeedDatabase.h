#pragma once
// A small seed database with the app's six tables, written with SQLite directly so the tests of the
// database object do not depend on the bundled seed.

#include <sqlite3.h>

#include <filesystem>
#include <string>

inline bool writeSeedDatabase(const std::filesystem::path& file) {
    std::filesystem::create_directories(file.parent_path());
    sqlite3* db = nullptr;
    if (sqlite3_open(file.string().c_str(), &db) != SQLITE_OK) {
        sqlite3_close(db);
        return false;
    }
    const char* schema = R"sql(
        CREATE TABLE senderaddress (linkMan TEXT, tell TEXT, area TEXT, detail TEXT, flag TEXT, num TEXT,
                                    type TEXT, customer TEXT);
        CREATE TABLE orderlist (orderno TEXT, address TEXT, name TEXT, tel TEXT, detail TEXT, customer TEXT,
                                status TEXT, datetime TEXT);
        CREATE TABLE billhistory (billcode TEXT, datetime TEXT);
        CREATE TABLE provinces (_id INTEGER PRIMARY KEY, fname TEXT, sname TEXT, tag INTEGER);
        CREATE TABLE citys (province_id INTEGER, fname TEXT, sname TEXT);
        CREATE TABLE county (city_name TEXT, name TEXT);
        INSERT INTO provinces VALUES (1, '广东省', '广东', 1), (2, '香港特别行政区', '香港', 2);
        INSERT INTO citys VALUES (1, '深圳市', '深圳');
        INSERT INTO county VALUES ('深圳市', '南山区');
    )sql";
    bool ok = sqlite3_exec(db, schema, nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}
