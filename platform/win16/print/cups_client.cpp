/*
 * Finds a printer through CUPS and sends it a PDF as a job. Both entry points load libcups first,
 * since the helpers call it through lib() without a check, then connect, resolve the destination
 * and work on it; the Destination record carries the result of the first to the second.
 * Connection, destination and printer information sit in owning handles, so an early return
 * releases them. Failures come back as a PrintError with a message for the user, and libcups's
 * last error must be read before another request replaces it.
 */
#include "print/cups_client.h"

#include "print/cups_library.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace win16::print {

namespace {

PrintError load_library(std::string& message) {
    return cups_library(message) ? PrintError::None : PrintError::NoServer;
}

// The library's functions. Each entry point has loaded it (load_library) before any call.
const CupsLibrary& lib() {
    // The message can be dropped: once load_library has succeeded the same table comes back each
    // time. Without that earlier success this would dereference null.
    std::string unused;
    return *cups_library(unused);
}

struct HttpCloser {
    void operator()(http_t* http) const { lib().httpClose(http); }
};
using Connection = std::unique_ptr<http_t, HttpCloser>;

// cupsGetNamedDest allocates a single destination, which libcups frees as an array of one.
struct DestFreer {
    void operator()(cups_dest_t* dest) const { lib().cupsFreeDests(1, dest); }
};
using DestHandle = std::unique_ptr<cups_dest_t, DestFreer>;

struct InfoFreer {
    void operator()(cups_dinfo_t* info) const { lib().cupsFreeDestInfo(info); }
};
using InfoHandle = std::unique_ptr<cups_dinfo_t, InfoFreer>;

// Called by libcups when an answer is late: 0 tells it to stop waiting.
int give_up(http_t*, void*) { return 0; }

PrintError connect_scheduler(Connection& out, std::string& message) {
    lib().cupsSetServer(nullptr);  // read $CUPS_SERVER and client.conf afresh: they may have changed
    const char* server = lib().cupsServer();
    // AF_UNSPEC allows IPv4 as well as IPv6, and the 1 asks for a blocking connection, which the
    // answer timeout below then bounds.
    out.reset(lib().httpConnect2(server, lib().ippPort(), nullptr, AF_UNSPEC, lib().cupsEncryption(), 1, kConnectTimeoutMs, nullptr));
    if (!out) {
        message = std::string("cannot reach the print system at ") + server;
        return PrintError::NoServer;
    }
    lib().httpSetTimeout(out.get(), kAnswerTimeoutSeconds, give_up, nullptr);
    return PrintError::None;
}

// What a failed IPP exchange means to the user: a server that stopped answering, or a no.
PrintError classify(http_t* http, ipp_status_t status) {
    // The connection's own error comes first: after a lost connection the IPP status does not tell
    // what the scheduler decided.
    if (lib().httpError(http) != 0) return PrintError::NoServer;
    if (status == IPP_STATUS_ERROR_INTERNAL || status == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE)
        return PrintError::NoServer;
    if (status == IPP_STATUS_ERROR_NOT_FOUND) return PrintError::NoDestination;
    return PrintError::Refused;
}

PrintError lookup(http_t* http, const std::string& name, const std::string& instance, DestHandle& out,
                  std::string& message) {
    // Null, not an empty string, is how libcups is asked for the default destination or for no
    // instance.
    out.reset(lib().cupsGetNamedDest(http, name.empty() ? nullptr : name.c_str(),
                               instance.empty() ? nullptr : instance.c_str()));
    if (out) return PrintError::None;
    ipp_status_t status = lib().cupsLastError();
    message = name.empty() ? "no default printer" : "no printer named " + name;
    // libcups reports "no default" even when the question never got an answer: the
    // connection's own error tells a silent scheduler from an empty one.
    if (int lost = lib().httpError(http); lost != 0) {
        message = std::string("the print system did not answer: ") + std::strerror(lost);
        return PrintError::NoServer;
    }
    if (status == IPP_STATUS_ERROR_INTERNAL || status == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE) {
        message += std::string(": ") + lib().cupsLastErrorString();
        return PrintError::NoServer;
    }
    return PrintError::NoDestination;
}

// The destination's default paper. The printer's own media-default comes first: libcups's
// cupsGetDestMediaDefault falls back to the client's locale (Letter under C) where the printer
// gives no media-col-default, which a queue made from a PPD does not.
bool default_media(http_t* http, cups_dest_t* dest, cups_dinfo_t* info, cups_size_t& size) {
    if (ipp_attribute_t* media = lib().cupsFindDestDefault(http, dest, info, "media")) {
        // The default is a media name; the lookup by name turns it into dimensions and margins. If
        // either step fails, libcups's own default is tried below.
        const char* name = lib().ippGetString(media, 0, nullptr);
        if (name && lib().cupsGetDestMediaByName(http, dest, info, name, CUPS_MEDIA_FLAGS_DEFAULT, &size)) return true;
    }
    return lib().cupsGetDestMediaDefault(http, dest, info, CUPS_MEDIA_FLAGS_DEFAULT, &size) != 0;
}

void read_paper(http_t* http, cups_dest_t* dest, Destination& out) {
    // The fallback goes in first, so each early return below leaves a complete paper and a flag
    // that matches it.
    out.paper = fallback_paper();
    out.paper_from_printer = false;
    InfoHandle info(lib().cupsCopyDestInfo(http, dest));
    cups_size_t size{};
    if (!info || !default_media(http, dest, info.get(), size)) return;
    // Fields are copied by name because cups_size_t keeps its margins in another order, bottom
    // first.
    Paper paper{size.media, size.width, size.length, size.left, size.right, size.top, size.bottom};
    if (!paper.sensible()) return;
    out.paper = paper;
    out.paper_from_printer = true;
}

}  // namespace

