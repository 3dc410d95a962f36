#include "web/MediaPlace.h"

#include "TextFields.h"

namespace {
// A published file's name as a piece of an address: "%", "#" and "?" would otherwise end
// or escape the path in the browser, which would then ask for a file that is not there.
CString AddressOfFileName(const CString& name) {
    CString piece;
    for (char16_t c : name.Str()) {
        if (c == u'%') {
            piece += u"%25";
        } else if (c == u'#') {
            piece += u"%23";
        } else if (c == u'?') {
            piece += u"%3F";
        } else {
            piece += c;
        }
    }
    return piece;
}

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

// True when a media file of this name in this sub-folder would take the place of a file the
// page itself publishes.
bool IsReserved(const CStringArray& rules, const std::string& sub, const CString& name) {
    CString lower = name;
    lower.MakeLower();
    if (sub.empty() && (lower == CString(u"index.html") || lower == CString(u"fonts"))) {
        return true;
    }
    if (lower == CString(u"lumifrost-player.css") &&
        sub == SubFolderPath(PublishSubFolder(rules, u"x.css"))) {
        return true;
    }
    if (lower == CString(u"lumifrost-player.min.js") &&
        sub == SubFolderPath(PublishSubFolder(rules, u"x.js"))) {
        return true;
    }
    return sub == "fonts" && IsFontFile(lower);
}

CString PublishedFileName(const CStringArray& rules, const CString& name, const CString& subFolder) {
    const bool plain = !name.IsEmpty() && name != CString(u".") && name != CString(u"..");
    if (!plain || !IsReserved(rules, SubFolderPath(subFolder), name)) {
        return name;
    }
    const int dot = name.ReverseFind(u'.');
    return dot > 0 ? name.Left(dot) + u"-1" + name.Mid(dot) : name + u"-1";
}
} // namespace

bool IsWebAddress(const CString& text) {
    CString lower = text;
    lower.MakeLower();
    return lower.Find(u"http:") >= 0 || lower.Find(u"https:") >= 0;
}

CString FileNameOfPath(const CString& path) {
    const std::u16string& s = path.Str();
    size_t pos = s.find_last_of(u"\\/");
    return pos == std::u16string::npos ? path : CString(s.substr(pos + 1));
}

CString PublishSubFolder(const CStringArray& rules, const CString& path) {
    const CString fileName = FileNameOfPath(path);
    const int dot = fileName.ReverseFind(u'.');
    if (dot < 0) {
        return CString();
    }
    CString extension = fileName.Mid(dot);
    extension.MakeLower();
    extension.Remove(u'.');

    CString result;
    for (const CString& stored : rules) {
        CString rule = stored;
        rule.MakeLower();
        if (ExtractField(rule, 0, u'|') == extension) {
            result = ExtractField(rule, 1, u'|');
        }
    }
    return result;
}

std::string SubFolderPath(const CString& sub) {
    std::string out;
    std::string part;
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

CMediaPlace PlaceOfMedia(const CPublishSetup& setup, const CString& path) {
    if (IsWebAddress(path)) {
        return {CString(), CString(), path};
    }
    const CString subFolder = PublishSubFolder(setup.publishFolders, path);
    CMediaPlace place{PublishedFileName(setup.publishFolders, FileNameOfPath(path), subFolder), subFolder,
                      setup.sharedFolder};
    if (!place.subFolder.IsEmpty()) {
        place.address += place.subFolder + u"/";
    }
    place.address += AddressOfFileName(place.fileName);
    return place;
}
