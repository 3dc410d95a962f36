// Body markup of one player: root element, ambient layer, playlist, main panel.

#include "web/Escape.h"
#include "web/Formatters.h"
#include "web/TrackButtons.h"
#include "web/WebOutput.h"

namespace {
// The values are indexes into the settings' visible array, so the order here is tied to the order
// of the stored flags. Inserting or moving a name would make the parts after it obey the wrong
// flag.
enum Flag {
    kAmbient,
    kPlaylist,
    kHeader,
    kBrand,
    kArtwork,
    kTitle,
    kArtist,
    kProgress,
    kCurrent,
    kDuration,
    kShuffle,
    kPrevious,
    kPlayPause,
    kNext,
    kRepeat,
    kVolume,
};

constexpr const char16_t* kEol = u"\r\n";

// Room for the markup around the track buttons with every part shown.
constexpr size_t kFixedMarkupLength = 4096;
} // namespace

// Builds the page from top to bottom in one string. Each optional part opens and closes its own
// elements inside its own condition, so the tags balance for every combination of flags. The root,
// main and core elements are written whatever the flags say. "$ID$" goes into the text literally.
CString PlayerMarkup(const CPlayerSettings& s, const CPublishSetup& setup) {
    auto on = [&s](Flag flag) { return s.visible[flag] != 0; };
    CString html;
    // Reserves for the longest outcome: six characters per brand character is more than the
    // longest text entity, "&amp;", needs. The track buttons are counted once because just one of
    // the two places below writes them.
    html.Str().reserve(kFixedMarkupLength + 6 * static_cast<size_t>(s.brandText.GetLength()) +
                       TrackButtonsLength(s, setup));
    // Ends a finished line of markup. Lines put together from several pieces use html += for all
    // but the last piece.
    auto line = [&html](const char16_t* text) {
        html += text;
        html += kEol;
    };

    // The class attribute is left open so that the compact layout can add its class; the line
    // after the condition closes it.
    html += u"<div id=\"$ID$\" class=\"lumifrost-player";
    if (s.layout == 1) {
        html += u" glass-compact";
    }
    line(u"\">");

    if (on(kAmbient)) {
        line(u"   <div class=\"glass-ambient\"><div class=\"glass-glow glass-blob-1\"></div><div "
             u"class=\"glass-glow glass-blob-2\"></div><div class=\"glass-glow glass-blob-3\"></div></div>");
    }
    if (on(kPlaylist)) {
        line(u"   <aside class=\"glass-playlist\">");
        line(u"      <div class=\"glass-sidebar-header\"><div class=\"glass-sidebar-title\"><span "
             u"class=\"material-symbols-rounded\">queue_music</span><span>Library</span></div><button "
             u"type=\"button\" class=\"glass-icon-button glass-close-playlist "
             u"material-symbols-rounded\">close</button></div>");
        line(u"      <div class=\"glass-playlist-items\">");
        // The buttons are appended straight to the same string, so this call has to stay between
        // the opening and closing tags of the items element.
        AppendTrackButtons(s, setup, html.Str());
        line(u"      </div>");
        line(u"   </aside>");
    }

    line(u"   <main class=\"glass-main\">");
    // The playlist toggle normally sits in the header. With the header hidden it becomes a
    // floating button in the main panel, and with the playlist hidden neither is written, as there
    // is nothing to open.
    if (!on(kHeader) && on(kPlaylist)) {
        line(
            u"      <button type=\"button\" class=\"glass-icon-button glass-toggle-playlist "
            u"glass-floating-toggle material-symbols-rounded\" aria-label=\"Toggle playlist\">menu</button>");
    }
    if (on(kHeader)) {
        line(u"      <header class=\"glass-top-nav\">");
        if (on(kPlaylist)) {
            line(u"         <button type=\"button\" class=\"glass-icon-button glass-toggle-playlist "
                 u"material-symbols-rounded\">menu</button>");
        } else {
            // An empty element takes the toggle's place, so the header starts with one child
            // before the brand in either case, matching the empty element after it.
            line(u"         <span></span>");
        }
        if (on(kBrand)) {
            html += u"         <div class=\"glass-brand\"><span "
                    u"class=\"material-symbols-rounded\">graphic_eq</span><span>";
            // The brand is free text from the settings and the one value this function escapes
            // itself: "Rock & Roll" is written as "Rock &amp; Roll".
            html += EscapeHtmlText(s.brandText);
            line(u"</span></div>");
        }
        line(u"         <span></span>");
        line(u"      </header>");
    }

    line(u"      <div class=\"glass-player-core\">");
    if (on(kArtwork)) {
        line(u"         <div class=\"glass-artwork\"><div class=\"glass-ring\"></div><div "
             u"class=\"glass-thumbnail\"><img class=\"glass-cover-img\" src=\"\" alt=\"\"></div></div>");
    }
    // The wrapper appears if at least one of its parts does, so hiding both title and artist
    // leaves no empty element behind. The progress and control rows follow the same rule.
    if (on(kTitle) || on(kArtist)) {
        line(u"         <div class=\"glass-info\">");
        if (on(kTitle)) {
            line(u"            <p class=\"glass-title\">Select a Track</p>");
        }
        if (on(kArtist)) {
            line(u"            <div class=\"glass-artist\">Artist Name</div>");
        }
        line(u"         </div>");
    }
    if (on(kProgress) || on(kCurrent) || on(kDuration)) {
        // The row is built without line breaks, so no white space comes between the times and the
        // slider. The order is current time, slider, duration, whichever of them are shown.
        html += u"         <div class=\"glass-progress-row\">";
        if (on(kCurrent)) {
            html += u"<span class=\"glass-time glass-current-time\">0:00</span>";
        }
        if (on(kProgress)) {
            // The slider runs from 0 to 100 in steps of 0.1, so its position is a percentage
            // rather than seconds; the volume slider further down runs from 0 to 1.
            html += u"<div class=\"glass-progress-wrap\"><input type=\"range\" class=\"glass-progress\" "
                    u"min=\"0\" max=\"100\" step=\"0.1\" value=\"0\"></div>";
        }
        if (on(kDuration)) {
            html += u"<span class=\"glass-time glass-duration-time\">0:00</span>";
        }
        line(u"</div>");
    }
    if (on(kShuffle) || on(kPrevious) || on(kPlayPause) || on(kNext) || on(kRepeat)) {
        line(u"         <div class=\"glass-controls\">");
        if (on(kShuffle)) {
            line(u"            <button type=\"button\" class=\"glass-control small glass-shuffle "
                 u"material-symbols-rounded\" aria-label=\"Shuffle\">shuffle</button>");
        }
        if (on(kPrevious)) {
            line(u"            <button type=\"button\" class=\"glass-control medium glass-prev "
                 u"material-symbols-rounded\" aria-label=\"Previous\">skip_previous</button>");
        }
        // This button wraps its icon in a span of its own, unlike the other controls, whose icon
        // name is the button's direct text.
        if (on(kPlayPause)) {
            line(u"            <button type=\"button\" class=\"glass-control glass-play-pause "
                 u"material-symbols-rounded\" aria-label=\"Play\"><span "
                 u"class=\"glass-play-icon\">play_arrow</span></button>");
        }
        if (on(kNext)) {
            line(u"            <button type=\"button\" class=\"glass-control medium glass-next "
                 u"material-symbols-rounded\" aria-label=\"Next\">skip_next</button>");
        }
        if (on(kRepeat)) {
            line(u"            <button type=\"button\" class=\"glass-control small glass-repeat "
                 u"material-symbols-rounded\" aria-label=\"Repeat\">repeat</button>");
        }
        line(u"         </div>");
    }
    if (on(kVolume)) {
        line(u"         <div class=\"glass-volume-row\"><span "
             u"class=\"material-symbols-rounded\">volume_down</span><input type=\"range\" "
             u"class=\"glass-volume\" "
             u"min=\"0\" max=\"1\" step=\"0.01\" value=\"1\"><span "
             u"class=\"material-symbols-rounded\">volume_up</span></div>");
    }
    line(u"      </div>");
    line(u"   </main>");

    // The counterpart of the playlist branch near the top: the track items are written exactly
    // once, either in the visible sidebar or here. Both use the class glass-playlist-items, so one
    // selector finds them in either case.
    if (!on(kPlaylist)) {
        // Hidden, the tracks stay in the page for the player script to find.
        line(u"   <div class=\"glass-playlist-items\" style=\"display:none\">");
        AppendTrackButtons(s, setup, html.Str());
        line(u"   </div>");
    }
    // Closes the root element, so the hidden list above still lies inside the player's own id.
    line(u"</div>");
    return html;
}