PrintError find_destination(const char* wanted, Destination& out, std::string& message) {
    if (PrintError e = load_library(message); e != PrintError::None) return e;
    std::string name = wanted ? wanted : "", instance;
    // "office/draft" becomes queue "office" and instance "draft". The split is at the first slash,
    // and the instance is copied before resize cuts it off.
    if (size_t slash = name.find('/'); slash != std::string::npos) {
        instance = name.substr(slash + 1);
        name.resize(slash);
    }
    Connection http;
    if (PrintError e = connect_scheduler(http, message); e != PrintError::None) return e;
    DestHandle dest;
    if (PrintError e = lookup(http.get(), name, instance, dest, message); e != PrintError::None) return e;
    // The resolved name is stored, not the wanted one, so a request for the default later prints
    // to the queue whose paper was read here. On failure, out is left untouched.
    out.name = dest->name;
    out.instance = dest->instance ? dest->instance : "";
    read_paper(http.get(), dest.get(), out);
    return PrintError::None;
}

PrintError submit_pdf(const Destination& destination, const std::string& title, std::span<const uint8_t> pdf,
                      int& job_id, std::string& message) {
    // Zeroed before anything can fail, so an error ahead of job creation leaves no stale number
    // with the caller.
    job_id = 0;
    if (PrintError e = load_library(message); e != PrintError::None) return e;
    Connection http;
    if (PrintError e = connect_scheduler(http, message); e != PrintError::None) return e;
    // Looked up afresh, as the handle from find_destination was freed along with its connection.
    DestHandle dest;
    if (PrintError e = lookup(http.get(), destination.name, destination.instance, dest, message);
        e != PrintError::None)
        return e;
    InfoHandle info(lib().cupsCopyDestInfo(http.get(), dest.get()));
    if (!info) {
        message = std::string("the printer does not describe itself: ") + lib().cupsLastErrorString();
        return classify(http.get(), lib().cupsLastError());
    }
    ipp_status_t created = lib().cupsCreateDestJob(http.get(), dest.get(), info.get(), &job_id, title.c_str(), 0, nullptr);
    // The IPP success codes run up to OK_CONFLICTING, so substituted or conflicting attributes
    // still count as success. A job number must have arrived too.
    if (created > IPP_STATUS_OK_CONFLICTING || job_id <= 0) {
        message = std::string("the job was not created: ") + lib().cupsLastErrorString();
        return classify(http.get(), lib().cupsLastError());
    }
    // Used once a job exists, so that a failed document does not leave it in the queue. Message
    // and error class are taken before the cancel, whose own request would replace the last error.
    auto abandon = [&](const char* what) {
        message = std::string(what) + ": " + lib().cupsLastErrorString();
        PrintError e = classify(http.get(), lib().cupsLastError());
        lib().cupsCancelDestJob(http.get(), dest.get(), job_id);
        return e;
    };
    // The closing 1 marks this as the job's last document. CONTINUE means the scheduler is ready
    // for the data.
    if (lib().cupsStartDestDocument(http.get(), dest.get(), info.get(), job_id, title.c_str(), CUPS_FORMAT_PDF, 0, nullptr,
                              1) != HTTP_STATUS_CONTINUE)
        return abandon("the document was not accepted");
    constexpr size_t kChunk = 65536;
    // A PDF of 150000 bytes goes out as 65536, 65536 and 18928 bytes.
    for (size_t sent = 0; sent < pdf.size(); sent += kChunk) {
        size_t length = std::min(kChunk, pdf.size() - sent);
        if (lib().cupsWriteRequestData(http.get(), reinterpret_cast<const char*>(pdf.data() + sent), length) !=
            HTTP_STATUS_CONTINUE) {
            // Finishing reads the scheduler's reply, which ends the open request and sets the last
            // error that abandon reports, before the cancel goes out on the same connection.
            lib().cupsFinishDestDocument(http.get(), dest.get(), info.get());
            return abandon("sending the document failed");
        }
    }
    if (lib().cupsFinishDestDocument(http.get(), dest.get(), info.get()) > IPP_STATUS_OK_CONFLICTING)
        return abandon("the printer refused the document");
    return PrintError::None;
}

}  // namespace win16::print
