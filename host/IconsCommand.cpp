// lumifrost icons map|glyph|family|file FONT ... and icons check-map FILE.

#include "IconsCommand.h"

#include "Arguments.h"
#include "Command.h"
#include "Exceptions.h"
#include "HostError.h"
#include "Output.h"
#include "XmlDocument.h"

#include <algorithm>
#include <cstdio>
#include <dlfcn.h>
#include <map>

namespace {

// The table is a local static, built on the first call, so registrations in other source files can
// run during start-up in whatever order the files are initialized. The map sorts by name, which
// also fixes the order of the help list.
std::map<std::string, CIconsSubcommand>& Subcommands() {
    static std::map<std::string, CIconsSubcommand> table;
    return table;
}

// A folder as the object expects it: ending with a separator.
CString FolderArg(const std::string& folder) {
    // An empty folder stays empty, so an option that was not given does not become "/".
    CString wide = CString::FromUtf8(folder);
    if (!wide.IsEmpty() && wide[wide.GetLength() - 1] != u'/' && wide[wide.GetLength() - 1] != u'\\') {
        wide += u'/';
    }
    return wide;
}

CString Arg(const CIconsContext& c, size_t i) {
    // The index is not checked here. RunIcons has compared the number of arguments with minArgs
    // and maxArgs, so a subcommand may read indexes below its minArgs freely; one with optional
    // arguments must look at args.size() first.
    return CString::FromUtf8(c.args[i]);
}

int RunMap(const CIconsContext& c) {
    CStringArray lines;
    c.module.GetIconFontMap(c.object, Arg(c, 0), lines);
    std::string out;
    for (const CString& line : lines) {
        out += line.ToUtf8() + "\n";
    }
    WriteOut(out);
    return kExitOk;
}

int RunGlyph(const CIconsContext& c) {
    const CString glyph = c.module.GetIconFontGlyph(c.object, Arg(c, 0), Arg(c, 1));
    // An empty string is how a missing glyph shows; it becomes an error, so scripts never get a
    // blank line with exit status 0.
    if (glyph.IsEmpty()) {
        throw CHostError(c.args[0] + " has no glyph named \"" + c.args[1] + "\"");
    }
    WriteOut((c.code ? IconsCodeText(glyph) : glyph.ToUtf8()) + "\n");
    return kExitOk;
}

int RunFamily(const CIconsContext& c) {
    WriteOut(c.module.GetFamilyName(c.object, Arg(c, 0)).ToUtf8() + "\n");
    return kExitOk;
}

int RunFile(const CIconsContext& c) {
    const CString font = Arg(c, 0);
    // Font Awesome's file lives in a folder of its own, where the outline code looks for it.
    const CString file = (font == u"Font Awesome" || font == u"FontAwesome")
                             ? c.module.GetFontAwesomeFileName(c.object)
                             : c.module.GetIconFontFileName(c.object, font);
    if (file.IsEmpty()) {
        throw CHostError("no font file for " + c.args[0]);
    }
    WriteOut(file.ToUtf8() + "\n");
    return kExitOk;
}

// Depths up to 32 are shown by indentation alone, at most 64 spaces. An element at depth 33 keeps
// 64 spaces and is marked "(depth 33)".
constexpr size_t kMaxIndentDepth = 32;

// One element a line, indented by depth, without recursion: map files can nest deeply. Past a
// few dozen levels the depth is written out instead, so the output cannot grow quadratically.
std::string TreeText(const CXmlElement& root) {
    std::string out;
    // The stack holds plain pointers into the tree, so the tree must stay alive and unchanged
    // until the loop ends.
    std::vector<std::pair<const CXmlElement*, size_t>> pending{{&root, 0}};
    while (!pending.empty()) {
        auto [element, depth] = pending.back();
        pending.pop_back();
        out.append(std::min(depth, kMaxIndentDepth) * 2, ' ');
        if (depth > kMaxIndentDepth) {
            out += "(depth " + std::to_string(depth) + ") ";
        }
        out += element->name.ToUtf8() + "=" + element->value.ToUtf8() + "\n";
        // Children are pushed last to first, so the first is popped first and the text follows
        // document order: for a root with A and C, where A holds B, the lines are root, A, B, C.
        for (auto it = element->children.rbegin(); it != element->children.rend(); ++it) {
            pending.emplace_back(it->get(), depth + 1);
        }
    }
    return out;
}

// The module's document: made, filled and destroyed by the module's own code.
class CModuleXmlDocument {
public:
    // Looks up the module's functions by name and builds the document in m_storage. When it
    // throws, the destructor does not run, so m_destruct is never called on storage that holds no
    // object.
    CModuleXmlDocument() {
        // The loader has mapped the module already; this only finds the same handle.
        void* handle = dlopen(ModulePath().c_str(), RTLD_NOW | RTLD_NOLOAD);
        if (!handle) {
            throw CHostError(ModulePath() + ": the module is not loaded");
        }
        // These are mangled C++ names: the constructor, the destructor and LoadJsonFile taking a
        // char16_t string. Renaming the class or changing that parameter changes the symbol, and
        // dlsym then returns null, which is caught below.
        m_construct = reinterpret_cast<void (*)(CXmlDocument*)>(dlsym(handle, "_ZN12CXmlDocumentC1Ev"));
        m_destruct = reinterpret_cast<void (*)(CXmlDocument*)>(dlsym(handle, "_ZN12CXmlDocumentD1Ev"));
        m_load = reinterpret_cast<int (*)(CXmlDocument*, LPCWSTR)>(
            dlsym(handle, "_ZN12CXmlDocument12LoadJsonFileEPKDs"));
        // This gives back only the reference that dlopen added. The loader's own reference keeps
        // the module mapped, so the pointers stay usable.
        dlclose(handle);
        if (!m_construct || !m_destruct || !m_load) {
            throw CHostError(ModulePath() + ": the module has no CXmlDocument");
        }
        m_construct(Document());
    }
    ~CModuleXmlDocument() { m_destruct(Document()); }
    // A copy would duplicate the raw bytes of a live object, and both copies would then destroy
    // the same contents.
    CModuleXmlDocument(const CModuleXmlDocument&) = delete;
    CModuleXmlDocument& operator=(const CModuleXmlDocument&) = delete;

