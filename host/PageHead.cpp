#include "PageHead.h"

#include "HostError.h"
#include "Project.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include <filesystem>

namespace {

constexpr int kTitlesInDescription = 3;
constexpr const char* kIconFile = "favicon.png";

std::string EscapeAttribute(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\r':
        case '\n':
        case '\t':
            out += ' ';
            break;
        default:
            out += c;
        }
    }
    return out;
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

// The logo as a PNG with its mask colour transparent; false when the object has no logo.
bool WriteIcon(const CImageList& logo, const std::string& path) {
    if (!logo.IsCreated() || logo.GetImageCount() < 1) {
        return false;
    }
    QImage image(logo.GetImageWidth(), logo.GetImageHeight(), QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            image.setPixel(x, y, logo.GetPixel(0, x, y));
        }
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) {
        throw CHostError(path + ": cannot encode the page's icon");
    }
    WriteFileAtomically(path, std::vector<BYTE>(png.begin(), png.end()));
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
    const std::string icon = (std::filesystem::path(siteFolder) / kIconFile).string();
    // Without a logo the page still names an icon, so that browsers do not ask for /favicon.ico.
    std::string lines = WriteIcon(object.logoImages, icon) ? "<link rel=\"icon\" type=\"image/png\" href=\"" +
                                                                 std::string(kIconFile) + "\">" + eol
                                                           : "<link rel=\"icon\" href=\"data:,\">" + eol;
    lines += "<meta name=\"description\" content=\"" + EscapeAttribute(description) + "\">" + eol;
    return lines;
}
