#pragma once
// Pictures for the web in WebP (libwebp): a fraction of a PNG's or JPEG's bytes at the same
// look, and shown by every browser the published player runs in.

#include <string>

class QImage;

// Lossy WebP bytes of the picture at the given quality (0-100); empty when it cannot be encoded.
std::string EncodeWebp(const QImage& picture, int quality = 82);

// Reads the picture at sourcePath, writes it to webpPath as WebP; false when either fails.
bool ConvertToWebp(const std::string& sourcePath, const std::string& webpPath, int quality = 82);
