// lumifrost icons svg NAME [--family FONT] [--svg]: one icon's outline as SVG path data, or as
// a whole SVG document that a browser or an image viewer opens.

#include "Arguments.h"
#include "Command.h"
#include "HostError.h"
#include "IconsCommand.h"
#include "Output.h"

namespace {

// The module writes coordinates for a 1024 x 1024 view box with y growing downward; the
// outline's figures are meant to be filled with the non-zero rule.
std::string SvgDocument(const std::string& pathData) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1024\" height=\"1024\" viewBox=\"0 0 1024 "
           "1024\">\n"
           "<path fill-rule=\"nonzero\" d=\"" +
           pathData + "\"/>\n</svg>\n";
}

int RunSvg(const CIconsContext& c) {
    if (c.arguments->Has("--family")) {
        c.object.iconFontFamily = CString::FromUtf8(c.arguments->Value("--family"));
    }
    const CString data = c.module.GetIconSVG(c.object, CString::FromUtf8(c.args[0]));
    if (data.IsEmpty()) {
        throw CHostError("no outline for \"" + c.args[0] + "\" in " + c.object.iconFontFamily.ToUtf8() +
                         " (unknown name, missing font file, or a glyph without outline)");
    }
    // Path data may end with the separator of a closing "Z "; it is kept as the module wrote it.
    WriteOut(c.arguments->Has("--svg") ? SvgDocument(data.ToUtf8()) : data.ToUtf8() + "\n");
    return kExitOk;
}

const CIconsSubcommandRegistration svg({"svg",
                                        "svg NAME [--family FONT] [--svg]",
                                        "the icon's outline as SVG path data for a 1024 x 1024 view box;\n"
                                        "      --family names the icon font (default \"Font Awesome\"),\n"
                                        "      --svg writes a whole SVG document",
                                        1,
                                        1,
                                        RunSvg,
                                        {{"--family", true}, {"--svg", false}}});

} // namespace
