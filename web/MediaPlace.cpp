/*
 * Turns a media path into the name, sub-folder and address it gets on the published site.
 * CMediaPlacer parses the folder rules once, in its constructor, and only reads them afterwards. A
 * path with a web scheme passes through unplaced; any other is cut to its file name, matched to a
 * rule by extension, renamed if it would collide with the site's own files, and joined to the
 * shared prefix. Place does this in plain text and WriteAddressAttribute in escaped text, so a
 * change to one needs the same change in the other.
 */
#include "web/MediaPlace.h"

#include "web/Escape.h"
#include "web/TextScan.h"

#include <algorithm>
#include <iterator>

namespace {
// Folds ASCII letters only; every other character, accented letters included, comes back
// unchanged.
constexpr char16_t Lower(char16_t c) {
    return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c;
}

// "http:" or "https:", in any letter case, anywhere in the text: found from its colon.
bool HasWebScheme(std::u16string_view text) {
    const char16_t* const end = text.data() + text.size();
    for (const char16_t* p = FindAnyOf<u':'>(text.data(), end); p != end; p = FindAnyOf<u':'>(p + 1, end)) {
        const size_t colon = static_cast<size_t>(p - text.data());
        const size_t s = colon >= 5 && Lower(text[colon - 1]) == u's' ? 1 : 0;
        for (size_t extra = 0; extra <= s; ++extra) {
            const size_t at = colon - extra;
            if (at >= 4 && Lower(text[at - 4]) == u'h' && Lower(text[at - 3]) == u't' &&
                Lower(text[at - 2]) == u't' && Lower(text[at - 1]) == u'p') {
                return true;
            }
        }
    }
    return false;
}

// The result is a view into path, so it lives no longer than that text. A path ending in a
// separator gives an empty name.
std::u16string_view NameOfPath(std::u16string_view path) {
    const char16_t* const separator = FindLastOf<u'\\', u'/'>(path.data(), path.data() + path.size());
    return separator ? path.substr(static_cast<size_t>(separator + 1 - path.data())) : path;
}

// Only text is folded, so the second argument must already be in lower case or it can never match.
bool EqualsLower(std::u16string_view text, std::u16string_view lower) {
    if (text.size() != lower.size()) {
        return false;
    }
    for (size_t i = 0; i < text.size(); ++i) {
        if (Lower(text[i]) != lower[i]) {
            return false;
        }
    }
    return true;
}

std::u16string LowerCopy(std::u16string_view text) {
    std::u16string out(text);
    for (char16_t& c : out) {
        c = Lower(c);
    }
    return out;
}

// Null means the character needs no code. Each code is exactly three characters long, a length
// both callers rely on.
const char16_t* PercentCode(char16_t c) {
    return c == u'%' ? u"%25" : c == u'#' ? u"%23" : c == u'?' ? u"%3F" : nullptr;
}

// "%", "#" and "?" would otherwise end or escape the path in the browser, which would then
// ask for a file that is not there.
void AppendAddressOfFileName(std::u16string& out, std::u16string_view name) {
    const char16_t* const end = name.data() + name.size();
    const char16_t* from = name.data();
    for (const char16_t* p = FindAnyOf<u'%', u'#', u'?'>(from, end); p != end;
         p = FindAnyOf<u'%', u'#', u'?'>(from, end)) {
        // The run before the special character is copied whole, then its code: "50% #1.mp3"
        // becomes "50%25 %231.mp3".
        out.append(from, static_cast<size_t>(p - from));
        out.append(PercentCode(*p), 3);
        from = p + 1;
    }
    // The rest after the last special character, or the whole name when it has none.
    out.append(from, static_cast<size_t>(end - from));
}

// The same, escaped for a double-quoted attribute as well, in one pass, from out on, which
// has room for six characters per character of the name; the end of what was written.
char16_t* WriteAddressOfFileNameAttribute(char16_t* out, std::u16string_view name) {
    const char16_t* const end = name.data() + name.size();
    const char16_t* from = name.data();
    for (const char16_t* p = FindAnyOf<u'%', u'#', u'?', u'&', u'<', u'>', u'"'>(from, end); p != end;
         p = FindAnyOf<u'%', u'#', u'?', u'&', u'<', u'>', u'"'>(from, end)) {
        out = WriteText(out, std::u16string_view(from, static_cast<size_t>(p - from)));
        // The two sets do not overlap: "%", "#" and "?" get a percent code, which holds nothing
        // that HTML escapes, and the other four get their HTML form. That is why one pass is
        // enough.
        if (const char16_t* code = PercentCode(*p)) {
            out = WriteText(out, std::u16string_view(code, 3));
        } else {
            out = WriteHtmlAttribute(out, std::u16string_view(p, 1));
        }
        from = p + 1;
    }
    return WriteText(out, std::u16string_view(from, static_cast<size_t>(end - from)));
}

// What the host's local-fonts option writes into the page's "fonts" folder.
constexpr std::u16string_view kFontFiles[] = {
    u"lumifrost-fonts.css",          u"material-symbols-rounded-player.woff2", u"ofl-poppins.txt",
    u"license-material-symbols.txt", u"notice-material-symbols.txt",
};

// The 14 is the 8 of "poppins-" plus the 6 of ".woff2", so the two parts cannot overlap and size()
// - 6 cannot wrap below zero.
bool IsFontFile(std::u16string_view name) {
    for (std::u16string_view font : kFontFiles) {
        if (EqualsLower(name, font)) {
            return true;
        }
    }
    // poppins-latin-400-normal.woff2 and its kind, every weight and subset.
    return name.size() >= 14 && EqualsLower(name.substr(0, 8), u"poppins-") &&
           EqualsLower(name.substr(name.size() - 6), u".woff2");
}
} // namespace

