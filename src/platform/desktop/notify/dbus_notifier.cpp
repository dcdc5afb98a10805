// The session-bus notifier, on libdbus so that the tool without Qt shows the same as the window.
#include "platform/desktop/bus/session_bus.h"
#include "platform/desktop/notify/desktop_notifier.h"
#include "platform/desktop/notify/notification_worker.h"
#include "platform/desktop/notify/notify_reply.h"
#include "platform/log.h"

#include <dbus/dbus.h>

#include <mutex>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace zantor {
namespace {

// The expiry in milliseconds sent as Notify's last argument for notices that are not resident.
constexpr int kExpireMs = 2500;
// In the notification protocol an expire timeout of 0 means the server never closes the notice by
// itself.
constexpr int kNeverExpires = 0;
// The bound on each blocking wait for Notify's reply; while it lasts, show() holds `mutex_`.
constexpr int kReplyTimeoutMs = 500;
// The icon is 16 × 16 RGB pixels: 768 bytes, 48 to a row.
constexpr int kIconSide = 16;

// hints["image-data"] = (width, height, rowstride, has_alpha, bits, channels, bytes).
void appendIcon(DBusMessageIter& hints, std::uint32_t rgb) {
    // The containers open in the order entry, variant, struct, byte array and close in reverse.
    // libdbus needs each inner container closed before its parent, so the order of the closing
    // calls matters.
    DBusMessageIter entry, variant, image, bytes;
    const char* key = "image-data";
    dbus_message_iter_open_container(&hints, DBUS_TYPE_DICT_ENTRY, nullptr, &entry);
    dbus_message_iter_append_basic(&entry, DBUS_TYPE_STRING, &key);
    dbus_message_iter_open_container(&entry, DBUS_TYPE_VARIANT, "(iiibiiay)", &variant);
    dbus_message_iter_open_container(&variant, DBUS_TYPE_STRUCT, nullptr, &image);
    // The rowstride is 16 × 3 = 48 because each pixel is 3 bytes of 8 bits with no alpha and the
    // rows carry no padding.
    const dbus_int32_t width = kIconSide, height = kIconSide, rowstride = kIconSide * 3;
    const dbus_bool_t alpha = FALSE;
    const dbus_int32_t bits = 8, channels = 3;
    dbus_message_iter_append_basic(&image, DBUS_TYPE_INT32, &width);
    dbus_message_iter_append_basic(&image, DBUS_TYPE_INT32, &height);
    dbus_message_iter_append_basic(&image, DBUS_TYPE_INT32, &rowstride);
    dbus_message_iter_append_basic(&image, DBUS_TYPE_BOOLEAN, &alpha);
    dbus_message_iter_append_basic(&image, DBUS_TYPE_INT32, &bits);
    dbus_message_iter_append_basic(&image, DBUS_TYPE_INT32, &channels);
    // Every pixel gets the same colour: for 0x3366CC each of the 256 pixels is 0x33, 0x66, 0xCC.
    std::vector<unsigned char> pixels(std::size_t(kIconSide * kIconSide * 3));
    for (std::size_t i = 0; i < pixels.size(); i += 3) {
        pixels[i] = (rgb >> 16) & 0xFF;
        pixels[i + 1] = (rgb >> 8) & 0xFF;
        pixels[i + 2] = rgb & 0xFF;
    }
    const unsigned char* data = pixels.data();
    dbus_message_iter_open_container(&image, DBUS_TYPE_ARRAY, "y", &bytes);
    // The fixed-array call takes the address of the data pointer, and `pixels` must still be alive
    // when it runs.
    dbus_message_iter_append_fixed_array(&bytes, DBUS_TYPE_BYTE, &data, int(pixels.size()));
    dbus_message_iter_close_container(&image, &bytes);
    dbus_message_iter_close_container(&variant, &image);
    dbus_message_iter_close_container(&entry, &variant);
    dbus_message_iter_close_container(&hints, &entry);
}

// hints[key] = true, for "transient" and "resident".
void appendFlag(DBusMessageIter& hints, const char* key) {
    DBusMessageIter entry, variant;
    const dbus_bool_t yes = TRUE;
    dbus_message_iter_open_container(&hints, DBUS_TYPE_DICT_ENTRY, nullptr, &entry);
    // append_basic for a string takes the address of the char pointer, hence &key.
    dbus_message_iter_append_basic(&entry, DBUS_TYPE_STRING, &key);
    dbus_message_iter_open_container(&entry, DBUS_TYPE_VARIANT, "b", &variant);
    dbus_message_iter_append_basic(&variant, DBUS_TYPE_BOOLEAN, &yes);
    dbus_message_iter_close_container(&entry, &variant);
    dbus_message_iter_close_container(&hints, &entry);
}

constexpr char kInterface[] = "org.freedesktop.Notifications";
constexpr char kPath[] = "/org/freedesktop/Notifications";
// The action a server runs when the notice itself is clicked.
constexpr char kDefaultAction[] = "default";
// Clicks and the activation token that comes before each; a server may also send them to us
// alone, which needs no match.
constexpr char kClickMatch[] = "type='signal',interface='org.freedesktop.Notifications',"
                               "path='/org/freedesktop/Notifications'";

// Talks to the notification server over a connection that opens at the first show(), guarded by
// `mutex_`. `replaces_` keeps the id of the last notice shown, so each Notify replaces it and only
// clicks carrying that id count. `token_` holds the activation token that waits for its click.
class DbusNotifier final : public DesktopNotifier {
public:
    DbusNotifier(std::string appName, NoticeClick click)
        : appName_(std::move(appName)), click_(std::move(click)) {}

