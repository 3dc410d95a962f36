#pragma once
// Where a track's file goes when the site is published, and the address the page uses for
// it: one answer for both the markup and the copy plan. Paths are Windows-style texts from
// the host and the track list; both "\" and "/" separate folders.

#include "CString.h"
#include "Collections.h"

#include <string>
#include <string_view>
#include <vector>

// The host's set-up of one publish: folder rules ("extension|sub-folder"), the site root
// for shared media and the prefix that addresses shared media.
struct CPublishSetup {
    const CStringArray& publishFolders;
    const CString& rootFolder;
    const CString& sharedFolder;
};

// The player's script files, all published beside each other: the script the page links
// first, then those it loads from beside itself when it needs them.
inline constexpr std::u16string_view kPlayerScriptFiles[] = {
    u"lumifrost-player.min.js",          u"lumifrost-player-durations.min.js",
    u"lumifrost-player-waveform.min.js", u"lumifrost-player-session.min.js",
    u"lumifrost-player-states.min.js",   u"lumifrost-player-link.min.js",
};

// True when the text, in any letter case, contains "http:" or "https:".
bool IsWebAddress(const CString& text);
// The text after the last "\" or "/", or the whole text when it has neither.
CString FileNameOfPath(const CString& path);
// The sub-folder the last rule for the path's extension names (rules and extension compared
// in lower case), or empty text.
CString PublishSubFolder(const CStringArray& rules, const CString& path);

struct CMediaPlace {
    // The file's name in its publish folder: its own name, or, when that would take the place
    // of the page, the player's web files, the fonts folder or a font file, a distinct one
    // ("index.html" becomes "index-1.html").
    CString fileName;
    CString subFolder; // below the publish root; empty for the root itself
    CString address;   // what the page writes: the web address itself, or shared prefix + sub/ + name
};
CMediaPlace PlaceOfMedia(const CPublishSetup& setup, const CString& path);
// A folder rule's sub-folder as a file-system text: "/" between the parts, none at the ends.
std::string SubFolderPath(const CString& sub);

// Places and addresses for many paths under one publish set-up: the folder rules are read
// once, and the address can go straight onto the end of the page being written. PlaceOfMedia
// and PublishSubFolder answer through it.
class CMediaPlacer {
public:
    CMediaPlacer(const CStringArray& publishFolders, std::u16string_view sharedFolder);
    explicit CMediaPlacer(const CPublishSetup& setup);

    // What PublishSubFolder answers for the path.
    std::u16string_view SubFolderOf(std::u16string_view path) const;
    CMediaPlace Place(std::u16string_view path) const;
    // Place(path).address, escaped for a double-quoted HTML attribute, onto the end of out.
    void AppendAddressAttribute(std::u16string& out, std::u16string_view path) const;
    // The same written from out on, which has AddressAttributeRoom of the path's length; the
    // end of what was written. A caller that has seen no colon fifth or later in the path
    // knows it for no web address (mayBeWeb false).
    char16_t* WriteAddressAttribute(char16_t* out, std::u16string_view path, bool mayBeWeb = true) const;
    size_t AddressAttributeRoom(size_t pathLength) const;

private:
    bool IsReserved(std::u16string_view name, std::u16string_view subFolder) const;
    CString PublishedFileName(std::u16string_view name, std::u16string_view subFolder) const;

    struct Rule {
        std::u16string extension; // in lower case, as the sub-folder
        std::u16string subFolder;
        std::u16string subFolderAttribute; // escaped for an attribute, with its "/"
    };
    const Rule* RuleOfName(std::u16string_view name) const;
    std::vector<Rule> m_rules; // the last rule first: the last one for an extension counts
    size_t m_longestSubFolderAttribute = 0;
    std::u16string m_shared;
    std::u16string m_sharedAttribute;
};
