#include "DemoMedia.h"

#include <QColor>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <cstdint>

const std::vector<CDemoTrack> kDemoTracks = {
    {"Glacier Lights", "Aurora Tides", 60, false, {0, 4, 5, 3}, 96, 0, false, {0x1B3B6F, 0x21E6C1, 0xE0F7FF}},
    {"Frost on Glass", "Polar Echo", 57, true, {0, 5, 2, 6}, 108, 1, true, {0x2A0E45, 0xBD00FF, 0xFF6FD8}},
    {"Northern Drift", "Snowline", 62, false, {0, 5, 3, 4}, 84, 2, false, {0x0B3D2E, 0x58D68D, 0xF4F1BB}},
    {"Crystal Lattice", "Ice Harbor", 64, true, {0, 3, 6, 2}, 120, 3, true, {0x3D0C11, 0xFF0055, 0xFFC857}},
    {"Midnight Thaw", "Cold Current", 65, false, {3, 4, 2, 5}, 100, 0, true, {0x0A0A23, 0x00F0FF, 0x7D5FFF}},
};

namespace {

constexpr double kPi = 3.14159265358979323846;

double NoteFrequency(double midi) {
    return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0);
}

// Semitones above the tonic of each scale degree.
int ScaleStep(bool minor, int degree) {
    static const int major[7] = {0, 2, 4, 5, 7, 9, 11};
    static const int natural[7] = {0, 2, 3, 5, 7, 8, 10};
    int octave = degree / 7;
    return (minor ? natural : major)[degree % 7] + 12 * octave;
}

// The chord built on a degree: root, third and fifth of the scale.
void Chord(const CDemoTrack& track, int degree, int notes[3]) {
    for (int i = 0; i < 3; ++i) {
        notes[i] = track.rootNote + ScaleStep(track.minor, degree + 2 * i);
    }
}

double Voice(int timbre, double phase) {
    switch (timbre) {
    case 0: // bell: a few inharmonic partials
        return std::sin(phase) + 0.35 * std::sin(2.76 * phase) + 0.15 * std::sin(5.4 * phase);
    case 1: { // soft saw: the first harmonics with falling weights
        double v = 0;
        for (int k = 1; k <= 6; ++k) {
            v += std::sin(k * phase) / k;
        }
        return 0.7 * v;
    }
    case 2: // organ: octave and twelfth drawbars
        return std::sin(phase) + 0.5 * std::sin(2 * phase) + 0.3 * std::sin(3 * phase);
    default: // pluck: bright, odd partials
        return std::sin(phase) + 0.3 * std::sin(3 * phase) + 0.12 * std::sin(5 * phase);
    }
}

void PutU16(std::vector<unsigned char>& out, unsigned value) {
    out.push_back(static_cast<unsigned char>(value & 0xFF));
    out.push_back(static_cast<unsigned char>((value >> 8) & 0xFF));
}

void PutU32(std::vector<unsigned char>& out, unsigned value) {
    PutU16(out, value & 0xFFFF);
    PutU16(out, value >> 16);
}

} // namespace