    // The lock is held for the whole call, through the blocking wait for the reply, so eventFd()
    // and takeEvents() wait on it meanwhile.
    void show(const Notification& n) override {
        std::lock_guard lock(mutex_);
        if (!connect()) {
            if (n.unshown)
                n.unshown("no session bus");
            return;
        }
        BusMessage call(dbus_message_new_method_call(kInterface, kPath, kInterface, "Notify"));
        // A call that cannot be allocated returns without calling `unshown`.
        if (!call)
            return;
        DBusMessageIter args, actions, hints;
        dbus_message_iter_init_append(call.get(), &args);
        // The arguments follow Notify's signature in order: app name, replaced id, icon, summary,
        // body, actions, hints, expire timeout.
        const char* app = appName_.c_str();
        // There is no named icon; a colour goes as the image-data hint instead.
        const char* icon = "";
        const char* summary = n.summary.c_str();
        const char* body = n.body.c_str();
        const dbus_int32_t expire = n.resident ? kNeverExpires : kExpireMs;
        dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &app);
        // It is 0 until a server has given an id, which asks for a new notice rather than a
        // replacement.
        dbus_message_iter_append_basic(&args, DBUS_TYPE_UINT32, &replaces_);
        dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &icon);
        dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &summary);
        dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &body);
        dbus_message_iter_open_container(&args, DBUS_TYPE_ARRAY, "s", &actions);
        // The actions array is flat key, label pairs. It is left empty when no click handler is
        // set, so the server offers nothing to click.
        if (click_.clicked) {
            const char* key = kDefaultAction;
            const char* label = click_.label.c_str();
            dbus_message_iter_append_basic(&actions, DBUS_TYPE_STRING, &key);
            dbus_message_iter_append_basic(&actions, DBUS_TYPE_STRING, &label);
        }
        dbus_message_iter_close_container(&args, &actions);
        dbus_message_iter_open_container(&args, DBUS_TYPE_ARRAY, "{sv}", &hints);
        // Each notice carries exactly one of the two flags.
        appendFlag(hints, n.resident ? "resident" : "transient");
        if (n.iconColour)
            appendIcon(hints, *n.iconColour);
        dbus_message_iter_close_container(&args, &hints);
        dbus_message_iter_append_basic(&args, DBUS_TYPE_INT32, &expire);

        BusError error;
        BusMessage reply(dbus_connection_send_with_reply_and_block(connection_.get(), call.get(),
                                                                   kReplyTimeoutMs, error.get()));
        if (!reply) {
            // No notification server: the usual case on a bare session, not a failure.
            logDebug("notification not shown: %s", error.message());
            if (n.unshown)
                n.unshown(error.message());
            // A connection the bus has dropped is released here, so the next show() opens a new
            // one through connect().
            if (!dbus_connection_get_is_connected(connection_.get()))
                connection_.reset();
            return;
        }
        // A reply of any other shape leaves `replaces_` as it was.
        if (const auto id = notificationIdOf(reply.get()))
            replaces_ = *id; // the next one takes this one's place
    }

    // This is -1 before the first show() opens the connection, and -1 when no click handler is
    // set, so the worker then polls only its own wake descriptor.
    int eventFd() const override {
        std::lock_guard lock(mutex_);
        int fd = -1;
        if (click_.clicked && connection_)
            dbus_connection_get_unix_fd(connection_.get(), &fd);
        return fd;
    }

    // Also takes what arrived while show() waited for its reply.
    void takeEvents() override {
        std::vector<std::string> clicks;
        {
            std::lock_guard lock(mutex_);
            if (!connection_)
                return;
            // A timeout of 0 reads what is already on the socket without blocking. Then every
            // queued message is popped, including those that queued while show() waited; only
            // clicks are kept.
            dbus_connection_read_write(connection_.get(), 0);
            while (BusMessage message{dbus_connection_pop_message(connection_.get())})
                if (std::optional<std::string> token = takeClick(message.get()))
                    clicks.push_back(std::move(*token));
            if (!dbus_connection_get_is_connected(connection_.get()))
                connection_.reset();
        }
        for (const std::string& token : clicks) // outside the lock: the handler may show more
            click_.clicked(token);
    }

