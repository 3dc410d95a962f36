#include "PageHead.h"

#include "HostError.h"
#include "PageAssembly.h"
#include "SafeFile.h"

#include <cstdint>

namespace {

constexpr int kTitlesInDescription = 3;
constexpr const char* kIconFile = "favicon.ico";

// An attribute value on one line: line breaks and tabs become spaces.
std::string EscapeAttribute(std::string text) {
    for (char& c : text) {
        if (c == '\r' || c == '\n' || c == '\t') {
            c = ' ';
        }
    }
    return EscapeHtml(text);
}

std::string TrackTitle(const CString& entry) {
    std::string text = entry.ToUtf8();
    size_t first = text.find('|');
    if (first == std::string::npos) {
        return std::string();
    }
    size_t second = text.find('|', first + 1);
    return text.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
}

void PutLittleEndian(std::vector<BYTE>& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<BYTE>(value >> (8 * i)));
    }
}

// The logo as an icon file: one 32-bit image (BMP rows bottom-up, alpha kept, and the 1-bit
// mask after them that old readers look at), which every browser reads without a decoder of
// its own. False when the object has no logo.
bool WriteIcon(const CImageList& logo, const std::string& siteFolder) {
    if (!logo.IsCreated() || logo.GetImageCount() < 1) {
        return false;
    }
    const int width = logo.GetImageWidth();
    const int height = logo.GetImageHeight();
    if (width <= 0 || height <= 0 || width > 256 || height > 256) {
        return false;
    }
    const int maskStride = ((width + 31) / 32) * 4;
    const std::uint32_t imageBytes =
        40 + 4u * width * height + static_cast<std::uint32_t>(maskStride) * height;
    std::vector<BYTE> ico;
    PutLittleEndian(ico, 0, 2);                     // reserved
    PutLittleEndian(ico, 1, 2);                     // an icon
    PutLittleEndian(ico, 1, 2);                     // one image
    ico.push_back(static_cast<BYTE>(width & 0xFF)); // 256 is written as 0
    ico.push_back(static_cast<BYTE>(height & 0xFF));
    ico.push_back(0);           // no palette
    ico.push_back(0);           // reserved
    PutLittleEndian(ico, 1, 2); // planes
    PutLittleEndian(ico, 32, 2);
    PutLittleEndian(ico, imageBytes, 4);
    PutLittleEndian(ico, 6 + 16, 4); // the image follows the directory
    PutLittleEndian(ico, 40, 4);     // BITMAPINFOHEADER
    PutLittleEndian(ico, static_cast<std::uint32_t>(width), 4);
    PutLittleEndian(ico, static_cast<std::uint32_t>(2 * height), 4); // image and mask
    PutLittleEndian(ico, 1, 2);
    PutLittleEndian(ico, 32, 2);
    for (int i = 0; i < 6; ++i) {
        PutLittleEndian(ico, 0, 4); // no compression, sizes and colours unused
    }
    std::vector<BYTE> mask;
    for (int y = height - 1; y >= 0; --y) {
        std::vector<BYTE> row(static_cast<size_t>(maskStride), 0);
        for (int x = 0; x < width; ++x) {
            const std::uint32_t argb = logo.GetPixel(0, x, y);
            PutLittleEndian(ico, argb, 4); // B, G, R, A
            if ((argb >> 24) == 0) {
                row[static_cast<size_t>(x / 8)] |= static_cast<BYTE>(0x80 >> (x % 8));
            }
        }
        mask.insert(mask.end(), row.begin(), row.end());
    }
    ico.insert(ico.end(), mask.begin(), mask.end());
    // Written into the site folder without following a link planted there.
    CSafeFolder site;
    std::string error = site.Open(siteFolder);
    if (error.empty()) {
        error = site.WriteFile(kIconFile, ico.data(), ico.size());
    }
    if (!error.empty()) {
        throw CHostError(error);
    }
    return true;
}

} // namespace

std::string DefaultPageDescription(CKyvaneExtension& object) {
    std::string titles;
    int count = 0;
    for (INT_PTR i = 0; i < object.tracks.GetSize() && count < kTitlesInDescription; ++i) {
        std::string title = TrackTitle(object.tracks[i]);
        if (!title.empty()) {
            titles += (count++ ? ", " : "") + title;
        }
    }
    std::string brand = object.brandText.ToUtf8();
    if (brand.empty()) {
        brand = "Music player";
    }
    return titles.empty() ? brand : brand + ": " + titles;
}

std::string PageHeadLines(CKyvaneExtension& object, const std::string& siteFolder,
                          const std::string& description) {
    const std::string eol = "\r\n";
    // Without a logo the page still names an icon, so that browsers do not ask for /favicon.ico.
    std::string lines = WriteIcon(object.logoImages, siteFolder)
                            ? "<link rel=\"icon\" href=\"" + std::string(kIconFile) + "\">" + eol
                            : "<link rel=\"icon\" href=\"data:,\">" + eol;
    lines += "<meta name=\"description\" content=\"" + EscapeAttribute(description) + "\">" + eol;
    return lines;
}
