#include "Publish.h"

#include <filesystem>
#include <set>

std::vector<std::string> IdsFromFileNames(const std::vector<std::string>& paths) {
    std::vector<std::string> ids;
    std::set<std::string> taken;
    for (const std::string& path : paths) {
        const std::string stem = std::filesystem::path(path).stem().string();
        std::string id;
        for (size_t i = 0; i < stem.size(); ++i) {
            const unsigned char c = static_cast<unsigned char>(stem[i]);
            if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_') {
                id += static_cast<char>(c);
            } else if ((c & 0xC0) != 0x80) {
                id += '_'; // one for each character, not for each byte of it
            }
        }
        if (!IsValidObjectId(id)) {
            id = "p_" + id; // a leading digit, a reserved word, or nothing at all
        }
        std::string unique = id;
        for (int n = 2; taken.count(unique); ++n) {
            unique = id + "_" + std::to_string(n);
        }
        taken.insert(unique);
        ids.push_back(unique);
    }
    return ids;
}
