// The desktop portal's Screenshot interface (org.freedesktop.portal.Screenshot, through GDBus):
// asks for a non-interactive screenshot of the whole desktop and waits, bounded, for the answer.
// One private connection to the session bus is kept for the driver's life and made again when
// the bus went away.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>

typedef struct _GDBusConnection GDBusConnection;

namespace win16::driver::x11 {

class PortalScreenshot {
public:
    PortalScreenshot();
    ~PortalScreenshot();
    PortalScreenshot(const PortalScreenshot&) = delete;
    PortalScreenshot& operator=(const PortalScreenshot&) = delete;

    // The URI of the picture the portal wrote; nothing, with the reason in error (in words for
    // the user), when there is no portal, it refused, or it did not answer within timeout.
    std::optional<std::string> take(std::chrono::milliseconds timeout, std::string& error);

private:
    struct ConnectionRelease {
        void operator()(GDBusConnection* connection) const;
    };
    bool connect(std::string& error);

    std::unique_ptr<GDBusConnection, ConnectionRelease> bus_;
    unsigned requests_ = 0;
};

}  // namespace win16::driver::x11
