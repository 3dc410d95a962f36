#pragma once
// The demo's own media, made on the spot: short pieces of music as WAV files and cover
// pictures as PNG files, different for every track.

#include <string>
#include <vector>

struct CDemoTrack {
    const char* title;
    const char* artist;
    int rootNote;            // MIDI note of the key's tonic (60 = middle C)
    bool minor;              // minor key: the chord degrees are of the natural minor scale
    int degrees[4];          // scale degrees (0-6) of the four chords, one per bar
    int tempo;               // beats per minute; four beats a bar
    int timbre;              // 0 bell, 1 soft saw, 2 organ, 3 pluck
    bool drums;              // a soft kick and hat under the chords
    unsigned int colours[3]; // cover colours as 0xRRGGBB
};

extern const std::vector<CDemoTrack> kDemoTracks;

// 16-bit mono PCM WAV bytes of the track's four bars.
std::vector<unsigned char> SynthesizeTrack(const CDemoTrack& track, int sampleRate = 22050);

// Writes a square PNG cover picture; false when it could not be written.
bool WriteCoverPicture(const CDemoTrack& track, int index, const std::string& path, int size = 480);
