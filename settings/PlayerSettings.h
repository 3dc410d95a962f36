#pragma once
// The settings record of one player and the small value types it is made of. Every member
// starts at its default; the track list starts empty (SetDefaultSettings adds the samples).

#include "CString.h"
#include "Collections.h"
#include "Types.h"

// The sixteen visibility switches, by their index into `visible`.
enum VisiblePart : int {
    kVisibleAmbient,
    kVisiblePlaylist,
    kVisibleHeader,
    kVisibleBrand,
    kVisibleArtwork,
    kVisibleTitle,
    kVisibleArtist,
    kVisibleProgress,
    kVisibleCurrent,
    kVisibleDuration,
    kVisibleShuffle,
    kVisiblePrevious,
    kVisiblePlayPause,
    kVisibleNext,
    kVisibleRepeat,
    kVisibleVolume,
};
constexpr int kVisiblePartCount = 16;

// One entry of the track list: "url|title|artist|cover". Fields split at every "|" with no
// escaping; a missing field reads as empty.
struct CTrackEntry {
    enum Field { kUrl, kTitle, kArtist, kCover };
    CString url;
    CString title;
    CString artist;
    CString cover;

    static CTrackEntry Parse(const CString& entry);
    // The field by index, as Parse would read it, without splitting the others.
    static CString FieldOf(const CString& entry, Field field);
    CString& operator[](Field field);
    CString Join() const;
};

// The six values filed per responsive breakpoint, in their record order.
struct CBreakpointValues {
    int fontSize = 0;
    int padding = 0;
    int trackPaddingX = 0;
    int trackPaddingY = 0;
    int controlSize = 0;
    int coverSize = 0;
};

struct CPlayerSettings {
    CString fontName = u"Poppins";
    CString brandText = u"Lumifrost Player";
    int fontSize = 10;
    CStringArray tracks;
    COLORREF glassColor = 0x191414;
    int glassOpacity = 40;
    COLORREF textMainColor = 0xFFFFFF;
    COLORREF playlistColor = 0xFFFFFF;
    COLORREF textMutedColor = 0xAAA1A1;
    COLORREF trackColor = 0xFFFFFF;
    COLORREF accentPrimaryColor = 0xFFF000;
    COLORREF accentSecondaryColor = 0xFF00BD;
    COLORREF ambientBaseColor = 0x0B0909;
    COLORREF accentTertiaryColor = 0x5500FF;
    int spacing = 30;
    int barThickness = 16;
    int borderWidth = 0;
    int borderRadius = 30;
    int coverSize = 280;
    int controlSize = 40;
    int controlRadius = 35;
    int padding = 30;
    int trackPaddingX = 15;
    int trackPaddingY = 15;
    CString iconPlay = u"play";
    CString iconPause = u"pause";
    CString iconPrevious = u"step-backward";
    CString iconNext = u"step-forward";
    COLORREF shadowColor = 0x000000;
    int shadowOffsetX = 0;
    int shadowOffsetY = 8;
    int shadowBlur = 32;
    int shadowAlpha = 120;
    int displayMode = 1;
    int layout = 0;
    int preset = 0;
    int visible[kVisiblePartCount] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    CString iconFontFamily = u"Font Awesome";

    bool IsVisible(VisiblePart part) const { return visible[part] != 0; }
    CBreakpointValues BreakpointValues() const;
    void SetBreakpointValues(const CBreakpointValues& values);
};