std::vector<unsigned char> SynthesizeTrack(const CDemoTrack& track, int sampleRate) {
    const double beat = 60.0 / track.tempo;
    const double bar = 4 * beat;
    const int bars = 4;
    const size_t count = static_cast<size_t>(bars * bar * sampleRate);
    std::vector<double> mix(count, 0.0);
    auto add = [&](double start, double length, double frequency, double level, int timbre, double attack,
                   double decay) {
        size_t first = static_cast<size_t>(start * sampleRate);
        size_t last = std::min(count, static_cast<size_t>((start + length) * sampleRate));
        for (size_t i = first; i < last; ++i) {
            double t = static_cast<double>(i - first) / sampleRate;
            double envelope = std::min(1.0, t / attack) * std::exp(-t / decay);
            double release = std::min(1.0, (start + length - static_cast<double>(i) / sampleRate) / 0.05);
            mix[i] += level * envelope * release * Voice(timbre, 2 * kPi * frequency * t);
        }
    };
    for (int b = 0; b < bars; ++b) {
        int notes[3];
        Chord(track, track.degrees[b % 4], notes);
        const double start = b * bar;
        // Pad: the chord held for the bar, swelling in.
        for (int n : notes) {
            add(start, bar, NoteFrequency(n), 0.06, 2, 0.4, 4.0);
        }
        // Bass: the root two octaves down on beats one and three.
        for (int k = 0; k < 4; k += 2) {
            add(start + k * beat, 1.8 * beat, NoteFrequency(notes[0] - 24), 0.22, 0, 0.01, 0.6);
        }
        // Arpeggio in eighths across the chord, an octave up, the pattern turning each bar.
        static const int pattern[8] = {0, 1, 2, 1, 0, 2, 1, 2};
        for (int k = 0; k < 8; ++k) {
            int tone = notes[pattern[(k + b) % 8]] + 12 + (k == 6 ? 12 : 0);
            add(start + k * beat / 2, beat / 2, NoteFrequency(tone), 0.12, track.timbre, 0.005, 0.25);
        }
        if (track.drums) {
            for (int k = 0; k < 4; ++k) {
                // Kick: a falling sine; hat: a short burst of hashed noise on the off-beat.
                size_t first = static_cast<size_t>((start + k * beat) * sampleRate);
                for (size_t i = first; i < std::min(count, first + static_cast<size_t>(0.25 * sampleRate));
                     ++i) {
                    double t = static_cast<double>(i - first) / sampleRate;
                    double f = 50 + 90 * std::exp(-t * 30);
                    mix[i] += 0.35 * std::exp(-t * 12) * std::sin(2 * kPi * f * t);
                }
                size_t hat = static_cast<size_t>((start + (k + 0.5) * beat) * sampleRate);
                uint32_t seed = 0x9E3779B9u * static_cast<uint32_t>(b * 4 + k + 1);
                for (size_t i = hat; i < std::min(count, hat + static_cast<size_t>(0.05 * sampleRate)); ++i) {
                    seed = seed * 1664525u + 1013904223u;
                    double noise = static_cast<double>(seed >> 8) / (1 << 24) * 2 - 1;
                    double t = static_cast<double>(i - hat) / sampleRate;
                    mix[i] += 0.05 * std::exp(-t * 80) * noise;
                }
            }
        }
    }
    // Fade in and out, then scale to a comfortable peak.
    double peak = 1e-9;
    for (size_t i = 0; i < count; ++i) {
        double t = static_cast<double>(i) / sampleRate;
        double end = static_cast<double>(count - i) / sampleRate;
        mix[i] *= std::min({1.0, t / 0.3, end / 1.5});
        peak = std::max(peak, std::fabs(mix[i]));
    }
    const double scale = 0.8 * 32767 / peak;

    std::vector<unsigned char> wav;
    const unsigned dataBytes = static_cast<unsigned>(count * 2);
    wav.insert(wav.end(), {'R', 'I', 'F', 'F'});
    PutU32(wav, 36 + dataBytes);
    wav.insert(wav.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    PutU32(wav, 16);
    PutU16(wav, 1); // PCM
    PutU16(wav, 1); // mono
    PutU32(wav, static_cast<unsigned>(sampleRate));
    PutU32(wav, static_cast<unsigned>(sampleRate * 2));
    PutU16(wav, 2);
    PutU16(wav, 16);
    wav.insert(wav.end(), {'d', 'a', 't', 'a'});
    PutU32(wav, dataBytes);
    for (double v : mix) {
        int sample = static_cast<int>(std::lround(v * scale));
        PutU16(wav, static_cast<unsigned>(static_cast<uint16_t>(static_cast<int16_t>(sample))));
    }
    return wav;
}

bool WriteCoverPicture(const CDemoTrack& track, int index, const std::string& path, int size) {
    QImage image(size, size, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor deep(QRgb(track.colours[0]));
    const QColor bright(QRgb(track.colours[1]));
    const QColor light(QRgb(track.colours[2]));

    QLinearGradient ground(0, 0, size, size);
    ground.setColorAt(0, deep.darker(160));
    ground.setColorAt(1, deep.lighter(130));
    p.fillRect(image.rect(), ground);

    // Soft glows placed from a small per-track generator, so each cover differs.
    uint32_t seed = 2654435761u * static_cast<uint32_t>(index + 1);
    auto next = [&seed]() {
        seed ^= seed << 13;
        seed ^= seed >> 17;
        seed ^= seed << 5;
        return static_cast<double>(seed % 10000) / 10000.0;
    };
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 6; ++i) {
        QPointF centre(next() * size, next() * size);
        double radius = size * (0.15 + 0.35 * next());
        QColor colour = i % 2 ? bright : light;
        QRadialGradient glow(centre, radius);
        colour.setAlpha(150);
        glow.setColorAt(0, colour);
        colour.setAlpha(0);
        glow.setColorAt(1, colour);
        p.setBrush(glow);
        p.drawEllipse(centre, radius, radius);
    }
    // Rings round the centre, like a record, and one wave across.
    QPointF centre(size / 2.0, size / 2.0);
    p.setBrush(Qt::NoBrush);
    for (int r = 0; r < 5; ++r) {
        QColor ring = light;
        ring.setAlpha(60 + 30 * r);
        p.setPen(QPen(ring, size / 160.0));
        double radius = size * (0.12 + 0.07 * r);
        p.drawEllipse(centre, radius, radius);
    }
    QPainterPath wave;
    for (int x = 0; x <= size; x += 4) {
        double y = size * (0.72 + 0.06 * std::sin(x * (index + 2) * kPi / size));
        if (x == 0) {
            wave.moveTo(x, y);
        } else {
            wave.lineTo(x, y);
        }
    }
    QColor waveColour = bright.lighter(140);
    waveColour.setAlpha(200);
    p.setPen(QPen(waveColour, size / 90.0, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(wave);
    p.setPen(Qt::NoPen);
    p.setBrush(light);
    p.drawEllipse(centre, size * 0.035, size * 0.035);
    p.end();
    return image.save(QString::fromStdString(path), "PNG");
}
