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
constexpr int kFastPngQuality = 85;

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

// The partials of each timbre: a multiple of the note's frequency and its weight.
struct CPartial {
    double multiple;
    double weight;
};

struct CTimbre {
    CPartial partials[6];
    int count;
};

const CTimbre& TimbreOf(int timbre) {
    static const CTimbre kTimbres[4] = {
        // bell: a few inharmonic partials
        {{{1, 1}, {2.76, 0.35}, {5.4, 0.15}}, 3},
        // soft saw: the first harmonics with falling weights
        {{{1, 0.7}, {2, 0.7 / 2}, {3, 0.7 / 3}, {4, 0.7 / 4}, {5, 0.7 / 5}, {6, 0.7 / 6}}, 6},
        // organ: octave and twelfth drawbars
        {{{1, 1}, {2, 0.5}, {3, 0.3}}, 3},
        // pluck: bright, odd partials
        {{{1, 1}, {3, 0.3}, {5, 0.12}}, 3},
    };
    return kTimbres[timbre >= 0 && timbre < 3 ? timbre : 3];
}

// The sum of a timbre's partials sample by sample. Each partial is a phasor turned by a
// fixed step per sample, which is far cheaper than a sine per partial and sample; every
// few hundred samples the phasors are set again from the sine of the exact phase, so
// rounding cannot build up (the difference stays many orders below one 16-bit step).
class CVoice {
public:
    CVoice(int timbre, double frequency, int sampleRate)
        : m_timbre(TimbreOf(timbre)), m_frequency(frequency), m_sampleRate(sampleRate) {
        for (int k = 0; k < m_timbre.count; ++k) {
            const double step = 2 * kPi * frequency * m_timbre.partials[k].multiple / sampleRate;
            m_stepCos[k] = std::cos(step);
            m_stepSin[k] = std::sin(step);
        }
    }

    // The voice at sample j of the note; j counts up from 0 by one.
    double Next(size_t j) {
        if (j % kAnchorSamples == 0) {
            const double phase = 2 * kPi * m_frequency * (static_cast<double>(j) / m_sampleRate);
            for (int k = 0; k < m_timbre.count; ++k) {
                m_cos[k] = std::cos(m_timbre.partials[k].multiple * phase);
                m_sin[k] = std::sin(m_timbre.partials[k].multiple * phase);
            }
        }
        double v = 0;
        for (int k = 0; k < m_timbre.count; ++k) {
            v += m_timbre.partials[k].weight * m_sin[k];
            const double c = m_cos[k] * m_stepCos[k] - m_sin[k] * m_stepSin[k];
            m_sin[k] = m_sin[k] * m_stepCos[k] + m_cos[k] * m_stepSin[k];
            m_cos[k] = c;
        }
        return v;
    }

private:
    static constexpr size_t kAnchorSamples = 256;
    const CTimbre& m_timbre;
    double m_frequency;
    int m_sampleRate;
    double m_stepCos[6] = {};
    double m_stepSin[6] = {};
    double m_cos[6] = {};
    double m_sin[6] = {};
};

// exp(-t / decay) at t = j / sampleRate, by a constant factor per sample, set again from
// exp itself every few hundred samples as the voices are.
class CDecay {
public:
    CDecay(double decay, int sampleRate)
        : m_decay(decay), m_sampleRate(sampleRate), m_step(std::exp(-1.0 / (decay * sampleRate))) {}

    double Next(size_t j) {
        if (j % kAnchorSamples == 0) {
            m_value = std::exp(-(static_cast<double>(j) / m_sampleRate) / m_decay);
        }
        const double value = m_value;
        m_value *= m_step;
        return value;
    }

private:
    static constexpr size_t kAnchorSamples = 256;
    double m_decay;
    int m_sampleRate;
    double m_step;
    double m_value = 1;
};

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
        CVoice voice(timbre, frequency, sampleRate);
        CDecay fade(decay, sampleRate);
        for (size_t i = first; i < last; ++i) {
            double t = static_cast<double>(i - first) / sampleRate;
            double envelope = std::min(1.0, t / attack) * fade.Next(i - first);
            double release = std::min(1.0, (start + length - static_cast<double>(i) / sampleRate) / 0.05);
            mix[i] += level * envelope * release * voice.Next(i - first);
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
    // Qt reads PNG quality q as zlib level (100 - q) * 9 / 91: 85 is level 1. The covers are
    // made on every demo run; the fastest level writes the same pixels several times sooner.
    return image.save(QString::fromStdString(path), "PNG", kFastPngQuality);
}
