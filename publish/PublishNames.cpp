/*
 * Chooses the name a local media file gets in the published site, steering clear of the names the
 * player's own files use. PublishedFileName asks the caller's folder rule where the file goes,
 * SubFolderPath brings that folder to one spelling, and IsReserved compares folder and name
 * together.
 */
#include "publish/PublishNames.h"

#include "publish/PublishPaths.h"

namespace {
// What the host's local-fonts option writes into the page's "fonts" folder.
constexpr const char16_t* kFontFiles[] = {
    u"lumifrost-fonts.css",          u"material-symbols-rounded-player.woff2", u"ofl-poppins.txt",
    u"license-material-symbols.txt", u"notice-material-symbols.txt",
};

bool IsFontFile(const CString& lower) {
    for (const char16_t* name : kFontFiles) {
        if (lower == CString(name)) {
            return true;
        }
    }
    // poppins-latin-400-normal.woff2 and its kind, every weight and subset.
    return lower.Left(8) == CString(u"poppins-") && lower.Right(6) == CString(u".woff2");
}

bool IsReserved(const CSubFolderOf& subFolderOf, const std::string& sub, const CString& name) {
    CString lower = name;
    lower.MakeLower();
    if (sub.empty() && (lower == CString(u"index.html") || lower == CString(u"fonts"))) {
        return true;
    }
    // The stylesheet goes wherever the rule sends .css files, so the name is taken only there;
    // elsewhere it stays free.
    if (lower == CString(u"lumifrost-player.css") && sub == SubFolderPath(subFolderOf(u"x.css"))) {
        return true;
    }
    if (lower == CString(u"lumifrost-player.min.js") && sub == SubFolderPath(subFolderOf(u"x.js"))) {
        return true;
    }
    return sub == "fonts" && IsFontFile(lower);
}
} // namespace

std::string SubFolderPath(const CString& sub) {
    std::string out;
    std::string part;
    // The added "/" ends the last part too, so "a\.\b" comes out as "a/b".
    const std::string text = sub.ToUtf8() + "/";
    for (char c : text) {
        if (c == '/' || c == '\\') {
            if (!part.empty() && part != ".") {
                out += (out.empty() ? "" : "/") + part;
            }
            part.clear();
        } else {
            part += c;
        }
    }
    return out;
}

CString PublishedFileName(const CString& path, const CSubFolderOf& subFolderOf) {
    const CString name = FileNameOfPath(path);
    if (!IsPlainFileName(name) || !IsReserved(subFolderOf, SubFolderPath(subFolderOf(path)), name)) {
        return name;
    }
    // Only the last dot counts: "lumifrost-player.min.js" becomes "lumifrost-player.min-1.js", and
    // "fonts", having none, becomes "fonts-1".
    const int dot = name.ReverseFind(u'.');
    return dot > 0 ? name.Left(dot) + u"-1" + name.Mid(dot) : name + u"-1";
}
