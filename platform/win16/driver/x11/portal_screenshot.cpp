/*
 * Asks the desktop portal for a screenshot over D-Bus and blocks the calling thread until there is
 * an outcome. take makes a private main context the thread's default, gets a connection from
 * connect, subscribes to the Response signal and only then makes the call. It runs the context
 * itself until on_response has filled the Answer on its stack, the timer fires or the bus closes.
 * The subscription and the timer point into that stack frame, so both are removed before take
 * returns.
 */
#include "x11/portal_screenshot.h"

#include <gio/gio.h>

namespace win16::driver::x11 {
namespace {

constexpr const char* kPortal = "org.freedesktop.portal.Desktop";
constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";

struct ErrorFree {
    void operator()(GError* e) const { g_error_free(e); }
};
using ErrorPtr = std::unique_ptr<GError, ErrorFree>;

struct VariantUnref {
    void operator()(GVariant* v) const { g_variant_unref(v); }
};
using VariantPtr = std::unique_ptr<GVariant, VariantUnref>;

// What the Request object answered, filled by the signal handler.
struct Answer {
    std::string handle;  // the Request's object path
    bool arrived = false;
    // take reads 0 as success and 1 as cancelled; any other value counts as a refusal.
    guint32 response = 2;
    std::optional<std::string> uri;
};

// Runs on take's own thread, from its g_main_context_iteration calls, so Answer needs no lock.
void on_response(GDBusConnection*, const gchar*, const gchar* path, const gchar*, const gchar*,
                 GVariant* parameters, gpointer data) {
    auto* answer = static_cast<Answer*>(data);
    // The subscription names no object path, so Responses to other requests can come here too. The
    // first one that matches wins.
    if (answer->arrived || answer->handle != path) return;
    // g_variant_get requires a value that fits its format string, so the type is checked before
    // unpacking.
    if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(ua{sv})"))) return;
    guint32 response = 2;
    GVariant* results = nullptr;
    g_variant_get(parameters, "(u@a{sv})", &response, &results);
    // "@a{sv}" hands over a reference of its own, which this releases on leaving.
    VariantPtr owned(results);
    answer->arrived = true;
    answer->response = response;
    const gchar* uri = nullptr;
    // "&s" only borrows the text from results, hence the copy into a std::string.
    if (response == 0 && g_variant_lookup(results, "uri", "&s", &uri) && uri)
        answer->uri = std::string(uri);
}

gboolean on_timeout(gpointer data) {
    *static_cast<bool*>(data) = true;
    return G_SOURCE_REMOVE;
}

// The path the portal gives the Request: made of our unique name and the token, known before the
// call so that the answer cannot arrive before we listen for it.
std::string request_path(GDBusConnection* bus, const std::string& token) {
    // A unique name of ":1.42" and the token "pictavo1" end the path in "/request/1_42/pictavo1".
    std::string sender = g_dbus_connection_get_unique_name(bus);
    if (!sender.empty() && sender[0] == ':') sender.erase(0, 1);
    for (char& c : sender)
        if (c == '.') c = '_';
    return std::string(kPortalPath) + "/request/" + sender + "/" + token;
}

// error must not be null: the last case reads its message.
std::string reason_of_call_error(const GError* error) {
    if (g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_SERVICE_UNKNOWN) ||
        g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_NAME_HAS_NO_OWNER))
        return "no desktop portal runs on the session bus (xdg-desktop-portal and a back end for "
               "the desktop, e.g. xdg-desktop-portal-wlr, -gnome or -kde)";
    if (g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_METHOD) ||
        g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_INTERFACE))
        return "the desktop portal offers no screenshots (no back end for this desktop provides them)";
    return std::string("the desktop portal could not be asked (") + error->message + ")";
}

// A main context of our own is the thread's default while a request runs: the answer is
// dispatched there, and nothing else of the process is run meanwhile.
class OwnContext {
public:
    // GDBus delivers a signal to the context that was the thread's default when the subscription
    // was made, so this object must exist before take subscribes.
    OwnContext() : context_(g_main_context_new()) { g_main_context_push_thread_default(context_); }
    ~OwnContext() {
        g_main_context_pop_thread_default(context_);
        g_main_context_unref(context_);
    }
    OwnContext(const OwnContext&) = delete;
    OwnContext& operator=(const OwnContext&) = delete;
    GMainContext* get() const { return context_; }

private:
    GMainContext* context_;
};

}  // namespace

void PortalScreenshot::ConnectionRelease::operator()(GDBusConnection* connection) const {
    // Failure is ignored; connect also drops connections that are closed already, for which this
    // call can only report an error.
    g_dbus_connection_close_sync(connection, nullptr, nullptr);
    g_object_unref(connection);
}

