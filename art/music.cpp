// Three music loops for the sound manager: a calm one for the menus and two for play. Each is
// eight bars of a chord progression played by a pad, a bass, a mallet arpeggio and (in the
// play loops) light drums and a bell tune. Notes that ring past the end and the reverb's tail
// are folded back to the start, so the loop runs on without a seam.
#include "art/names.h"
#include "art/registry.h"
#include "art/synth.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

namespace art {

namespace {

using namespace synth;

float Midi(float note) {
    return 440.0f * std::pow(2.0f, (note - 69.0f) / 12.0f);
}

struct Song {
    float bpm;
    std::vector<std::vector<int>> chords;  // one chord a bar, MIDI notes, lowest first
    bool drums;
    bool bright;
    std::vector<int> tune;  // one note an eighth (0 = rest), over the whole loop; may be empty
    std::uint64_t seed;
};

struct Stereo {
    Buffer l, r;
    explicit Stereo(float seconds) : l(seconds), r(seconds) {}
    // Mono `b` placed at `start` with `pan` (-1 left .. 1 right), equal-power.
    void Add(const Buffer& b, float start, float pan, float gain) {
        float a = (pan + 1.0f) * 0.25f * 3.14159265f;
        l.Mix(b, start, std::cos(a) * gain);
        r.Mix(b, start, std::sin(a) * gain);
    }
};

Buffer PadNote(float hz, float seconds, float detune, std::uint64_t seed) {
    Noise n(seed);
    Osc a(n.Value()), b(n.Value());
    Svf f;
    Buffer out(seconds);
    for (int i = 0; i < out.Size(); ++i) {
        float t = static_cast<float>(i) / kRate;
        float v = a.Triangle(hz * (1.0f + detune)) + b.Saw(hz * (1.0f - detune)) * 0.35f;
        out[i] = f.Low(v, 2400.0f, 0.7f) * Gate(t, 0.35f, seconds - 0.6f, 0.6f);
    }
    return out;
}

Buffer BassNote(float hz, float seconds) {
    Osc a, b;
    Buffer out(seconds);
    for (int i = 0; i < out.Size(); ++i) {
        float t = static_cast<float>(i) / kRate;
        // Overtones an octave and more up let a phone's small speaker carry the line.
        float v = a.Sine(hz) + 0.55f * b.Triangle(hz * 2.0f);
        out[i] =
            v * AttackDecay(t, 0.004f, seconds * 0.6f) * Gate(t, 0.001f, seconds - 0.03f, 0.03f);
    }
    return out;
}

Buffer Kick() {
    Osc o;
    Buffer b(0.3f);
    for (int i = 0; i < b.Size(); ++i) {
        float t = static_cast<float>(i) / kRate;
        b[i] = o.Sine(Glide(t, 130.0f, 45.0f, 0.08f)) * AttackDecay(t, 0.001f, 0.09f);
    }
    return b;
}

Buffer Hat(std::uint64_t seed, float tau) {
    Noise n(seed);
    Svf f;
    Buffer b(tau * 6.0f);
    for (int i = 0; i < b.Size(); ++i) {
        float t = static_cast<float>(i) / kRate;
        b[i] = f.High(n.White(), 8000.0f) * AttackDecay(t, 0.0005f, tau);
    }
    return b;
}

Buffer Snap(std::uint64_t seed) {
    Noise n(seed);
    Svf f;
    Osc o;
    Buffer b(0.25f);
    for (int i = 0; i < b.Size(); ++i) {
        float t = static_cast<float>(i) / kRate;
        b[i] = f.Band(n.White(), 1800.0f, 1.0f) * AttackDecay(t, 0.001f, 0.05f) * 1.4f +
               o.Sine(220.0f) * AttackDecay(t, 0.001f, 0.03f) * 0.4f;
    }
    return b;
}

Pcm MakeLoop(const Song& song) {
    const float beat = 60.0f / song.bpm;
    const float bar = beat * 4.0f;
    const int bars = 8;
    const float length = bar * static_cast<float>(bars);
    const float tail = 3.0f;
    Stereo mix(length + tail);
    // The progression repeats, so each pad voice, mallet pitch and drum is rendered once and
    // placed many times.
    std::map<std::pair<std::size_t, std::size_t>, Buffer> pads;
    std::map<int, Buffer> mallets;
    const Buffer kick = Kick();
    std::vector<Buffer> hats, snaps;
    for (std::uint64_t i = 0; i < 4; ++i) {
        hats.push_back(Hat(song.seed + 40 + i, 0.018f));
        snaps.push_back(Snap(song.seed + 50 + i));
    }
    const Buffer openHat = Hat(song.seed + 900, 0.06f);

    for (int b = 0; b < bars; ++b) {
        const std::size_t chordIndex = static_cast<std::size_t>(b) % song.chords.size();
        const std::vector<int>& chord = song.chords[chordIndex];
        const float t0 = bar * static_cast<float>(b);
        // Pad: the chord held across the bar, spread wide.
        for (std::size_t k = 1; k < chord.size(); ++k) {
            float hz = Midi(static_cast<float>(chord[k]));
            auto key = std::make_pair(chordIndex, k);
            if (pads.count(key) == 0) {
                pads.emplace(key, PadNote(hz, bar + 0.6f, 0.005f, song.seed + chordIndex * 16 + k));
            }
            // One voice, heard a few milliseconds later on the other side: width for free.
            const Buffer& pad = pads.at(key);
            float pan = k % 2 ? 0.55f : -0.55f;
            mix.Add(pad, t0, pan, 0.06f);
            mix.Add(pad, t0 + 0.011f, -pan, 0.045f);
        }
        // Bass: root on the beat, the fifth on the off-beats of the bright loop.
        const float root = Midi(static_cast<float>(chord[0]));
        for (int q = 0; q < 4; ++q) {
            bool fifth = song.bright && q % 2 == 1;
            float hz = fifth ? root * 1.5f : root;
            mix.Add(BassNote(hz, beat * 0.9f), t0 + beat * static_cast<float>(q), 0.0f,
                    song.bright ? 0.32f : 0.26f);
        }
        // Mallet arpeggio in eighths over the chord's upper notes, bouncing between the sides.
        const int pattern[8] = {1, 2, 3, 2, 1, 3, 2, 3};
        for (int e = 0; e < 8; ++e) {
            if (!song.bright && e % 2 == 1 && b % 2 == 1) continue;  // the calm loops breathe
            int idx = pattern[e] % static_cast<int>(chord.size());
            int pitch = chord[static_cast<std::size_t>(idx)] + 12;
            if (mallets.count(pitch) == 0) {
                Buffer note(0.05f);
                AddMallet(note, 0.0f, Midi(static_cast<float>(pitch)), 1.0f,
                          song.bright ? 0.18f : 0.3f);
                mallets.emplace(pitch, std::move(note));
            }
            mix.Add(mallets.at(pitch), t0 + beat * 0.5f * static_cast<float>(e),
                    e % 2 ? 0.45f : -0.45f, 0.11f);
        }
        if (song.drums) {
            for (int q = 0; q < 4; ++q) {
                float tq = t0 + beat * static_cast<float>(q);
                if (q == 0 || q == 2 || (song.bright && q == 3 && b % 2 == 1))
                    mix.Add(kick, tq, 0.0f, 0.55f);
                if (q == 1 || q == 3) {
                    mix.Add(song.bright ? snaps[static_cast<std::size_t>(b + q) % 4] : openHat, tq,
                            0.1f, song.bright ? 0.22f : 0.12f);
                }
                for (int h = 0; h < 2; ++h) {
                    mix.Add(hats[static_cast<std::size_t>(b * 2 + q + h) % 4],
                            tq + beat * 0.5f * static_cast<float>(h), 0.35f, h ? 0.08f : 0.12f);
                }
            }
        }
    }
    // The tune: bell notes an eighth apart.
    for (std::size_t i = 0; i < song.tune.size(); ++i) {
        if (song.tune[i] == 0) continue;
        Buffer note(0.05f);
        AddBell(note, 0.0f, Midi(static_cast<float>(song.tune[i])), 1.0f, 0.35f,
                {1.0f, 2.0f, 3.0f, 4.07f});
        mix.Add(note, beat * 0.5f * static_cast<float>(i), 0.2f, 0.12f);
    }

    // Fold what rings past the end back to the start.
    const auto n = static_cast<std::size_t>(SecondsToSamples(length));
    for (Buffer* ch : {&mix.l, &mix.r}) {
        for (std::size_t i = n; i < ch->s.size(); ++i) ch->s[i % n] += ch->s[i];
        ch->s.resize(n);
    }
    // The reverb first hears the loop's last seconds, then the whole loop: what rings out of
    // the end is then already in the reverb when the start plays, so its tail wraps too.
    Reverb reverb(0.75f, 0.45f);
    const std::size_t warm = std::min(n, static_cast<std::size_t>(SecondsToSamples(4.0f)));
    float wl = 0, wr = 0;
    for (std::size_t i = n - warm; i < n; ++i) reverb.Process(mix.l.s[i], mix.r.s[i], wl, wr);
    std::vector<float> out(n * 2);
    for (std::size_t i = 0; i < n; ++i) {
        reverb.Process(mix.l.s[i], mix.r.s[i], wl, wr);
        out[2 * i] = mix.l.s[i] + wl * 0.5f;
        out[2 * i + 1] = mix.r.s[i] + wr * 0.5f;
    }
    return MasterLoop(std::move(out), kLoudMusic);
}

Song MenuSong() {
    // C major, dreamy: Cmaj7 - Am7 - Fmaj7 - G6, twice.
    return {
        84.0f,
        {{36, 55, 59, 64, 67}, {33, 55, 60, 64, 67}, {29, 57, 60, 64, 65}, {31, 55, 59, 62, 64}},
        false,
        false,
        {},
        500};
}

Song CalmSong() {
    // A minor, gently moving: Am - F - C - G.
    std::vector<int> tune(64, 0);
    const int motif[16] = {76, 0, 74, 72, 0, 69, 0, 72, 74, 0, 72, 0, 69, 0, 67, 0};
    for (int i = 0; i < 16; ++i) {
        tune[static_cast<std::size_t>(16 + i)] = motif[i];
        tune[static_cast<std::size_t>(48 + i)] = motif[i] == 0 ? 0 : motif[i] - (i > 10 ? 2 : 0);
    }
    return {100.0f, {{33, 57, 60, 64}, {29, 57, 60, 65}, {36, 55, 60, 64}, {31, 55, 59, 62}},
            true,   false,
            tune,   600};
}

Song BrightSong() {
    // D major, bouncy: D - Bm - G - A.
    std::vector<int> tune(64, 0);
    const int motif[32] = {78, 0, 81, 0,  78, 76, 74, 0, 76, 0,  78, 0,  74, 0, 0, 0,
                           78, 0, 81, 83, 81, 0,  78, 0, 76, 78, 76, 74, 76, 0, 0, 0};
    for (int i = 0; i < 32; ++i) tune[static_cast<std::size_t>(32 + i)] = motif[i];
    return {120.0f, {{38, 62, 66, 69}, {35, 62, 66, 71}, {31, 62, 67, 71}, {33, 61, 64, 69}},
            true,   true,
            tune,   700};
}

}  // namespace

void AddMusicClips(std::vector<ClipRecipe>& out) {
    const std::pair<std::string_view, Song (*)()> songs[] = {{clip::kMusicMenu, MenuSong},
                                                             {clip::kMusicPlayCalm, CalmSong},
                                                             {clip::kMusicPlayBright, BrightSong}};
    for (const auto& [name, song] : songs) {
        ClipRecipe s;
        s.name = name;
        s.group = name == clip::kMusicMenu ? "menu music" : "music";
        s.loudness = kLoudMusic;
        auto make = song;
        s.make = [make] { return MakeLoop(make()); };
        out.push_back(std::move(s));
    }
}

}  // namespace art
