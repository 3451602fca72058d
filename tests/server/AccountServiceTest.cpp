// Accounts (login, registration, profile changes) and the SMS codes of the password reset.

#include <fstream>
#include <iterator>
#include <regex>

#include "ServerFixture.h"

namespace courier_test {
namespace {

// Builds an AppUser request with every member of the record present, using empty strings where
// nothing is given and the number as both customer and mobile. Members in extra overwrite these
// defaults or are added, as regTime and userName are below.
Json user(const std::string& opType, const std::string& mobile, const std::string& password,
          Json extra = {}) {
    Json appUser = {{"id", ""},    {"customer", mobile}, {"userName", ""},      {"mobile", mobile},
                    {"email", ""}, {"regTime", ""},      {"password", password}};
    for (auto& [key, value] : extra.items()) appUser[key] = value;
    return {{"opType", opType}, {"appUser", appUser}};
}

class AccountServiceTest : public ServerTest {
  protected:
    Reply login(const std::string& mobile, const std::string& password) {
        return call("AppUser", user("query", mobile, password));
    }
    // The code the server wrote to its log for the number.
    std::string loggedCode(const std::string& mobile) {
        // The number goes into the pattern unescaped, which is fine for the digits used here. The
        // capture is the six-digit code.
        const std::regex pattern("SMS to " + mobile + ": verification code ([0-9]{6})");
        std::string code;
        // The last matching line wins, so after a resend this returns the newest code. If none was
        // logged it returns an empty string.
        for (const std::string& line : logLines()) {
            std::smatch m;
            if (std::regex_search(line, m, pattern)) code = m[1];
        }
        return code;
    }
    Reply check(const std::string& mobile, const std::string& code) {
        return call("CheckIdentifyCode", {{"mobile", mobile}, {"checkcode", code}});
    }
};

TEST_F(AccountServiceTest, LoginOfTheDemoAccountGivesTheAccountData) {
    const Reply reply = login(kDemoMobile, kDemoPassword);
    // Success is code 1000 together with its message; the other tests treat that message as the
    // sign of success.
    EXPECT_EQ(reply.body["code"], "1000");
    EXPECT_EQ(reply.body["message"], "成功");
    const Json& data = reply.body["data"];
    EXPECT_EQ(data["customer"], kDemoMobile);
    EXPECT_EQ(data["mobile"], kDemoMobile);
    EXPECT_EQ(data["userName"], "张三");
    EXPECT_EQ(data["email"], "demo@example.com");
}

// Each outcome of the query operation is asserted in this table. An unknown number gives 8004, a
// known number with an empty password gives 8005, a wrong password or one differing in case gives
// 8003, and a malformed request gives 8002.
TEST_F(AccountServiceTest, QueryTellsUnknownNumberAccountWithoutPasswordAndWrongPassword) {
    struct Case {
        const char* what;
        Json params;
        const char* code;
    } cases[] = {
        // registration's existence test: a new number
        {"unknown number", user("query", "13900000000", "abc123"), "8004"},
        // the reset's account test: no password sent
        {"known number, no password", user("query", kDemoMobile, ""), "8005"},
        {"wrong password", user("query", kDemoMobile, "abc124"), "8003"},
        {"password differs in case", user("query", kDemoMobile, "ABC123"), "8003"},
        {"no appUser", {{"opType", "query"}, {"appUser", nullptr}}, "8002"},
        {"no number", user("query", "", "abc123"), "8002"},
        {"unknown operation", user("remove", kDemoMobile, "abc123"), "8002"},
    };
    for (const Case& c : cases) {
        // The trace labels each failure with its case, since all cases share the same assertions.
        SCOPED_TRACE(c.what);
        const Reply reply = call("AppUser", c.params);
        EXPECT_EQ(reply.body["code"], c.code);
        EXPECT_NE(reply.body["message"], "成功");
        // None of the failures returns an account object in data.
        EXPECT_FALSE(reply.body["data"].is_object());
    }
}

TEST_F(AccountServiceTest, RegistrationAddsAnAccountThatCanLogIn) {
    // Before the add, the number is unknown, which is what registration tests first.
    EXPECT_EQ(login("15912345678", "pass1234").body["code"], "8004");
    const Reply added =
        call("AppUser", user("add", "15912345678", "pass1234", {{"regTime", "2026-03-05|10:00:00"}}));
    EXPECT_EQ(added.body["code"], "1000");
    EXPECT_EQ(added.body["message"], "成功");

    // A second add for the same number is refused with 8005. The check after the login below shows
    // the first password stays in force.
    const Reply again = call("AppUser", user("add", "15912345678", "other123"));
    EXPECT_EQ(again.body["code"], "8005");
    EXPECT_NE(again.body["message"], "成功");

    const Reply reply = login("15912345678", "pass1234");
    EXPECT_EQ(reply.body["code"], "1000");
    EXPECT_EQ(reply.body["data"]["customer"], "15912345678");
    EXPECT_EQ(reply.body["data"]["regTime"], "2026-03-05|10:00:00");
    EXPECT_EQ(login("15912345678", "other123").body["code"], "8003");
}

TEST_F(AccountServiceTest, RegistrationRefusesNumbersAndPasswordsOutsideTheAppsPatterns) {
    // The numbers start with 128, or have ten or twelve digits. The passwords have five or
    // thirteen characters, or contain an underscore.
    const std::pair<const char*, const char*> cases[] = {
        {"12812345678", "pass1234"}, {"1381234567", "pass1234"},       {"138123456789", "pass1234"},
        {"13812345678", "pass1"},    {"13812345678", "pass123456789"}, {"13812345678", "pass_123"},
    };
    for (const auto& [mobile, password] : cases) {
        SCOPED_TRACE(std::string(mobile) + " / " + password);
        const Reply reply = call("AppUser", user("add", mobile, password));
        EXPECT_EQ(reply.body["code"], "8002");
        EXPECT_NE(reply.body["message"], "成功");
    }
    // Refused adds write nothing, so no account row other than the seeded number's may exist.
    EXPECT_TRUE(rows("SELECT 1 FROM accounts WHERE mobile <> '13800138000'").empty());
}

TEST_F(AccountServiceTest, PasswordsAreStoredAsSaltedHashesOnly) {
    // The two accounts share a password so that their hashes can be compared.
    ASSERT_EQ(call("AppUser", user("add", "15912345678", "secretpw9")).body["code"], "1000");
    ASSERT_EQ(call("AppUser", user("add", "15912345679", "secretpw9")).body["code"], "1000");
    const auto hashes =
        rows("SELECT password_hash FROM accounts WHERE mobile LIKE '1591234567_' ORDER BY mobile");
    ASSERT_EQ(hashes.size(), 2u);
    // The stored value starts with the pbkdf2-sha256 scheme tag, and the two hashes differ only
    // because each has its own salt.
    EXPECT_EQ(hashes[0][0].rfind("pbkdf2-sha256$", 0), 0u) << hashes[0][0];
    EXPECT_NE(hashes[0][0], hashes[1][0]);  // same password, different salt

    // Stopping the server lets everything reach the database file and its write-ahead log before
    // both are searched for the plain passwords.
    stopServer();  // let everything reach the files
    for (const char* suffix : {"", "-wal"}) {
        std::ifstream file(dbPath_.string() + suffix, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        EXPECT_EQ(bytes.find("secretpw9"), std::string::npos) << suffix;
        EXPECT_EQ(bytes.find(kDemoPassword), std::string::npos) << suffix;
    }
}

// An update with an empty password keeps the stored one. The next step shows that an empty
// userName keeps the stored name too.
TEST_F(AccountServiceTest, UpdateChangesTheGivenMembersAndKeepsTheEmptyOnes) {
    // name change: e-mail as stored, no password
    Reply reply =
        call("AppUser", user("upd", kDemoMobile, "", {{"userName", "李雷"}, {"email", "demo@example.com"}}));
    EXPECT_EQ(reply.body["message"], "成功");
    reply = login(kDemoMobile, kDemoPassword);
    EXPECT_EQ(reply.body["data"]["userName"], "李雷");
    EXPECT_EQ(reply.body["data"]["email"], "demo@example.com");

    // e-mail change with an empty name: the name stays
    reply = call("AppUser", user("upd", kDemoMobile, "", {{"email", "new@example.org"}}));
    EXPECT_EQ(reply.body["message"], "成功");
    reply = login(kDemoMobile, kDemoPassword);
    EXPECT_EQ(reply.body["data"]["userName"], "李雷");
    EXPECT_EQ(reply.body["data"]["email"], "new@example.org");

    // password change
    EXPECT_EQ(call("AppUser", user("upd", kDemoMobile, "newpass1")).body["message"], "成功");
    // After the password change the old password fails with 8003 and the new one logs in.
    EXPECT_EQ(login(kDemoMobile, kDemoPassword).body["code"], "8003");
    EXPECT_EQ(login(kDemoMobile, "newpass1").body["code"], "1000");
}

TEST_F(AccountServiceTest, UpdateRefusesUnknownNumbersAndBadPasswords) {
    // An update for an unknown number gives 8004. A too-short password gives 8002 and leaves the
    // stored password working.
    Reply reply = call("AppUser", user("upd", "13900000000", "newpass1"));
    EXPECT_EQ(reply.body["code"], "8004");
    EXPECT_NE(reply.body["message"], "成功");
    reply = call("AppUser", user("upd", kDemoMobile, "short"));
    EXPECT_EQ(reply.body["code"], "8002");
    EXPECT_EQ(login(kDemoMobile, kDemoPassword).body["code"], "1000");
}

// Runs the reset flow in order: the query with an empty password confirms the account (8005), then
// a code is sent, taken from the log, checked, and the password is updated.
TEST_F(AccountServiceTest, ResetJourneyWithTheLoggedSmsCode) {
    EXPECT_EQ(call("AppUser", user("query", kDemoMobile, "")).body["code"], "8005");
    const Reply sent = call("SendIdentifyCode", {{"mobile", kDemoMobile}});
    EXPECT_EQ(sent.body["message"], "成功");
    const std::string code = loggedCode(kDemoMobile);
    ASSERT_EQ(code.size(), 6u);

    EXPECT_EQ(check(kDemoMobile, code).body["message"], "成功");
    EXPECT_EQ(call("AppUser", user("upd", kDemoMobile, "reset123")).body["message"], "成功");
    EXPECT_EQ(login(kDemoMobile, "reset123").body["code"], "1000");
    // A code serves once.
    EXPECT_NE(check(kDemoMobile, code).body["message"], "成功");
}

// advance(59) stays inside the one-minute limit, so this number is refused with 8007 while a
// different number is still served. advance(1) completes the minute.
TEST_F(AccountServiceTest, CodesAreSentAtMostOnceAMinutePerNumber) {
    ASSERT_EQ(call("SendIdentifyCode", {{"mobile", kDemoMobile}}).body["message"], "成功");
    const std::string first = loggedCode(kDemoMobile);
    advance(59);
    Reply reply = call("SendIdentifyCode", {{"mobile", kDemoMobile}});
    EXPECT_EQ(reply.body["code"], "8007");
    EXPECT_NE(reply.body["message"], "成功");
    // Another number is not held back.
    EXPECT_EQ(call("SendIdentifyCode", {{"mobile", "15912345678"}}).body["message"], "成功");

    advance(1);
    EXPECT_EQ(call("SendIdentifyCode", {{"mobile", kDemoMobile}}).body["message"], "成功");
    const std::string second = loggedCode(kDemoMobile);
    // The new code replaces the old one (unless the draw repeated it).
    if (second != first) {
        EXPECT_NE(check(kDemoMobile, first).body["message"], "成功");
    }
    EXPECT_EQ(check(kDemoMobile, second).body["message"], "成功");
}

TEST_F(AccountServiceTest, CodesLastFiveMinutes) {
    ASSERT_EQ(call("SendIdentifyCode", {{"mobile", kDemoMobile}}).body["message"], "成功");
    const std::string code = loggedCode(kDemoMobile);
    // After 299 units the code is still accepted.
    advance(299);
    EXPECT_EQ(check(kDemoMobile, code).body["message"], "成功");

    // The extra 60 units clear the per-number send limit so that a fresh code can be requested.
    advance(60);
    ASSERT_EQ(call("SendIdentifyCode", {{"mobile", kDemoMobile}}).body["message"], "成功");
    const std::string late = loggedCode(kDemoMobile);
    // A code checked exactly 300 units after sending is refused with 8007, so the five minutes end
    // there.
    advance(300);
    const Reply reply = check(kDemoMobile, late);
    EXPECT_EQ(reply.body["code"], "8007");
    EXPECT_NE(reply.body["message"], "成功");
}

TEST_F(AccountServiceTest, FiveWrongCodesVoidTheCode) {
    ASSERT_EQ(call("SendIdentifyCode", {{"mobile", kDemoMobile}}).body["message"], "成功");
    const std::string code = loggedCode(kDemoMobile);
    // The wrong code is chosen to differ from the real one. After five wrong checks, each giving
    // 8007, the real code is refused too.
    const std::string wrong = code == "000000" ? "111111" : "000000";
    for (int i = 0; i < 5; ++i) EXPECT_EQ(check(kDemoMobile, wrong).body["code"], "8007");
    EXPECT_NE(check(kDemoMobile, code).body["message"], "成功");
}

TEST_F(AccountServiceTest, CodeRequestsAndChecksRefuseBadInput) {
    const struct {
        const char* service;
        Json params;
    } cases[] = {
        {"SendIdentifyCode", {{"mobile", "1380013800"}}},
        {"SendIdentifyCode", {{"mobile", ""}}},
        {"CheckIdentifyCode", {{"mobile", kDemoMobile}, {"checkcode", ""}}},
        {"CheckIdentifyCode", {{"mobile", kDemoMobile}, {"checkcode", "123456"}}},  // none was sent
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.params.dump());
        const Reply reply = call(c.service, c.params);
        EXPECT_NE(reply.body["code"], "1000");
        EXPECT_NE(reply.body["message"], "成功");
    }
    // None of the refused requests may log a verification code line.
    for (const std::string& line : logLines()) EXPECT_EQ(line.find("verification code"), std::string::npos);
}

}  // namespace
}  // namespace courier_test