PortalScreenshot::PortalScreenshot() = default;
PortalScreenshot::~PortalScreenshot() = default;

// Reuses the open connection; error is written only on failure.
bool PortalScreenshot::connect(std::string& error) {
    if (bus_ && !g_dbus_connection_is_closed(bus_.get())) return true;
    bus_.reset();
    GError* raw = nullptr;
    gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, &raw);
    if (address) {
        // A private connection: closing it (or losing the bus) never ends the program, as the
        // shared one of g_bus_get would.
        bus_.reset(g_dbus_connection_new_for_address_sync(
            address,
            static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                              G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, &raw));
        g_free(address);
    }
    // At most one of the two calls above sets raw, since the second runs only if the first
    // succeeded.
    ErrorPtr failure(raw);
    if (!bus_) {
        error = std::string("there is no session bus to reach the desktop portal (") +
                (failure ? failure->message : "no address") + ")";
        return false;
    }
    return true;
}

// timeout bounds the method call and then, counted afresh, the wait for the signal.
std::optional<std::string> PortalScreenshot::take(std::chrono::milliseconds timeout, std::string& error) {
    // Declared first so that it is destroyed last, after everything that uses the context.
    OwnContext context;
    if (!connect(error)) return std::nullopt;
    GDBusConnection* bus = bus_.get();

    Answer answer;
    // A new number for each request keeps a late Response to an earlier one from matching this
    // handle.
    const std::string token = "pictavo" + std::to_string(++requests_);
    answer.handle = request_path(bus, token);
    const guint subscription = g_dbus_connection_signal_subscribe(
        bus, kPortal, "org.freedesktop.portal.Request", "Response", nullptr, nullptr,
        G_DBUS_SIGNAL_FLAGS_NONE, on_response, &answer, nullptr);

    GVariantBuilder options;
    g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
    g_variant_builder_add(&options, "{sv}", "handle_token", g_variant_new_string(token.c_str()));
    g_variant_builder_add(&options, "{sv}", "interactive", g_variant_new_boolean(FALSE));
    GError* raw = nullptr;
    // The call takes over the floating argument tuple, and building that tuple uses up options. A
    // Response that comes in during the call stays queued in our context, so it is compared only
    // after the handle below is final.
    VariantPtr reply(g_dbus_connection_call_sync(
        bus, kPortal, kPortalPath, "org.freedesktop.portal.Screenshot", "Screenshot",
        g_variant_new("(sa{sv})", "", &options), G_VARIANT_TYPE("(o)"), G_DBUS_CALL_FLAGS_NONE,
        static_cast<gint>(timeout.count()), nullptr, &raw));
    ErrorPtr failure(raw);
    if (reply) {
        // Older portals name the Request otherwise; the handle they return is the one to watch.
        const gchar* handle = nullptr;
        g_variant_get(reply.get(), "(&o)", &handle);
        if (handle) answer.handle = handle;
        bool timed_out = false;
        GSource* timer = g_timeout_source_new(static_cast<guint>(timeout.count()));
        g_source_set_callback(timer, on_timeout, &timed_out, nullptr);
        // Attached to our context by hand, because g_timeout_add would use the global default one,
        // which is not run here.
        g_source_attach(timer, context.get());
        // TRUE sleeps until a source is ready; the timer makes sure that one will be.
        while (!answer.arrived && !timed_out && !g_dbus_connection_is_closed(bus))
            g_main_context_iteration(context.get(), TRUE);
        g_source_destroy(timer);
        g_source_unref(timer);
    }
    // Done after a failed call too, since the subscription was made before it.
    g_dbus_connection_signal_unsubscribe(bus, subscription);
    // Signals already queued for this context are dropped with it; none may reach answer later.
    while (g_main_context_iteration(context.get(), FALSE)) {
    }

    if (!reply) {
        error = reason_of_call_error(failure.get());
        return std::nullopt;
    }
    if (!answer.arrived) {
        error = "the desktop portal did not answer within " +
                std::to_string(timeout.count() / 1000) + " seconds";
        return std::nullopt;
    }
    if (answer.response == 1) {
        error = "the screenshot was cancelled at the desktop's request";
        return std::nullopt;
    }
    if (answer.response != 0) {
        error = "the desktop portal refused the screenshot";
        return std::nullopt;
    }
    if (!answer.uri) {
        error = "the desktop portal answered without a picture";
        return std::nullopt;
    }
    return answer.uri;
}

}  // namespace win16::driver::x11