bool IsWebAddress(const CString& text) {
    return HasWebScheme(text.Str());
}

CString FileNameOfPath(const CString& path) {
    return CString(NameOfPath(path.Str()));
}

CString PublishSubFolder(const CStringArray& rules, const CString& path) {
    // SubFolderOf returns a view into the temporary placer, which lasts until the end of this
    // expression, so the CString is built while the view is still valid. The shared prefix plays
    // no part here and is left empty.
    return CString(CMediaPlacer(rules, {}).SubFolderOf(path.Str()));
}

std::string SubFolderPath(const CString& sub) {
    std::string out;
    std::string part;
    // The added "/" ends the last part, so the loop needs no extra step after it.
    const std::string text = sub.ToUtf8() + "/";
    for (char c : text) {
        if (c == '/' || c == '\\') {
            // Empty parts and "." are dropped, which makes different spellings of one folder
            // compare equal: "\audio\.\mp3\" and "audio/mp3" both give "audio/mp3".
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
    return CMediaPlacer(setup).Place(path.Str());
}

CMediaPlacer::CMediaPlacer(const CStringArray& publishFolders, std::u16string_view sharedFolder)
    : m_shared(sharedFolder) {
    AppendHtmlAttribute(m_sharedAttribute, m_shared);
    m_rules.reserve(static_cast<size_t>(publishFolders.GetSize()));
    // Walks backwards so that RuleOfName, which stops at its first match, finds the last rule
    // given for an extension. The index is signed, so an empty array starts at -1 and skips the
    // loop.
    for (INT_PTR i = publishFolders.GetSize() - 1; i >= 0; --i) {
        // "extension|sub-folder|...": fields split at every "|", a missing one empty.
        const std::u16string rule = LowerCopy(publishFolders[i].Str());
        const size_t bar = rule.find(u'|');
        Rule parsed;
        // Without a bar, find gives npos and the whole rule becomes the extension, with an empty
        // sub-folder.
        parsed.extension = rule.substr(0, bar);
        if (bar != std::u16string::npos) {
            const size_t next = rule.find(u'|', bar + 1);
            // For "mp3|audio|x" the bars are at 3 and 9, so 9 - 3 - 1 = 5 characters give "audio".
            // Without a second bar the count is npos, which takes everything to the end.
            parsed.subFolder = rule.substr(bar + 1, next == std::u16string::npos ? next : next - bar - 1);
        }
        AppendHtmlAttribute(parsed.subFolderAttribute, parsed.subFolder);
        parsed.subFolderAttribute += u'/';
        // Measured with its "/" and after escaping, since AddressAttributeRoom counts on it as an
        // upper bound for any rule.
        m_longestSubFolderAttribute = std::max(m_longestSubFolderAttribute, parsed.subFolderAttribute.size());
        m_rules.push_back(std::move(parsed));
    }
}

CMediaPlacer::CMediaPlacer(const CPublishSetup& setup)
    : CMediaPlacer(setup.publishFolders, setup.sharedFolder.Str()) {}

// Only what follows the last dot counts: "a.tar.gz" is looked up as "gz". The pointer leads into
// m_rules and is good as long as the placer is.
const CMediaPlacer::Rule* CMediaPlacer::RuleOfName(std::u16string_view name) const {
    const size_t dot = name.rfind(u'.');
    if (dot == std::u16string_view::npos) {
        return nullptr;
    }
    const std::u16string_view extension = name.substr(dot + 1);
    for (const Rule& rule : m_rules) {
        if (EqualsLower(extension, rule.extension)) {
            return &rule;
        }
    }
    return nullptr;
}

std::u16string_view CMediaPlacer::SubFolderOf(std::u16string_view path) const {
    const Rule* rule = RuleOfName(NameOfPath(path));
    return rule ? std::u16string_view(rule->subFolder) : std::u16string_view();
}

// Most names are no name of the page's own files, which the look at the name alone shows.
bool CMediaPlacer::IsReserved(std::u16string_view name, std::u16string_view subFolder) const {
    // Each of those names ends in "l", "s", "t" or "2"; a track's or cover's name seldom does.
    const char16_t last = name.empty() ? u'\0' : Lower(name.back());
    if (last != u'l' && last != u's' && last != u't' && last != u'2') {
        return false;
    }
    const bool page = EqualsLower(name, u"index.html") || EqualsLower(name, u"fonts");
    const bool css = EqualsLower(name, u"lumifrost-player.css");
    const bool js = std::any_of(std::begin(kPlayerScriptFiles), std::end(kPlayerScriptFiles),
                                [&](std::u16string_view file) { return EqualsLower(name, file); });
    const bool font = IsFontFile(name);
    if (!page && !css && !js && !font) {
        return false;
    }
    // A name is reserved only in the folder where the site's own file of that name lies, so
    // "index.html" sent to a sub-folder keeps its name. The made-up names "x.css" and "x.js" serve
    // just to look up the rule for their extension.
    const std::string sub = SubFolderPath(CString(subFolder));
    return (page && sub.empty()) || (css && sub == SubFolderPath(CString(SubFolderOf(u"x.css")))) ||
           (js && sub == SubFolderPath(CString(SubFolderOf(u"x.js")))) || (font && sub == "fonts");
}

CString CMediaPlacer::PublishedFileName(std::u16string_view name, std::u16string_view subFolder) const {
    const bool plain = !name.empty() && name != u"." && name != u"..";
    if (!plain || !IsReserved(name, subFolder)) {
        return CString(name);
    }
    const size_t dot = name.rfind(u'.');
    // Splits at the last dot, so "lumifrost-player.min.js" becomes "lumifrost-player.min-1.js"; a
    // name without a dot, such as "fonts", gets the "-1" at its end.
    std::u16string published(name.substr(0, dot != std::u16string_view::npos && dot > 0 ? dot : name.size()));
    published += u"-1";
    if (dot != std::u16string_view::npos && dot > 0) {
        published += name.substr(dot);
    }
    return CString(std::move(published));
}

CMediaPlace CMediaPlacer::Place(std::u16string_view path) const {
    if (HasWebScheme(path)) {
        return {CString(), CString(), CString(path)};
    }
    const std::u16string_view subFolder = SubFolderOf(path);
    CMediaPlace place{PublishedFileName(NameOfPath(path), subFolder), CString(subFolder), CString(m_shared)};
    // Grows in place from the shared prefix, with no separator added after it. Prefix "media/",
    // rule "mp3|audio" and "C:\Music\Song #1.MP3" give "media/audio/Song %231.MP3"; fileName keeps
    // the plain "#".
    std::u16string& address = place.address.Str();
    if (!place.subFolder.IsEmpty()) {
        address += place.subFolder.Str();
        address += u'/';
    }
    AppendAddressOfFileName(address, place.fileName.Str());
    return place;
}

size_t CMediaPlacer::AddressAttributeRoom(size_t pathLength) const {
    // A reserved name grows by "-1"; every character escapes to at most six.
    return m_sharedAttribute.size() + m_longestSubFolderAttribute + 6 * (pathLength + 2);
}

char16_t* CMediaPlacer::WriteAddressAttribute(char16_t* out, std::u16string_view path, bool mayBeWeb) const {
    if (mayBeWeb && HasWebScheme(path)) {
        return WriteHtmlAttribute(out, path);
    }
    out = WriteText(out, m_sharedAttribute);
    const std::u16string_view name = NameOfPath(path);
    const Rule* rule = RuleOfName(name);
    const std::u16string_view subFolder = rule ? std::u16string_view(rule->subFolder) : std::u16string_view();
    // An empty sub-folder still has "/" as its attribute form, so it must be skipped or the
    // address would gain a stray slash.
    if (rule && !subFolder.empty()) {
        out = WriteText(out, rule->subFolderAttribute);
    }
    if (IsReserved(name, subFolder)) {
        return WriteAddressOfFileNameAttribute(out, PublishedFileName(name, subFolder).Str());
    }
    return WriteAddressOfFileNameAttribute(out, name);
}

void CMediaPlacer::AppendAddressAttribute(std::u16string& out, std::u16string_view path) const {
    const size_t at = out.size();
    // Grows to the worst case first, writes, then cuts back to the end actually reached. The path
    // must not be a view into out, because this resize may move the text.
    out.resize(at + AddressAttributeRoom(path.size()));
    out.resize(static_cast<size_t>(WriteAddressAttribute(out.data() + at, path) - out.data()));
}
