#pragma once
// A keyring of a test's own. A test that locks the keyring, or plants an item under the app's own name,
// must never meet the keyring that the other test programs of the run share, nor a desktop's: it runs
// itself again in a D-Bus session of its own beside a fresh keyring (scripts/with-keyring.sh), with no
// display at hand, so that the unlock prompt a locked keyring asks for is dismissed at once instead of
// waiting for someone. Inside, KeyringControl makes the keyring refuse and answer again at will: a
// collection of the test's own, made the default, locked and unlocked through the keyring daemon's
// master-password calls, which need no prompt. Needs the include folders of glib (link libsecret).

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/support/AppProcess.h"

namespace testsupport {

inline constexpr char kPrivateKeyringVariable[] = "QELK_TEST_PRIVATE_KEYRING";

// Whether this process is the run of a test inside its keyring of its own.
inline bool inPrivateKeyring() { return std::getenv(kPrivateKeyringVariable) != nullptr; }

// Runs the current test again, alone, in a keyring of its own; the test's body then sees
// inPrivateKeyring(). The outer run checks the exit code (the inner run's failures are in its output).
inline AppRun runThisTestInPrivateKeyring() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string filter = std::string(info->test_suite_name()) + "." + info->name();
    return runApp(
        {.binary = "/usr/bin/env",
         .arguments = {"dbus-run-session",
                       "--config-file=" QELK_SOURCE_DIR "/tests/support/private-session-bus.conf", "--",
                       QELK_SOURCE_DIR "/scripts/with-keyring.sh",
                       std::filesystem::read_symlink("/proc/self/exe").string(), "--gtest_filter=" + filter},
         .environment = {std::string(kPrivateKeyringVariable) + "=1", "DISPLAY", "WAYLAND_DISPLAY",
                         "QELK_TEST_KEYRING_NAMESPACE"}});
}

// First in the body of such a test. Outside its keyring of its own: runs the test there, checks that it
// passed and answers true (the body then returns). Inside: answers false.
inline bool ranInPrivateKeyring() {
    if (inPrivateKeyring()) return false;
    const AppRun run = runThisTestInPrivateKeyring();
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    return true;
}

