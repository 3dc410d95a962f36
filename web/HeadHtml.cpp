// Page-head lines: web fonts, the two published web files and the start-up script.

#include "settings/FontService.h"
#include "web/Escape.h"
#include "web/WebOutput.h"

namespace {
// "sub/" for a web file's publish sub-folder, nothing when it goes beside the page; escaped,
// since the rule is the host's text and ends up inside a double-quoted attribute.
CString FolderPrefix(const CString& sub) {
    return sub.IsEmpty() ? CString() : EscapeHtmlAttribute(sub + u"/");
}
} // namespace

CString PlayerHeadHtml(const CPublishSetup& setup) {
    const CString cssFolder = FolderPrefix(PublishSubFolder(setup.publishFolders, u"x.css"));
    const CString jsFolder = FolderPrefix(PublishSubFolder(setup.publishFolders, u"x.js"));
    const CString stylesheetOrigin(kFontStylesheetOrigin);
    const CString fontFileOrigin(kFontFileOrigin);

    CString head;
    head.Str().reserve(700 + static_cast<size_t>(cssFolder.GetLength() + jsFolder.GetLength()));
    head += u"<link rel=\"preconnect\" href=\"" + stylesheetOrigin + u"\">\r\n";
    head += u"<link rel=\"preconnect\" href=\"" + fontFileOrigin + u"\" crossorigin>\r\n";
    head += u"<link rel=\"stylesheet\" href=\"" + stylesheetOrigin +
            u"/css2?family=Poppins:wght@300;400;500;600;700&display=swap\">\r\n";
    head += u"<link rel=\"stylesheet\" href=\"" + stylesheetOrigin +
            u"/css2?family=Material+Symbols+Rounded:opsz,wght,FILL,GRAD@24,400,1,0\">\r\n";
    head += u"<link rel=\"stylesheet\" href=\"" + cssFolder + u"lumifrost-player.css\">\r\n";
    head +=
        u"<script type=\"text/javascript\" src=\"" + jsFolder + u"lumifrost-player.min.js\"></script>\r\n";
    head += u"<script type=\"text/javascript\">\r\n"
            u"document.addEventListener('DOMContentLoaded', function(event)\r\n"
            u"{\r\n"
            u"   var $ID$ = new LumifrostPlayer('#$ID$');\r\n"
            u"});\r\n"
            u"</script>\r\n";
    return head;
}
