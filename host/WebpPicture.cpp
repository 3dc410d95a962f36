/*
 * Encodes pictures as lossy WebP in memory and, in ConvertToWebp, saves them to a file; an
 * unreadable picture or a failed encoding travels as an empty string and ends as false.
 */
#include "WebpPicture.h"

#include "Project.h"

#include <QImage>
#include <QString>

#include <webp/encode.h>

std::string EncodeWebp(const QImage& picture, int quality) {
    if (picture.isNull()) {
        return std::string();
    }
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
    uint8_t* output = nullptr;
    // The row stride is passed because QImage pads rows to 4 bytes: 5 pixels take 15 bytes but
    // occupy 16.
    const size_t size =
        WebPEncodeRGB(rgb.constBits(), rgb.width(), rgb.height(), static_cast<int>(rgb.bytesPerLine()),
                      static_cast<float>(quality), &output);
    std::string bytes(reinterpret_cast<const char*>(output), size);
    WebPFree(output);
    return bytes;
}

bool ConvertToWebp(const std::string& sourcePath, const std::string& webpPath, int quality) {
    const std::string bytes = EncodeWebp(QImage(QString::fromStdString(sourcePath)), quality);
    if (bytes.empty()) {
        return false;
    }
    try {
        WriteFileAtomically(webpPath, std::vector<BYTE>(bytes.begin(), bytes.end()));
    } catch (...) {
        return false;
    }
    return true;
}
