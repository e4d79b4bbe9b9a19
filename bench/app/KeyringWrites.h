#pragma once
// The writes programs make to the Secret Service of the session bus, as a bus monitor sees them:
// each item created or replaced ("CreateItem", by the item's "user" attribute: the account
// under the program's service, "mobile-session" or "local-video-access"), each secret set on an
// item, and each item deleted, counted by the process that asked. It watches from its own thread
// once made; `ok()` is false where the bus refuses a monitor (or there is no session bus).
#include <dbus/dbus.h>

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace startbench {

class KeyringWrites {
public:
    KeyringWrites() {
        dbus_threads_init_default(); // the program's own keyring jobs use the library on other threads
        DBusError error;
        dbus_error_init(&error);
        m_monitor = dbus_bus_get_private(DBUS_BUS_SESSION, &error);
        m_asking = m_monitor ? dbus_bus_get_private(DBUS_BUS_SESSION, &error) : nullptr;
        dbus_error_free(&error);
        if (!m_monitor || !m_asking)
            return;
        dbus_connection_set_exit_on_disconnect(m_monitor, FALSE);
        dbus_connection_set_exit_on_disconnect(m_asking, FALSE);
        const char* rules[] = {
            "type='method_call',interface='org.freedesktop.Secret.Collection',member='CreateItem'",
            "type='method_call',interface='org.freedesktop.Secret.Item',member='SetSecret'",
            "type='method_call',interface='org.freedesktop.Secret.Item',member='Delete'",
            "type='signal',sender='org.freedesktop.DBus',interface='org.freedesktop.DBus',member='NameOwnerChanged'",
        };
        DBusMessage* become = dbus_message_new_method_call("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                           "org.freedesktop.DBus.Monitoring", "BecomeMonitor");
        DBusMessageIter args;
        DBusMessageIter list;
        dbus_message_iter_init_append(become, &args);
        dbus_message_iter_open_container(&args, DBUS_TYPE_ARRAY, DBUS_TYPE_STRING_AS_STRING, &list);
        for (const char* rule : rules)
            dbus_message_iter_append_basic(&list, DBUS_TYPE_STRING, &rule);
        dbus_message_iter_close_container(&args, &list);
        const dbus_uint32_t flags = 0;
        dbus_message_iter_append_basic(&args, DBUS_TYPE_UINT32, &flags);
        dbus_error_init(&error);
        DBusMessage* reply = dbus_connection_send_with_reply_and_block(m_monitor, become, 5000, &error);
        dbus_message_unref(become);
        const bool monitoring = reply != nullptr;
        if (reply)
            dbus_message_unref(reply);
        dbus_error_free(&error);
        if (!monitoring)
            return;
        m_ok = true;
        m_thread = std::thread([this] { watch(); });
    }
    ~KeyringWrites() {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        for (DBusConnection* connection : {m_monitor, m_asking})
            if (connection) {
                dbus_connection_close(connection);
                dbus_connection_unref(connection);
            }
    }
    KeyringWrites(const KeyringWrites&) = delete;
    KeyringWrites& operator=(const KeyringWrites&) = delete;

    bool ok() const { return m_ok; }

    struct Counts {
        std::map<std::string, int> created; // by account
        int secretsSet = 0;
        int deleted = 0;
        int all() const {
            int sum = secretsSet + deleted;
            for (const auto& [account, count] : created)
                sum += count;
            return sum;
        }
    };

    // What the process `pid` wrote, once it has left the bus (every message it sent is then
    // seen); waits at most `bound` for that.
    Counts of(pid_t pid, std::chrono::milliseconds bound = std::chrono::seconds(3)) {
        const auto until = std::chrono::steady_clock::now() + bound;
        for (;;) {
            {
                const std::lock_guard lock(m_mutex);
                bool connected = false;
                for (const auto& [name, owner] : m_owners)
                    connected = connected || (owner == pid && !m_gone.count(name));
                if (!connected || std::chrono::steady_clock::now() >= until)
                    return m_counts[pid];
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

private:
    void watch() {
        while (!m_stop && dbus_connection_read_write(m_monitor, 50)) {
            while (DBusMessage* message = dbus_connection_pop_message(m_monitor)) {
                seen(message);
                dbus_message_unref(message);
            }
        }
    }

    void seen(DBusMessage* message) {
        const std::string member = dbus_message_get_member(message) ? dbus_message_get_member(message) : "";
        if (dbus_message_get_type(message) == DBUS_MESSAGE_TYPE_SIGNAL) {
            const char* name = nullptr;
            const char* before = nullptr;
            const char* after = nullptr;
            if (member == "NameOwnerChanged" &&
                dbus_message_get_args(message, nullptr, DBUS_TYPE_STRING, &name, DBUS_TYPE_STRING, &before,
                                      DBUS_TYPE_STRING, &after, DBUS_TYPE_INVALID) &&
                name[0] == ':') {
                if (after[0] == '\0') {
                    const std::lock_guard lock(m_mutex);
                    m_gone.insert(name);
                } else if (before[0] == '\0') {
                    ownerOf(name); // a new connection: whose, asked while it is there
                }
            }
            return;
        }
        const char* sender = dbus_message_get_sender(message);
        if (!sender)
            return;
        const pid_t pid = ownerOf(sender);
        const std::lock_guard lock(m_mutex);
        Counts& counts = m_counts[pid];
        if (member == "CreateItem")
            ++counts.created[accountOf(message)];
        else if (member == "SetSecret")
            ++counts.secretsSet;
        else if (member == "Delete")
            ++counts.deleted;
    }

    // The process of a unique name, asked while it is still on the bus.
    pid_t ownerOf(const char* sender) {
        {
            const std::lock_guard lock(m_mutex);
            if (const auto found = m_owners.find(sender); found != m_owners.end())
                return found->second;
        }
        DBusMessage* ask = dbus_message_new_method_call("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                        "org.freedesktop.DBus", "GetConnectionUnixProcessID");
        dbus_message_append_args(ask, DBUS_TYPE_STRING, &sender, DBUS_TYPE_INVALID);
        DBusError error;
        dbus_error_init(&error);
        DBusMessage* reply = dbus_connection_send_with_reply_and_block(m_asking, ask, 2000, &error);
        dbus_message_unref(ask);
        dbus_uint32_t pid = 0;
        if (reply) {
            dbus_message_get_args(reply, nullptr, DBUS_TYPE_UINT32, &pid, DBUS_TYPE_INVALID);
            dbus_message_unref(reply);
        }
        dbus_error_free(&error);
        const std::lock_guard lock(m_mutex);
        m_owners[sender] = pid_t(pid);
        return pid_t(pid);
    }

    // Calls `entry` with the iterator of each key and value of the dictionary at `dictionary`,
    // until it returns true.
    template <class Entry> static void eachEntry(DBusMessageIter* dictionary, Entry entry) {
        if (dbus_message_iter_get_arg_type(dictionary) != DBUS_TYPE_ARRAY)
            return;
        DBusMessageIter entries;
        dbus_message_iter_recurse(dictionary, &entries);
        for (; dbus_message_iter_get_arg_type(&entries) == DBUS_TYPE_DICT_ENTRY; dbus_message_iter_next(&entries)) {
            DBusMessageIter pair;
            dbus_message_iter_recurse(&entries, &pair);
            const char* key = nullptr;
            dbus_message_iter_get_basic(&pair, &key);
            dbus_message_iter_next(&pair);
            if (entry(std::string(key), &pair))
                return;
        }
    }

    // The "user" attribute among the new item's properties (a{sv}, the attributes a{ss}).
    static std::string accountOf(DBusMessage* message) {
        DBusMessageIter args;
        std::string account = "?";
        if (!dbus_message_iter_init(message, &args))
            return account;
        eachEntry(&args, [&](const std::string& property, DBusMessageIter* value) {
            if (property != "org.freedesktop.Secret.Item.Attributes")
                return false;
            DBusMessageIter attributes;
            dbus_message_iter_recurse(value, &attributes);
            eachEntry(&attributes, [&](const std::string& name, DBusMessageIter* text) {
                if (name != "user" || dbus_message_iter_get_arg_type(text) != DBUS_TYPE_STRING)
                    return false;
                const char* user = nullptr;
                dbus_message_iter_get_basic(text, &user);
                account = user;
                return true;
            });
            return true;
        });
        return account;
    }

    DBusConnection* m_monitor = nullptr;
    DBusConnection* m_asking = nullptr;
    bool m_ok = false;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
    std::mutex m_mutex;
    std::map<std::string, pid_t> m_owners; // unique name → process
    std::set<std::string> m_gone;           // unique names that left the bus
    std::map<pid_t, Counts> m_counts;
};

} // namespace startbench
