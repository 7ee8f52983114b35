// libcups, loaded the first time something is printed rather than when the program starts: the
// library brings some thirty others with it (TLS, Kerberos, Avahi, D-Bus), whose loading would cost
// every start of every program of ours a few milliseconds for a service most runs never use.
#pragma once

#include <cups/cups.h>

#include <string>

namespace win16::print {

#define WIN16_CUPS_FUNCTIONS(X)                                                                         \
    X(cupsCancelDestJob) X(cupsCopyDestInfo) X(cupsCreateDestJob) X(cupsEncryption)                     \
    X(cupsFindDestDefault) X(cupsFinishDestDocument) X(cupsFreeDestInfo) X(cupsFreeDests)               \
    X(cupsGetDestMediaByName) X(cupsGetDestMediaDefault) X(cupsGetNamedDest) X(cupsLastError)           \
    X(cupsLastErrorString) X(cupsServer) X(cupsSetServer) X(cupsStartDestDocument)                      \
    X(cupsWriteRequestData) X(httpClose) X(httpConnect2) X(httpError) X(httpSetTimeout) X(ippGetString) \
    X(ippPort)

// The functions of libcups that printing uses, with the types its header declares.
struct CupsLibrary {
#define WIN16_CUPS_MEMBER(name) decltype(&::name) name = nullptr;
    WIN16_CUPS_FUNCTIONS(WIN16_CUPS_MEMBER)
#undef WIN16_CUPS_MEMBER
};

// The library, loaded on the first call and kept for the rest of the run; null with a message
// for the user when it is missing or lacks one of the functions.
const CupsLibrary* cups_library(std::string& message);

}  // namespace win16::print
