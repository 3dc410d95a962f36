#include "LocalFonts.h"

#include "HostError.h"

CString UseLocalFonts(const CString& head, const std::string&) {
    throw CHostError("local fonts are not available in this build");
    return head;
}
