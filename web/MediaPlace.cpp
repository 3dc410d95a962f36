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

CMediaPlace PlaceOfMedia(const CPublishSetup& setup, const CString& path) {
    if (IsWebAddress(path)) {
        return {CString(), CString(), path};
    }
    CMediaPlace place{FileNameOfPath(path), PublishSubFolder(setup.publishFolders, path), setup.sharedFolder};
    if (!place.subFolder.IsEmpty()) {
        place.address += place.subFolder + u"/";
    }
    place.address += AddressOfFileName(place.fileName);
    return place;
}
