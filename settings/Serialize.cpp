// The settings record in the host's project file: a version, then 57 items in a fixed order.
// Every item is read straight into its member, so a record that ends early leaves the
// members before the break loaded and the rest as they were.

#include "Archive.h"
#include "KyvaneExtension.h"

namespace {
constexpr int kRecordVersion = 100;
} // namespace

void CKyvaneExtension::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << kRecordVersion << id;
        ar << fontName;
        ar << fontSize << glassColor << textMainColor << playlistColor << textMutedColor;
        ar << borderWidth << borderRadius << glassOpacity << coverSize << padding;
        ar << controlSize << controlRadius << trackPaddingX << trackPaddingY;
        ar << trackColor << accentPrimaryColor << accentSecondaryColor << ambientBaseColor
           << accentTertiaryColor;
        ar << spacing << barThickness;
        ar << iconFontFamily << iconPlay << iconPause << iconPrevious << iconNext;
        ar << shadowColor << shadowOffsetX << shadowOffsetY << shadowBlur << shadowAlpha;
        tracks.Serialize(ar);
        ar << displayMode << 0 << layout << preset;
        for (int i = 0; i < 4; ++i) {
            ar << visible[i];
        }
        ar << 0;
        for (int i = 4; i < 16; ++i) {
            ar << visible[i];
        }
        ar << brandText;
        breakpointData.Serialize(ar);
        return;
    }

    // Neither the version nor the reserved items change how the rest is read.
    int version = 0;
    int reserved = 0;
    ar >> version >> id;
    ar >> fontName;
    ar >> fontSize >> glassColor >> textMainColor >> playlistColor >> textMutedColor;
    ar >> borderWidth >> borderRadius >> glassOpacity >> coverSize >> padding;
    ar >> controlSize >> controlRadius >> trackPaddingX >> trackPaddingY;
    ar >> trackColor >> accentPrimaryColor >> accentSecondaryColor >> ambientBaseColor >> accentTertiaryColor;
    ar >> spacing >> barThickness;
    ar >> iconFontFamily >> iconPlay >> iconPause >> iconPrevious >> iconNext;
    ar >> shadowColor >> shadowOffsetX >> shadowOffsetY >> shadowBlur >> shadowAlpha;
    tracks.Serialize(ar);
    ar >> displayMode >> reserved >> layout >> preset;
    for (int i = 0; i < 4; ++i) {
        ar >> visible[i];
    }
    ar >> reserved;
    for (int i = 4; i < 16; ++i) {
        ar >> visible[i];
    }
    ar >> brandText;
    breakpointData.Serialize(ar);
}