private:
    // The activation token of a click on the notice now shown, when `message` is that click.
    std::optional<std::string> takeClick(DBusMessage* message) {
        // Only signals for the current notice count. The id-0 test means nothing matches before a
        // server has returned an id. For example, after notice 7 a token for 7 is stored, and then
        // ActionInvoked(7, "default") returns it; signals for 6 are ignored.
        std::optional<NoticeSignal> signal = noticeSignalOf(message);
        if (!signal || signal->id == 0 || signal->id != replaces_)
            return std::nullopt;
        if (signal->kind == NoticeSignal::Kind::ActivationToken) {
            token_ = std::move(signal->text);
            return std::nullopt;
        }
        // Other action keys are ignored, and the stored token is kept for the next default click.
        if (signal->text != kDefaultAction)
            return std::nullopt;
        // This returns the stored token and empties it, so a click with no token before it passes
        // an empty string.
        return std::exchange(token_, {});
    }

    // This is always called with `mutex_` held. The match rule is added only when a click handler
    // is set, so without one no signals are asked for.
    bool connect() {
        if (connection_)
            return true;
        std::string why;
        connection_ = openSessionBus(why);
        if (!connection_) {
            logDebug("notifications: %s", why.c_str());
            return false;
        }
        if (click_.clicked)
            dbus_bus_add_match(connection_.get(), kClickMatch, nullptr); // no error: no wait
        return true;
    }

    // This is mutable so that the const eventFd() can lock it.
    mutable std::mutex mutex_;
    std::string appName_;
    NoticeClick click_;
    BusConnection connection_;
    dbus_uint32_t replaces_ = 0;
    std::string token_; // of the click that comes next
};

} // namespace

// Here each show() runs on the caller's thread and blocks on the bus.
std::unique_ptr<DesktopNotifier> makeBlockingSessionNotifier(std::string appName,
                                                             NoticeClick click) {
    return std::make_unique<DbusNotifier>(std::move(appName), std::move(click));
}

// The same notifier wrapped in a NotificationWorker, which runs its show() calls and takes its
// click events on the worker's own thread.
std::unique_ptr<DesktopNotifier> makeSessionNotifier(std::string appName, NoticeClick click) {
    return std::make_unique<NotificationWorker>(
        makeBlockingSessionNotifier(std::move(appName), std::move(click)));
}

} // namespace zantor