    // The pointer is valid from the end of the constructor until the destructor, and the caller
    // must not delete it.
    CXmlDocument* Document() { return reinterpret_cast<CXmlDocument*>(m_storage); }
    int LoadJsonFile(const CString& path) { return m_load(Document(), path); }

private:
    // Raw bytes keep the compiler from calling a constructor or destructor of its own. Size and
    // alignment come from the header this program is built with, so the module must be built with
    // the same class layout.
    alignas(CXmlDocument) unsigned char m_storage[sizeof(CXmlDocument)];
    void (*m_construct)(CXmlDocument*) = nullptr;
    void (*m_destruct)(CXmlDocument*) = nullptr;
    int (*m_load)(CXmlDocument*, LPCWSTR) = nullptr;
};

int RunCheckMap(const CIconsContext& c) {
    CModuleXmlDocument document;
    // The status starts as failed, so the path through the catch block ends with exit status 1
    // without setting it again.
    int status = kExitFailed;
    try {
        const int code = document.LoadJsonFile(Arg(c, 0));
        WriteOut(std::to_string(code) + "\n");
        status = code == 0 ? kExitOk : kExitFailed;
    } catch (const CInvalidArgException&) {
        WriteOut("invalid argument: a member has no value; the tree read so far follows\n");
    }
    const CXmlElement& root = document.Document()->root;
    // The tree is printed for a failing code too. A root with no name, value or children means
    // nothing was read, and no empty "=" line is printed for it.
    if (!root.name.IsEmpty() || !root.value.IsEmpty() || !root.children.empty()) {
        WriteOut(TreeText(root));
    }
    return status;
}

// The array exists for its constructors, which fill the table during start-up; its elements are
// not read afterwards. The two numbers are the least and most arguments after the subcommand's
// name.
const CIconsSubcommandRegistration builtIn[] = {
    CIconsSubcommandRegistration(
        {"map", "map FONT", "the glyph map, one \"name|code\" line per glyph", 1, 1, RunMap}),
    CIconsSubcommandRegistration({"glyph", "glyph FONT NAME [--code]",
                                  "one glyph as its character in UTF-8, or with --code as U+XXXX", 2, 2,
                                  RunGlyph}),
    CIconsSubcommandRegistration({"family", "family FONT", "the font's family name", 1, 1, RunFamily}),
    CIconsSubcommandRegistration({"file", "file FONT",
                                  "the font file (Font Awesome's is in the --fontawesome folder)", 1, 1,
                                  RunFile}),
    CIconsSubcommandRegistration({"check-map", "check-map FILE",
                                  "reads a map file as the module does: the result code on the first line,\n"
                                  "      then the element tree, one name=value a line, indented by depth",
                                  1, 1, RunCheckMap}),
};

// Built from the table at call time, so subcommands registered by other source files are listed as
// well.
std::string SubcommandList() {
    std::string text;
    for (const auto& [name, sub] : Subcommands()) {
        text += "  icons " + sub.synopsis + "\n      " + sub.description + "\n";
    }
    return text;
}

const char* const kHelp =
    "The module's icon-font utilities. FONT is an icon font's name: \"Font Awesome\", \"Material Icons\",\n"
    "\"Glyphicons Halflings\", or a sub-folder of the --library folder holding a font file (*.ttf) and\n"
    "its glyph map (*.json or *.ijmap). Fonts without a map get 94 keyboard characters.\n\n"
    "  icons map FONT                  the glyph map, one \"name|code\" line per glyph\n"
    "  icons glyph FONT NAME [--code]  one glyph as its character in UTF-8, or as U+XXXX\n"
    "  icons family FONT               the font's family name\n"
    "  icons file FONT                 the font file (Font Awesome's is in the --fontawesome folder)\n"
    "  icons svg NAME [--family FONT] [--svg]\n"
    "                                  the icon's outline as SVG path data for a 1024 x 1024 view box\n"
    "                                  (--family: the icon font, default \"Font Awesome\"; --svg: a whole\n"
    "                                  SVG document)\n"
    "  icons check-map FILE            reads a map file as the module does: the result code (0 read;\n"
    "                                  -2 invalid or unreadable; -3 incomplete) on the first line, then\n"
    "                                  the element tree, one name=value a line, indented by depth;\n"
    "                                  exit status 0 only for code 0\n"
    "  icons help                      every subcommand, including those of other files\n\n"
    "Options:\n"
    "  --library DIR      the icon-font library folder (one sub-folder per font)\n"
    "  --fontawesome DIR  the folder of fontawesome-webfont.ttf\n"
    "A folder that does not exist or holds no font is reported on standard error; when no\n"
    "folder given holds one, the command fails.\n";

// Parses the line, picks the subcommand, checks its options and argument count, and only then gets
// the module and creates the object the subcommand works on. Usage errors are thus reported before
// the icon folders are looked at.
int RunIcons(const std::vector<std::string>& list) {
    // The common options, and those of every subcommand; each subcommand takes only its own.
    std::vector<COptionSpec> specs = {{"--library", true}, {"--fontawesome", true}, {"--code", false}};
    // The subcommand is not known until the line is parsed, so the parser has to accept the
    // options of all of them; the loop further down refuses those that belong to others.
    for (const auto& [name, sub] : Subcommands()) {
        specs.insert(specs.end(), sub.options.begin(), sub.options.end());
    }
    CArguments args(list, specs);
    const std::vector<std::string>& positional = args.Positional();
    if (positional.empty()) {
        throw CUsageError("a subcommand is needed:\n" + SubcommandList());
    }
    // Help returns here, before the folder check, and so works without --library or --fontawesome.
    if (positional[0] == "help") {
        WriteOut(SubcommandList());
        return kExitOk;
    }
    const auto found = Subcommands().find(positional[0]);
    if (found == Subcommands().end()) {
        throw CUsageError("unknown subcommand \"" + positional[0] + "\"; these are known:\n" +
                          SubcommandList());
    }
    const CIconsSubcommand& sub = found->second;
    for (const auto& [name, other] : Subcommands()) {
        for (const COptionSpec& option : other.options) {
            // An option may be declared by several subcommands. It is refused only when the chosen
            // one does not declare it, even if another does.
            bool own = std::any_of(sub.options.begin(), sub.options.end(),
                                   [&](const COptionSpec& o) { return o.name == option.name; });
            if (!own && args.Has(option.name)) {
                throw CUsageError("icons " + sub.name + " takes no option " + option.name);
            }
        }
    }
    // The subcommand's name is dropped, so argument 0 is the first one after it: for "icons glyph
    // FONT NAME", that is FONT.
    const std::vector<std::string> rest(positional.begin() + 1, positional.end());
    if (rest.size() < sub.minArgs || rest.size() > sub.maxArgs) {
        throw CUsageError("wrong number of arguments for icons " + sub.synopsis);
    }
    CheckIconFolders(args);
    const CPlayerModule& module = PlayerModule();
    CExtensionPtr object = module.CreateObject();
    object->SetFontLibraryFolder(FolderArg(args.Value("--library")), FolderArg(args.Value("--fontawesome")));
    // The context refers to the module, the object and the parsed arguments without owning them. A
    // subcommand must not keep it, or pointers from it, after returning, because object and args
    // end with this function.
    return sub.run(CIconsContext{rest, args.Has("--code"), module, *object, &args});
}

const CCommandRegistration iconsCommand({"icons",
                                         "icons map|glyph|family|file|svg|check-map|help ... [--library DIR] "
                                         "[--fontawesome DIR]",
                                         kHelp, RunIcons});

} // namespace

CIconsSubcommandRegistration::CIconsSubcommandRegistration(CIconsSubcommand subcommand) {
    // The key is copied from the name before the assignment moves the rest into the table. A
    // second registration under the same name replaces the first.
    Subcommands()[subcommand.name] = std::move(subcommand);
}

std::string IconsCodeText(const CString& glyph) {
    char buffer[16];
    // Only the first UTF-16 unit is shown, padded to four digits: "A" gives U+0041, and an empty
    // glyph gives U+0000. Six characters and the null fit well within the buffer.
    std::snprintf(buffer, sizeof buffer, "U+%04X", glyph.IsEmpty() ? 0u : static_cast<unsigned>(glyph[0]));
    return buffer;
}
