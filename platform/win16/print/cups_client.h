// The layer's conversation with CUPS: finding the destination a printer DC prints to, with its
// paper, and handing it a finished PDF as one job. Every call opens its own connection to the
// scheduler CUPS would use ($CUPS_SERVER, client.conf, the local socket), gives up on connecting
// after kConnectTimeoutMs and on any answer after kAnswerTimeoutSeconds, so that a missing or
// stuck print system costs the user a few seconds at most, never a hung program.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "print/paper.h"
#include "print/print_error.h"

namespace win16::print {

inline constexpr int kConnectTimeoutMs = 3000;
inline constexpr double kAnswerTimeoutSeconds = 5.0;

struct Destination {
    std::string name;      // the queue
    std::string instance;  // lpoptions instance, often empty
    Paper paper;
    bool paper_from_printer = false;  // false: fallback_paper()
};

// wanted: "queue" or "queue/instance"; null or empty for the default destination as CUPS
// resolves it ($LPDEST, $PRINTER, lpoptions, the server's default).
PrintError find_destination(const char* wanted, Destination& out, std::string& message);

// Creates a job named title on the destination and sends pdf as its one document.
PrintError submit_pdf(const Destination& destination, const std::string& title,
                      std::span<const uint8_t> pdf, int& job_id, std::string& message);

}  // namespace win16::print