// The keyring daemon's own controls, over the session bus the process shares with libsecret.
class KeyringControl {
  public:
    KeyringControl() : bus_(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr)) {}
    ~KeyringControl() {
        if (bus_ != nullptr) g_object_unref(bus_);
    }
    KeyringControl(const KeyringControl&) = delete;
    KeyringControl& operator=(const KeyringControl&) = delete;

    // Makes a collection of the test's own the keyring's default (where new items go); false on failure.
    bool makeLockableDefault() {
        GVariantBuilder properties;
        g_variant_builder_init(&properties, G_VARIANT_TYPE("a{sv}"));
        g_variant_builder_add(&properties, "{sv}", "org.freedesktop.Secret.Collection.Label",
                              g_variant_new_string("lockable"));
        GVariant* made = call(kService, kControl, "CreateWithMasterPassword",
                              g_variant_new("(a{sv}@(oayays))", &properties, master()), "(o)");
        if (made == nullptr) return false;
        const char* path = nullptr;
        g_variant_get(made, "(&o)", &path);
        collection_ = path;
        g_variant_unref(made);
        return done(call(kService, kSecretService, "SetAlias",
                         g_variant_new("(so)", "default", collection_.c_str()), nullptr));
    }
    bool lock() {
        const char* paths[] = {collection_.c_str()};
        return done(call(kService, kSecretService, "Lock",
                         g_variant_new("(@ao)", g_variant_new_objv(paths, 1)), nullptr));
    }
    bool unlock() {
        return done(call(kService, kControl, "UnlockWithMasterPassword",
                         g_variant_new("(o@(oayays))", collection_.c_str(), master()), nullptr));
    }

    // The attributes of every item of the schema, locked ones included.
    std::vector<std::map<std::string, std::string>> items(const std::string& schema) {
        std::vector<std::map<std::string, std::string>> found;
        for (int which : {kUnlocked, kLocked}) {
            for (const std::string& item : itemPaths(which, {{"xdg:schema", schema}}))
                found.push_back(attributesOf(item.c_str()));
        }
        return found;
    }

  private:
    static constexpr int kUnlocked = 0;
    static constexpr int kLocked = 1;

    // The paths of the unlocked or the locked items that have these attributes (all, for none).
    std::vector<std::string> itemPaths(int which, const std::map<std::string, std::string>& attributes) {
        std::vector<std::string> found;
        GVariantBuilder query;
        g_variant_builder_init(&query, G_VARIANT_TYPE("a{ss}"));
        for (const auto& [key, value] : attributes)
            g_variant_builder_add(&query, "{ss}", key.c_str(), value.c_str());
        GVariant* paths =
            call(kService, kSecretService, "SearchItems", g_variant_new("(a{ss})", &query), "(aoao)");
        if (paths == nullptr) return found;
        GVariant* list = g_variant_get_child_value(paths, static_cast<gsize>(which));
        for (gsize i = 0; i < g_variant_n_children(list); ++i) {
            GVariant* path = g_variant_get_child_value(list, i);
            found.emplace_back(g_variant_get_string(path, nullptr));
            g_variant_unref(path);
        }
        g_variant_unref(list);
        g_variant_unref(paths);
        return found;
    }

    static constexpr char kService[] = "/org/freedesktop/secrets";
    static constexpr char kSecretService[] = "org.freedesktop.Secret.Service";
    static constexpr char kControl[] = "org.gnome.keyring.InternalUnsupportedGuiltRiddenInterface";

    GVariant* call(const char* path, const char* interface, const char* method, GVariant* arguments,
                   const char* replyType) {
        if (bus_ == nullptr) return nullptr;
        GError* error = nullptr;
        GVariant* reply =
            g_dbus_connection_call_sync(bus_, "org.freedesktop.secrets", path, interface, method, arguments,
                                        replyType != nullptr ? G_VARIANT_TYPE(replyType) : nullptr,
                                        G_DBUS_CALL_FLAGS_NONE, 10000, nullptr, &error);
        if (error != nullptr) {
            ADD_FAILURE() << "keyring control " << method << ": " << error->message;
            g_error_free(error);
        }
        return reply;
    }
    static bool done(GVariant* reply) {
        if (reply == nullptr) return false;
        g_variant_unref(reply);
        return true;
    }

    // The collection's master password as a secret of a plain-text session of this connection.
    GVariant* master() {
        GVariant* opened = call(kService, kSecretService, "OpenSession",
                                g_variant_new("(sv)", "plain", g_variant_new_string("")), "(vo)");
        std::string session = "/";
        if (opened != nullptr) {
            GVariant* output = nullptr;
            const char* path = nullptr;
            g_variant_get(opened, "(v&o)", &output, &path);
            session = path;
            g_variant_unref(output);
            g_variant_unref(opened);
        }
        static constexpr char kMaster[] = "test-master";
        return g_variant_new(
            "(o@ay@ays)", session.c_str(), g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, "", 0, 1),
            g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, kMaster, std::strlen(kMaster), 1), "text/plain");
    }

    std::map<std::string, std::string> attributesOf(const char* item) {
        std::map<std::string, std::string> attributes;
        GVariant* reply = call(item, "org.freedesktop.DBus.Properties", "Get",
                               g_variant_new("(ss)", "org.freedesktop.Secret.Item", "Attributes"), "(v)");
        if (reply == nullptr) return attributes;
        GVariant* value = nullptr;
        g_variant_get(reply, "(v)", &value);
        GVariantIter iter;
        g_variant_iter_init(&iter, value);
        const char* key = nullptr;
        const char* text = nullptr;
        while (g_variant_iter_next(&iter, "{&s&s}", &key, &text)) attributes[key] = text;
        g_variant_unref(value);
        g_variant_unref(reply);
        return attributes;
    }

    GDBusConnection* bus_;
    std::string collection_;
};

}  // namespace testsupport
