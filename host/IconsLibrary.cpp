/*
 * Checks the icon font folders named on the command line and throws when at least one was given
 * but none holds a font. CheckIconFolders passes both options through CheckFolder, which counts
 * the options present in a shared counter and warns about a bad folder; a predicate per option
 * decides what counts as a font. One usable folder is enough, so a bad second one costs only a
 * warning.
 */
#include "IconsCommand.h"

#include "HostError.h"
#include "Output.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace {

std::string LowerExtension(const fs::path& path) {
    std::string extension = path.extension().string();
    for (char& c : extension) {
        c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return extension;
}

// A sub-folder per font, holding the font file or its glyph map.
bool LibraryHoldsAFont(const fs::path& folder) {
    std::error_code error;
    // With the error_code overloads an unreadable folder ends the loop instead of throwing, and
    // counts as holding no font.
    for (fs::directory_iterator font(folder, error), end; !error && font != end; font.increment(error)) {
        if (!font->is_directory(error)) {
            continue;
        }
        for (fs::directory_iterator file(font->path(), error), last; !error && file != last;
             file.increment(error)) {
            const std::string extension = LowerExtension(file->path());
            if (extension == ".ttf" || extension == ".json" || extension == ".ijmap") {
                return true;
            }
        }
        // One unreadable sub-folder must not stop the search, so its error is dropped before the
        // outer loop moves on.
        error.clear();
    }
    return false;
}

bool FolderHoldsFontAwesome(const fs::path& folder) {
    std::error_code error;
    return fs::is_regular_file(folder / "fontawesome-webfont.ttf", error);
}

// One warning per folder that is not there or holds no font; false when a folder was given and
// none of them holds anything.
bool CheckFolder(const CArguments& args, const char* option, bool (*holds)(const fs::path&), const char* what,
                 int& given) {
    if (!args.Has(option)) {
        return false;
    }
    // Counted before the checks, so that a missing folder still makes CheckIconFolders throw when
    // the other option doesn't help.
    ++given;
    const std::string folder = args.Value(option);
    std::error_code error;
    if (!fs::is_directory(folder, error)) {
        Warn(std::string(option) + " folder " + folder + " does not exist");
        return false;
    }
    if (!holds(folder)) {
        Warn(std::string(option) + " folder " + folder + " holds no " + what);
        return false;
    }
    return true;
}

} // namespace

void CheckIconFolders(const CArguments& args) {
    int given = 0;
    const bool library = CheckFolder(args, "--library", LibraryHoldsAFont,
                                     "font (a sub-folder per font with its *.ttf file or *.json map)", given);
    const bool fontAwesome =
        CheckFolder(args, "--fontawesome", FolderHoldsFontAwesome, "fontawesome-webfont.ttf", given);
    if (given > 0 && !library && !fontAwesome) {
        throw CHostError(given == 1 ? "no icon font found in the folder given"
                                    : "no icon font found in the folders given");
    }
}
