#pragma once
// libcups, loaded the first time the print system is asked something.
// Linked into the program it would bring a score of shared objects (TLS,
// Kerberos, DNS service discovery) and more than two megabytes into every
// start, for a program that may never print. Qt's print support loads it
// the same way, when a printer is first used, and both then share the one
// loaded library (and so its per-thread last error).

#include <cups/cups.h>

namespace kilovue {

struct CupsLibrary {
    decltype(&::httpAssembleURIf) httpAssembleURIf;
    decltype(&::ippNewRequest) ippNewRequest;
    decltype(&::ippAddString) ippAddString;
    decltype(&::ippAddStrings) ippAddStrings;
    decltype(&::cupsDoRequest) cupsDoRequest;
    decltype(&::ippGetStatusCode) ippGetStatusCode;
    decltype(&::ippFindAttribute) ippFindAttribute;
    decltype(&::ippGetBoolean) ippGetBoolean;
    decltype(&::ippGetResolution) ippGetResolution;
    decltype(&::ippDelete) ippDelete;
    decltype(&::cupsLastError) cupsLastError;
    decltype(&::cupsGetNamedDest) cupsGetNamedDest;
    decltype(&::cupsFreeDests) cupsFreeDests;
    decltype(&::cupsServer) cupsServer;
    decltype(&::cupsSetServer) cupsSetServer;
    decltype(&::ippPort) ippPort;
    decltype(&::cupsEncryption) cupsEncryption;
    decltype(&::httpConnect2) httpConnect2;
    decltype(&::httpSetTimeout) httpSetTimeout;
    decltype(&::httpClose) httpClose;
    decltype(&::httpGetFd) httpGetFd;
    decltype(&::cupsCreateJob) cupsCreateJob;
    decltype(&::cupsStartDocument) cupsStartDocument;
    decltype(&::cupsWriteRequestData) cupsWriteRequestData;
    decltype(&::cupsFinishDocument) cupsFinishDocument;
    decltype(&::cupsCancelJob2) cupsCancelJob2;
    // The queue's driver file: declared in <cups/ppd.h>, whose interface
    // CUPS marks deprecated as a whole; this function has kept its form.
    http_status_t (*cupsGetPPD3)(http_t* http, const char* name, time_t* modtime, char* buffer,
                                 size_t bufsize);
};

// The library's functions, loaded on the first call; null when libcups
// cannot be loaded or lacks one of them (then the print system cannot be
// asked anything, and Qt cannot print to a queue either).
const CupsLibrary* Cups();

}  // namespace kilovue
