/*
 * Loads libcups at run time with dlopen and fills a CupsLibrary table with pointers to the
 * functions the program uses. The load is attempted once, on the first call to Cups(). That call
 * returns the shared table, or null when the library or any one of the functions is missing. A
 * partial table is never handed out, so callers only need to test Cups() for null, not each
 * member.
 */
#include "platform/printing/cups_library.h"

#include <dlfcn.h>

#include <optional>

namespace kilovue {
namespace {

// The interface CUPS 2 has kept since 1.x: the soname Qt's print support
// plug-in also links against.
constexpr const char* kSoname = "libcups.so.2";

// Converts the untyped dlsym result to the member's own function pointer type. It returns false
// when the symbol is absent, and leaves the member null in that case.
template <typename Function>
bool Resolve(void* library, const char* name, Function& function) {
    function = reinterpret_cast<Function>(::dlsym(library, name));
    return function != nullptr;
}

// RTLD_NOW resolves the library's own symbols at load time, so a broken dependency fails here
// rather than at a later call. RTLD_LOCAL keeps its symbols out of the global namespace.
std::optional<CupsLibrary> Load() {
    // Never unloaded: Qt's plug-in may hold the same library, and its
    // functions stay in use until the program ends.
    void* library = ::dlopen(kSoname, RTLD_NOW | RTLD_LOCAL);
    if (!library) return std::nullopt;
    CupsLibrary cups{};
    // The && chain stops at the first missing function, so later members stay null. Those null
    // members are never seen, because the whole table is then discarded.
    const bool complete = Resolve(library, "httpAssembleURIf", cups.httpAssembleURIf) &&
                          Resolve(library, "ippNewRequest", cups.ippNewRequest) &&
                          Resolve(library, "ippAddString", cups.ippAddString) &&
                          Resolve(library, "ippAddStrings", cups.ippAddStrings) &&
                          Resolve(library, "cupsDoRequest", cups.cupsDoRequest) &&
                          Resolve(library, "ippGetStatusCode", cups.ippGetStatusCode) &&
                          Resolve(library, "ippFindAttribute", cups.ippFindAttribute) &&
                          Resolve(library, "ippGetBoolean", cups.ippGetBoolean) &&
                          Resolve(library, "ippGetResolution", cups.ippGetResolution) &&
                          Resolve(library, "ippDelete", cups.ippDelete) &&
                          Resolve(library, "cupsLastError", cups.cupsLastError) &&
                          Resolve(library, "cupsGetNamedDest", cups.cupsGetNamedDest) &&
                          Resolve(library, "cupsFreeDests", cups.cupsFreeDests) &&
                          Resolve(library, "cupsServer", cups.cupsServer) &&
                          Resolve(library, "cupsSetServer", cups.cupsSetServer) &&
                          Resolve(library, "ippPort", cups.ippPort) &&
                          Resolve(library, "cupsEncryption", cups.cupsEncryption) &&
                          Resolve(library, "httpConnect2", cups.httpConnect2) &&
                          Resolve(library, "httpSetTimeout", cups.httpSetTimeout) &&
                          Resolve(library, "httpClose", cups.httpClose) &&
                          Resolve(library, "httpGetFd", cups.httpGetFd) &&
                          Resolve(library, "cupsCreateJob", cups.cupsCreateJob) &&
                          Resolve(library, "cupsStartDocument", cups.cupsStartDocument) &&
                          Resolve(library, "cupsWriteRequestData", cups.cupsWriteRequestData) &&
                          Resolve(library, "cupsFinishDocument", cups.cupsFinishDocument) &&
                          Resolve(library, "cupsCancelJob2", cups.cupsCancelJob2) &&
                          Resolve(library, "cupsGetPPD3", cups.cupsGetPPD3);
    if (!complete) return std::nullopt;
    return cups;
}

}  // namespace

// The function-local static is initialised once, and that initialisation is thread-safe under
// C++11. A failed load is remembered too: later calls return null without trying dlopen again.
const CupsLibrary* Cups() {
    static const std::optional<CupsLibrary> cups = Load();
    return cups ? &*cups : nullptr;
}

}  // namespace kilovue
