// Every one-shot sound of the game. Each is a short recipe on the synthesizer, then mastered
// to the loudness of its kind: interface sounds sit lowest, explosions and fanfares highest,
// the rest in between, so nothing jumps out when effects pile up.
#include "art/names.h"
#include "art/registry.h"
#include "art/synth.h"

#include <cmath>

namespace art {

namespace {

using namespace synth;

// A buffer of `seconds` filled by f(t) for t = 0, 1/rate, ...
template <class F>
Buffer Render(float seconds, F f) {
    // Calls f once per sample, in time order. The oscillators, noise sources and filters that
    // recipes capture by reference take no time argument, so their position lives inside them.
    // Evaluating a sample twice, skipping one or changing the order would alter everything after
    // it.
    Buffer b(seconds);
    for (int i = 0; i < b.Size(); ++i) b[i] = f(static_cast<float>(i) / kRate);
    return b;
}

// Equal temperament anchored at note 69 = 440 Hz, where 12 steps double the frequency. Midi(84) is
// 440 * 2^(15/12), about 1046.5 Hz. The note is a float, so fractions of a semitone are allowed.
float Midi(float note) {
    return 440.0f * std::pow(2.0f, (note - 69.0f) / 12.0f);
}

// --- Gun ---

Buffer Shot() {
    // Declared outside the lambda because phase, random sequence and filter memory must carry over
    // from one sample to the next. Created inside, they would restart on each sample and give no
    // tone.
    Osc o;
    Noise n(1);
    Svf f;
    Buffer b = Render(0.22f, [&](float t) {
        float body = o.Sine(Glide(t, 620.0f, 170.0f, 0.12f)) * AttackDecay(t, 0.002f, 0.05f);
        // The band's centre slides down while the sine body falls from 620 to 170 Hz, so noise and
        // tone are heard as one falling sound.
        float air = f.Band(n.White(), Glide(t, 2600.0f, 700.0f, 0.15f), 1.2f) *
                    AttackDecay(t, 0.004f, 0.05f);
        return body * 0.8f + air * 0.9f;
    });
    AddClick(b, 0.0f, 3500.0f, 0.25f, 0.004f, 2);
    return b;
}

Buffer Swipe() {
    Noise n(3);
    Svf f;
    return Render(0.22f, [&](float t) {
        float hz = Glide(t, 500.0f, 3000.0f, 0.2f);
        // The three gate times add up to the 0.22 s being rendered, so the fade finishes with the
        // buffer. When changing the length of a gated recipe, change these times with it or the
        // end is cut off.
        return f.Band(n.White(), hz, 1.6f) * Gate(t, 0.06f, 0.09f, 0.07f);
    });
}

// Two clicks 55 ms apart with a low thump between them. The thump starts at 0.05 s, 5 ms ahead of
// the second click, and its 0.12 s end at 0.17 s, inside the 0.2 s buffer.
Buffer Charge() {
    Buffer b(0.2f);
    AddClick(b, 0.0f, 2800.0f, 0.6f, 0.006f, 4);
    AddClick(b, 0.055f, 3600.0f, 0.5f, 0.005f, 5);
    Osc o;
    b.Mix(Render(0.12f,
                 [&](float t) {
                     return o.Sine(Glide(t, 210.0f, 130.0f, 0.08f)) *
                            AttackDecay(t, 0.002f, 0.035f) * 0.7f;
                 }),
          0.05f);
    return b;
}

Buffer SetType() {
    Buffer b(0.2f);
    // A rising major chord that ends an octave above its first note; the bells start at 0, 0.06,
    // 0.12 and 0.18 s.
    const float notes[] = {84, 88, 91, 96};
    for (int i = 0; i < 4; ++i)
        AddBell(b, 0.06f * static_cast<float>(i), Midi(notes[i]), 0.35f, 0.22f,
                {1.0f, 2.0f, 3.01f, 4.2f});
    Noise n(6);
    Svf f;
    b.Mix(Render(0.4f, [&](float t) {
        return f.High(n.White(), 6000.0f) * Gate(t, 0.05f, 0.15f, 0.2f) * 0.08f;
    }));
    // Reverb comes after the bells and the shimmer are in the buffer, so both share one space. A
    // layer mixed in after this line would stay dry.
    AddReverb(b, 0.35f, 0.6f, 0.4f, 0.6f);
    return b;
}

// --- Pops and knocks ---

Buffer Pop(float from, float to, float tau, std::uint64_t seed) {
    // The building block for bubbly sounds. Length and glide both scale with tau: 0.045 gives 0.27
    // s of sound with a 0.0675 s glide. The pitch may also rise, as Toggle uses it with from below
    // to.
    Osc o;
    Buffer b = Render(tau * 6.0f, [&](float t) {
        return o.Sine(Glide(t, from, to, tau * 1.5f)) * AttackDecay(t, 0.0015f, tau);
    });
    AddClick(b, 0.0f, 2200.0f, 0.35f, 0.003f, seed);
    return b;
}

// The second pop lasts 0.02 * 6 = 0.12 s and starts at 0.03 s, so it ends well inside the 0.27 s
// of the first. Several other pops build on this one, so a change here is heard in them too.
Buffer BallPop() {
    Buffer b = Pop(950.0f, 320.0f, 0.045f, 7);
    // A bright second bubble right after: the "plip" of a candy pop.
    b.Mix(Pop(1500.0f, 900.0f, 0.02f, 8), 0.03f, 0.45f);
    return b;
}

Buffer ChameleonPop() {
    Buffer b = BallPop();
    Osc o, lfo;
    b.Mix(Render(0.3f,
                 [&](float t) {
                     // The slow oscillator swings the pitch between 450 and 950 Hz 14 times a
                     // second. It needs its own Osc, since sharing one with the tone would advance
                     // the same phase twice per sample.
                     float hz = 700.0f + 250.0f * lfo.Sine(14.0f);
                     return o.Triangle(hz) * AttackDecay(t, 0.01f, 0.08f) * 0.35f;
                 }),
          0.02f);
    return b;
}

// The partials are not whole multiples of the base pitch, which makes the ring metallic rather
// than musical. Multiples such as 1, 2, 3, used for the note-like bells, would turn it into a
// clear tone.
Buffer Clink(float hz, float amp, float tau) {
    Buffer b(0.1f);
    AddBell(b, 0.0f, hz, amp, tau, {1.0f, 2.32f, 4.25f, 6.63f, 9.38f});
    return b;
}

Buffer AnchoredPop() {
    Buffer b = BallPop();
    b.Mix(Clink(1250.0f, 0.5f, 0.09f), 0.01f);
    return b;
}

// Lower and longer than the ball's pop: 420 falling to 160 Hz, with a 640 Hz ring against the 1250
// Hz of AnchoredPop, so the two stay easy to tell apart.
Buffer AnchorPop() {
    Buffer b = Pop(420.0f, 160.0f, 0.07f, 9);
    b.Mix(Clink(640.0f, 0.6f, 0.16f), 0.0f);
    AddReverb(b, 0.2f, 0.4f, 0.5f, 0.3f);
    return b;
}

// Two fixed pitches instead of a glide. The upper one decays in about half the time, so the hit
// starts hard and leaves a short, duller knock.
Buffer BallHit() {
    Osc a, c;
    Buffer b = Render(0.12f, [&](float t) {
        return a.Sine(540.0f) * AttackDecay(t, 0.001f, 0.025f) +
               0.4f * c.Sine(1390.0f) * AttackDecay(t, 0.0008f, 0.012f);
    });
    AddClick(b, 0.0f, 3000.0f, 0.3f, 0.002f, 10);
    return b;
}

Buffer Join() {
    Buffer b(0.1f);
    AddClick(b, 0.0f, 1800.0f, 0.5f, 0.004f, 11);
    AddBell(b, 0.005f, Midi(84), 0.3f, 0.08f, {1.0f, 2.0f, 3.0f});
    return b;
}

Buffer WallHit() {
    Osc o;
    Noise n(12);
    Svf f;
    return Render(0.14f, [&](float t) {
        float thud = o.Sine(Glide(t, 190.0f, 110.0f, 0.06f)) * AttackDecay(t, 0.001f, 0.035f);
        // The noise slap dies about three times faster than the thud, so it marks only the moment
        // of contact.
        float slap = f.Low(n.White(), 900.0f) * AttackDecay(t, 0.0005f, 0.012f);
        return thud + slap * 0.8f;
    });
}

Buffer HammerHit() {
    Buffer b(0.1f);
    AddBell(b, 0.0f, 310.0f, 0.6f, 0.12f, {1.0f, 2.61f, 4.97f, 7.2f});
    AddClick(b, 0.0f, 2500.0f, 0.6f, 0.006f, 13);
    // The dull body is the wall knock itself at 0.8 gain, so retuning WallHit also changes this
    // hit and, through it, HammerSmash.
    b.Mix(WallHit(), 0.0f, 0.8f);
    return b;
}

// --- Explosions and breakage ---

Buffer Boom(float seconds, float weight, std::uint64_t seed) {
    // Filter cutoff, sub-bass glide and decays are all fractions of seconds, so a short boom is a
    // compressed long one and not a cut one. At 1.3 s the rumble's decay is 0.364 s, at 0.5 s it
    // is 0.14 s. The weight argument scales only the sub-bass.
    Noise n(seed);
    Osc sub;
    Svf f;
    Buffer b = Render(seconds, [&](float t) {
        float cutoff = Glide(t, 2200.0f, 90.0f, seconds * 0.7f);
        float rumble = f.Low(n.White(), cutoff, 0.8f) * AttackDecay(t, 0.004f, seconds * 0.28f);
        float low = sub.Sine(Glide(t, 75.0f, 32.0f, seconds * 0.6f)) *
                    AttackDecay(t, 0.006f, seconds * 0.3f);
        return rumble * 1.1f + low * weight;
    });
    // Crackle: sparse bright ticks in the first half.
    Noise pick(seed + 1);
    // Uses the seed, seed + 1 and seed + 10 to seed + 27. Each tick gets its own seed so that the
    // ticks are not copies of one another. Raising the count extends that range.
    for (int i = 0; i < 18; ++i) {
        float at = pick.Range(0.02f, seconds * 0.5f);
        AddClick(b, at, pick.Range(1500.0f, 4500.0f), pick.Range(0.05f, 0.2f), 0.003f,
                 seed + 10 + static_cast<std::uint64_t>(i));
    }
    return b;
}

Buffer BombExplosion() {
    Buffer b = Boom(1.3f, 0.9f, 20);
    AddReverb(b, 0.25f, 0.7f, 0.5f, 0.5f);
    return b;
}

Buffer Debris(float seconds, int pieces, float lowHz, float highHz, std::uint64_t seed) {
    Buffer b(seconds);
    Noise pick(seed);
    for (int i = 0; i < pieces; ++i) {
        // The exponent above 1 crowds the pieces toward the start, and 0.7 keeps the last starts
        // clear of the end. For 0.45 s, a draw of 0.5 lands at about 0.104 s instead of 0.158 s,
        // with amplitude about 0.385. Later pieces are quieter, down to 0.15 at the latest start.
        float at = seconds * 0.7f * std::pow(pick.Value(), 1.6f);
        float amp = 0.5f * (1.0f - at / seconds);
        AddClick(b, at, pick.Range(lowHz, highHz), amp, pick.Range(0.002f, 0.008f),
                 seed + 100 + static_cast<std::uint64_t>(i));
    }
    return b;
}

Buffer BombFuse() {
    Noise n(30), crackle(31);
    Svf f;
    return Render(1.05f, [&](float t) {
        float hiss = f.High(n.White(), 3500.0f) * 0.35f;
        // Tested on each sample, so about 15 samples in 10,000 become a spike of random height and
        // sign. The rate is per sample, not per second, so it would change with kRate.
        float pop = crackle.Value() > 0.9985f ? crackle.Range(-1.0f, 1.0f) : 0.0f;
        // The product of the two sines stays within -1 and 1, so the hiss wavers between 0.5 and
        // 1.0 and never drops out. Their unrelated speeds keep the waver from sounding like a
        // steady pulse.
        float sizzle = 0.75f + 0.25f * std::sin(t * 37.0f) * std::sin(t * 11.0f);
        return (hiss * sizzle + pop * 0.8f) * Gate(t, 0.03f, 0.95f, 0.07f);
    });
}

Buffer Splash() {
    Noise n(40);
    Svf f;
    Buffer b = Render(0.35f, [&](float t) {
        return f.Low(n.White(), Glide(t, 3500.0f, 350.0f, 0.25f), 1.4f) *
               AttackDecay(t, 0.003f, 0.07f);
    });
    // Three bubbles start at 0.05, 0.11 and 0.17 s from 600, 820 and 1040 Hz, all falling to 300
    // Hz.
    for (int i = 0; i < 3; ++i)
        b.Mix(Pop(600.0f + 220.0f * static_cast<float>(i), 300.0f, 0.025f,
                  41 + static_cast<std::uint64_t>(i)),
              0.05f + 0.06f * static_cast<float>(i), 0.5f);
    return b;
}

Buffer BubblePop() {
    Osc o;
    Buffer b = Render(0.08f, [&](float t) {
        // The pitch rises an octave, opposite to the ball pops, which keeps this sound distinct
        // from them.
        return o.Sine(Glide(t, 1300.0f, 2600.0f, 0.03f)) * AttackDecay(t, 0.001f, 0.012f);
    });
    AddClick(b, 0.0f, 5000.0f, 0.3f, 0.0015f, 50);
    AddReverb(b, 0.15f, 0.3f, 0.5f, 0.15f);
    return b;
}

// hissAmount controls both the length and the level of the hiss: 0.3 gives a decay of 0.165 s at
// gain 0.8, 1.0 gives 0.34 s at gain 1.5. The ice bells don't depend on it, so a higher value also
// pushes them into the background.
Buffer IceBurst(float hissAmount, std::uint64_t seed) {
    Noise n(seed);
    Svf f;
    Buffer b = Render(0.9f, [&](float t) {
        return f.High(n.White(), Glide(t, 7000.0f, 2500.0f, 0.6f)) *
               AttackDecay(t, 0.004f, 0.09f + 0.25f * hissAmount) * (0.5f + hissAmount);
    });
    Noise pick(seed + 1);
    for (int i = 0; i < 12; ++i) {
        AddBell(b, pick.Range(0.0f, 0.35f), pick.Range(2500.0f, 6500.0f), pick.Range(0.08f, 0.2f),
                pick.Range(0.05f, 0.15f), {1.0f, 2.7f});
    }
    AddReverb(b, 0.3f, 0.6f, 0.3f, 0.5f);
    return b;
}

Buffer Shatter(std::uint64_t seed) {
    Buffer b = Debris(0.45f, 26, 2500.0f, 6500.0f, seed);
    // Glass is bright, not fizzy: the debris loses its top octave.
    {
        // Runs in place while the buffer holds only the debris. Moved below the later mixes, it
        // would dull the hiss and the glass bells as well.
        Svf soften;
        for (float& v : b.s) v = soften.Low(v, 7000.0f);
    }
    Noise n(seed + 1);
    Svf f;
    b.Mix(Render(0.25f, [&](float t) {
        return f.High(n.White(), 3000.0f) * AttackDecay(t, 0.001f, 0.04f) * 0.8f;
    }));
    Noise pick(seed + 2);
    for (int i = 0; i < 8; ++i) {
        AddBell(b, pick.Range(0.0f, 0.2f), pick.Range(3000.0f, 7000.0f), 0.15f, 0.06f,
                {1.0f, 2.4f});
    }
    return b;
}

Buffer Crash() {
    Buffer b = Debris(0.3f, 14, 1500.0f, 5000.0f, 60);
    Noise n(61);
    Svf f;
    b.Mix(Render(0.15f, [&](float t) {
        return f.Band(n.White(), 2200.0f, 1.5f) * AttackDecay(t, 0.0008f, 0.02f) * 1.2f;
    }));
    return b;
}

Buffer Exploded() {
    Buffer b = Boom(0.6f, 0.6f, 70);
    b.Mix(Debris(0.4f, 10, 1500.0f, 4000.0f, 71), 0.03f, 0.6f);
    return b;
}

Buffer HammerSmash() {
    Buffer b = HammerHit();
    b.Mix(Crash(), 0.02f, 0.9f);
    AddReverb(b, 0.2f, 0.5f, 0.4f, 0.4f);
    return b;
}

Buffer RustCrumble() {
    Buffer b(0.45f);
    Noise pick(80);
    // As in Debris, early grains are denser and louder: a draw of 0.5 starts at about 0.142 s with
    // amplitude 0.31. The latest possible start, 0.35 s, still has amplitude 0.1.
    for (int i = 0; i < 40; ++i) {
        float at = 0.35f * std::pow(pick.Value(), 1.3f);
        AddClick(b, at, pick.Range(500.0f, 1800.0f), 0.45f * (1.0f - at / 0.45f),
                 pick.Range(0.003f, 0.01f), 81 + static_cast<std::uint64_t>(i));
    }
    b.Mix(Clink(380.0f, 0.25f, 0.1f));
    return b;
}

// --- Electricity ---

Buffer Lightning(float seconds, std::uint64_t seed) {
    Osc saw, fm;
    Noise n(seed), crackle(seed + 1);
    // Two filters because two signals are filtered on each sample; one shared filter would mix the
    // memory of the buzz into the spit.
    Svf f, g;
    return Render(seconds, [&](float t) {
        // The pitch swings between 30 and 150 Hz, 33 times a second, which roughens the saw into
        // an unstable buzz.
        float hz = 90.0f + 60.0f * fm.Sine(33.0f);
        float buzz = f.Band(saw.Saw(hz), Glide(t, 3000.0f, 900.0f, seconds), 2.0f);
        float crack = crackle.Value() > 0.996f ? 1.0f : 0.0f;
        // A quiet bed at 0.3 that jumps to 1.8 on about 4 samples in 1000. The boost is applied
        // after the filter, so the jumps keep their hard edges.
        float spit = g.Band(n.White(), 5000.0f, 0.8f) * (0.3f + crack * 1.5f);
        return (buzz * 0.9f + spit * 0.5f) * AttackDecay(t, 0.003f, seconds * 0.35f);
    });
}

Buffer Electricity() {
    Osc sq;
    Noise n(92);
    Svf f;
    return Render(0.35f, [&](float t) {
        float v =
            f.Band(sq.Square(110.0f, 0.3f), 1600.0f, 3.0f) + f.High(n.White(), 5000.0f) * 0.1f;
        return v * Gate(t, 0.01f, 0.25f, 0.09f);
    });
}

// --- Rockets ---

Buffer RocketEngine() {
    Noise n(100);
    Osc o;
    Svf f;
    return Render(0.9f, [&](float t) {
        // The roar opens up over 0.6 s while the whine climbs for 0.8 s, so the sound still seems
        // to accelerate after the noise has settled.
        float cutoff = Glide(t, 300.0f, 2500.0f, 0.6f);
        float roar = f.Low(n.White(), cutoff, 1.1f);
        float whine = o.Sine(Glide(t, 200.0f, 900.0f, 0.8f)) * 0.15f;
        return (roar + whine) * Gate(t, 0.08f, 0.6f, 0.22f);
    });
}

// --- Freezing, painting, bonus ---

Buffer Freezing() {
    Buffer b(0.7f);
    Noise pick(110);
    for (int i = 0; i < 16; ++i) {
        // An even grid of about 0.028 s plus up to 0.03 s of jitter. The crystals cover the whole
        // stretch without gaps or a regular beat, and neighbours may swap places.
        float at = 0.45f * static_cast<float>(i) / 16.0f + pick.Range(0.0f, 0.03f);
        AddBell(b, at, pick.Range(3000.0f, 7000.0f), 0.12f, 0.05f, {1.0f, 2.1f});
    }
    Noise n(111);
    Svf f;
    b.Mix(Render(0.6f, [&](float t) {
        return f.High(n.White(), 8000.0f) * Gate(t, 0.2f, 0.2f, 0.2f) * 0.12f;
    }));
    AddReverb(b, 0.3f, 0.5f, 0.3f, 0.4f);
    return b;
}

Buffer Painting() {
    Noise n(120);
    Svf f;
    return Render(0.3f, [&](float t) {
        // The centre moves between 800 and 1800 Hz at nearly 5 sweeps a second, about one and a
        // half strokes in 0.3 s.
        return f.Band(n.Pink(), 1300.0f + 500.0f * std::sin(t * 30.0f), 1.2f) *
               Gate(t, 0.04f, 0.15f, 0.1f);
    });
}

Buffer Bonus() {
    Buffer b(0.3f);
    const float notes[] = {79, 84, 88, 91, 96};
    for (int i = 0; i < 5; ++i)
        AddBell(b, 0.05f * static_cast<float>(i), Midi(notes[i]), 0.3f, 0.18f, {1.0f, 2.0f, 3.0f});
    Noise n(130);
    Svf f;
    b.Mix(Render(0.5f, [&](float t) {
        return f.High(n.White(), 7000.0f) * Gate(t, 0.1f, 0.15f, 0.25f) * 0.1f;
    }));
    AddReverb(b, 0.35f, 0.6f, 0.3f, 0.6f);
    return b;
}

Buffer DistanceJoin() {
    Osc o, lfo;
    return Render(0.4f, [&](float t) {
        // The wobble starts at up to 12 percent either way and fades out, so the pitch settles on
        // 520 Hz like a spring coming to rest.
        float wobble = 1.0f + 0.12f * lfo.Sine(18.0f) * Decay(t, 0.12f);
        return o.Sine(Glide(t, 260.0f, 520.0f, 0.08f) * wobble) * AttackDecay(t, 0.002f, 0.1f);
    });
}

Buffer ChainLink() {
    Buffer b(0.2f);
    AddBell(b, 0.0f, 2300.0f, 0.35f, 0.05f, {1.0f, 1.52f, 2.78f});
    AddBell(b, 0.045f, 2750.0f, 0.3f, 0.05f, {1.0f, 1.52f, 2.78f});
    AddClick(b, 0.0f, 4000.0f, 0.3f, 0.002f, 140);
    return b;
}

Buffer Coin() {
    Osc a, c;
    return Render(0.4f, [&](float t) {
        float hz = t < 0.07f ? Midi(83) : Midi(88);
        // The second note subtracts 0.07 so that its envelope starts from zero again; with plain t
        // it would enter already part-way through its decay. The pitch switches at the same
        // instant, so change all three 0.07 values together.
        float env =
            t < 0.07f ? AttackDecay(t, 0.001f, 0.05f) : AttackDecay(t - 0.07f, 0.001f, 0.1f);
        return (a.Square(hz, 0.5f) * 0.35f + c.Sine(hz * 2.0f) * 0.3f) * env;
    });
}

// --- Interface ---

Buffer Click() {
    Osc a, c;
    return Render(0.08f, [&](float t) {
        return a.Sine(Glide(t, 1700.0f, 1100.0f, 0.012f)) * AttackDecay(t, 0.0008f, 0.01f) +
               c.Sine(620.0f) * AttackDecay(t, 0.001f, 0.02f) * 0.6f;
    });
}

Buffer Toggle() {
    // The interface click with a rising pop 45 ms later, so a change to Click changes this sound
    // too.
    Buffer b = Click();
    b.Mix(Pop(900.0f, 1300.0f, 0.015f, 150), 0.045f, 0.6f);
    return b;
}

Buffer Whoosh() {
    Noise n(160);
    Svf f;
    return Render(0.36f, [&](float t) {
        // Half a sine wave takes the centre from 350 Hz up to 1750 Hz at 0.17 s and back. The
        // clamp holds it at 350 Hz for the last 0.02 s; without it the sine would turn negative
        // and pull the centre lower.
        float hz = 350.0f + 1400.0f * std::sin(engine::Clamp01(t / 0.34f) * 3.1416f);
        return f.Band(n.White(), hz, 1.3f) * Gate(t, 0.12f, 0.12f, 0.12f);
    });
}

Buffer StarChime(int star) {
    Buffer b(0.3f);
    const float roots[] = {76, 79, 84};
    // star must be 1, 2 or 3: it indexes the array without a check. Each star starts from a higher
    // root, and the third adds the octave, so for it the notes are 84, 91 and 96.
    float root = roots[star - 1];
    AddBell(b, 0.0f, Midi(root), 0.5f, 0.35f, {1.0f, 2.0f, 3.0f, 4.1f});
    AddBell(b, 0.07f, Midi(root + 7), 0.3f, 0.3f, {1.0f, 2.0f, 3.0f});
    if (star == 3) AddBell(b, 0.14f, Midi(root + 12), 0.35f, 0.45f, {1.0f, 2.0f, 3.0f});
    Noise n(170 + static_cast<std::uint64_t>(star));
    Svf f;
    b.Mix(Render(0.5f, [&](float t) {
        return f.High(n.White(), 7500.0f) * Gate(t, 0.02f, 0.1f, 0.35f) * 0.06f;
    }));
    AddReverb(b, 0.35f, 0.65f, 0.3f, 0.7f);
    return b;
}

Buffer CoinsAdded() {
    Buffer b(0.2f);
    float at = 0.0f;
    for (int i = 0; i < 7; ++i) {
        b.Mix(Coin(), at, 0.8f - 0.05f * static_cast<float>(i));
        // The gap shrinks by 8 ms each time, so the coins speed up: they start at 0, 0.11, 0.212,
        // 0.306, 0.392, 0.47 and 0.54 s. With many more coins the gap would reach zero and then
        // run backwards.
        at += 0.11f - 0.008f * static_cast<float>(i);
    }
    AddReverb(b, 0.2f, 0.5f, 0.4f, 0.4f);
    return b;
}

// The caller must pass a count no larger than the array, since a bare pointer carries no length.
Buffer Jingle(const float* notes, int count, float step, float tau) {
    Buffer b(0.2f);
    for (int i = 0; i < count; ++i)
        AddMallet(b, step * static_cast<float>(i), Midi(notes[i]), 0.5f, tau);
    AddReverb(b, 0.3f, 0.6f, 0.4f, 0.6f);
    return b;
}

Buffer DailyBonus() {
    const float notes[] = {72, 76, 79, 84, 88};
    Buffer b = Jingle(notes, 5, 0.09f, 0.2f);
    // 0.45 s is the sixth 0.09 s step, so the bell closes the run in time. Jingle has already
    // applied its reverb, so this note stays dry and stands in front. If the step or the number of
    // notes changes, move it too.
    AddBell(b, 0.45f, Midi(96), 0.25f, 0.3f, {1.0f, 2.0f, 3.0f});
    return b;
}

// Brassy chord tones: a few detuned saws through a closing low-pass.
Buffer Brass(const std::vector<float>& notes, float seconds, std::uint64_t seed) {
    std::vector<Osc> oscs;
    Noise n(seed);
    // Two oscillators per note, at 2 * i and 2 * i + 1, each built with its own random value.
    // Played 0.3 percent above and below the note, a pair at 440 Hz beats about 2.6 times a
    // second, which thickens the tone.
    for (std::size_t i = 0; i < notes.size() * 2; ++i) oscs.emplace_back(n.Value());
    Svf f;
    return Render(seconds, [&](float t) {
        float v = 0;
        for (std::size_t i = 0; i < notes.size(); ++i) {
            float hz = Midi(notes[i]);
            v += oscs[2 * i].Saw(hz * 1.003f) + oscs[2 * i + 1].Saw(hz * 0.997f);
        }
        // The cutoff follows its own envelope above a floor of 600 Hz, so the chord brightens at
        // the attack and darkens as it is held. All saws are summed first, so one filter serves
        // the whole chord.
        float cutoff = 600.0f + 3000.0f * AttackDecay(t, 0.05f, seconds * 0.35f);
        return f.Low(v, cutoff, 0.9f) * Gate(t, 0.02f, seconds - 0.25f, 0.23f) * 0.25f;
    });
}

Buffer LevelCompleted() {
    Buffer b(0.2f);
    const float run[] = {72, 76, 79};
    for (int i = 0; i < 3; ++i) {
        b.Mix(Brass({run[i]}, 0.16f, 200 + static_cast<std::uint64_t>(i)),
              0.13f * static_cast<float>(i));
        AddMallet(b, 0.13f * static_cast<float>(i), Midi(run[i] + 12), 0.3f, 0.12f);
    }
    // The run's notes start at 0, 0.13 and 0.26 s; the chord waits until 0.42 s instead of 0.39 s,
    // a slight breath before the landing. It holds the three run notes plus the octave on top.
    b.Mix(Brass({72, 76, 79, 84}, 1.1f, 210), 0.42f);
    AddBell(b, 0.42f, Midi(96), 0.25f, 0.45f, {1.0f, 2.0f, 3.0f});
    AddBell(b, 0.5f, Midi(100), 0.2f, 0.4f, {1.0f, 2.0f, 3.0f});
    AddReverb(b, 0.3f, 0.7f, 0.4f, 0.8f);
    return b;
}

Buffer LevelFailed() {
    Buffer b(0.2f);
    const float notes[] = {67, 66, 65, 64};
    for (int i = 0; i < 4; ++i) {
        float at = 0.28f * static_cast<float>(i);
        // Notes start 0.28 s apart and last 0.3 s, so each overlaps the next by 0.02 s and the
        // descent has no gaps. Only the last is held, and only it gets the vibrato, 0.6 percent
        // either way.
        float len = i == 3 ? 0.9f : 0.3f;
        Osc o, v;
        b.Mix(Render(len,
                     [&](float t) {
                         float vib = 1.0f + 0.006f * v.Sine(5.5f) * (i == 3 ? 1.0f : 0.0f);
                         return o.Triangle(Midi(notes[i]) * vib) *
                                Gate(t, 0.02f, len - 0.12f, 0.1f) * 0.5f;
                     }),
              at);
    }
    AddReverb(b, 0.3f, 0.6f, 0.5f, 0.6f);
    return b;
}

Buffer NewBest() {
    Buffer b = Brass({79, 83, 86, 91}, 0.9f, 220);
    // The brass chord an octave higher, note for note, so the sparkle always fits the harmony.
    // Transpose both arrays together.
    const float sparkle[] = {91, 95, 98, 103};
    for (int i = 0; i < 4; ++i)
        AddBell(b, 0.08f * static_cast<float>(i), Midi(sparkle[i]), 0.18f, 0.25f, {1.0f, 2.0f});
    AddReverb(b, 0.35f, 0.7f, 0.3f, 0.7f);
    return b;
}

Buffer Combo() {
    Osc o;
    return Render(0.18f, [&](float t) {
        float hz = t < 0.06f ? Midi(79) : (t < 0.12f ? Midi(84) : Midi(88));
        // fmod restarts the envelope every 0.06 s, in step with the pitch changes. At t = 0.13 the
        // note is 88 and its envelope is 0.01 s old. The oscillator itself runs on through all
        // three notes.
        return o.Square(hz, 0.25f) * 0.3f * AttackDecay(std::fmod(t, 0.06f), 0.001f, 0.03f);
    });
}

Buffer Tick() {
    Buffer b(0.06f);
    AddClick(b, 0.0f, 2400.0f, 0.6f, 0.003f, 230);
    AddBell(b, 0.0f, 1600.0f, 0.2f, 0.015f, {1.0f, 2.3f});
    return b;
}

// make is a plain function pointer, so sounds that need arguments are wrapped in lambdas without
// captures; a capturing lambda would not convert.
struct Entry {
    std::string_view name;
    std::string_view group;
    Buffer (*make)();
    float loudness;
};

}  // namespace

// Appends to out and leaves existing entries alone. No sound is synthesized here; that happens
// when a recipe's make is called.
void AddSoundClips(std::vector<ClipRecipe>& out) {
    using namespace clip;
    static const Entry kEntries[] = {
        {kShot, "gun sounds", Shot, kLoudGun},
        {kSwipe, "gun sounds", Swipe, kLoudGun - 2.0f},
        {kCharge, "gun sounds", Charge, kLoudGun - 2.0f},
        {kSetType, "gun sounds", SetType, kLoudGun},
        {kBallPop, "effect sounds", BallPop, kLoudEffect},
        {kChameleonPop, "effect sounds", ChameleonPop, kLoudEffect},
        {kAnchoredPop, "effect sounds", AnchoredPop, kLoudEffect},
        {kAnchorPop, "effect sounds", AnchorPop, kLoudEffect},
        {kBombExplosion, "effect sounds", BombExplosion, kLoudBig},
        {kBombDebris, "effect sounds", [] { return Debris(0.45f, 16, 1200.0f, 4200.0f, 25); },
         kLoudEffect},
        {kBombFuse, "effect sounds", BombFuse, kLoudEffect - 3.0f},
        {kBrushSplash, "effect sounds", Splash, kLoudEffect},
        {kBubblePop, "effect sounds", BubblePop, kLoudEffect},
        {kFreezeBurst, "effect sounds", [] { return IceBurst(0.3f, 90); }, kLoudEffect},
        {kNitrogenBurst, "effect sounds", [] { return IceBurst(1.0f, 95); }, kLoudEffect},
        {kIceShatter, "effect sounds", [] { return Shatter(96); }, kLoudEffect},
        {kCrash, "effect sounds", Crash, kLoudEffect},
        {kExploded, "effect sounds", Exploded, kLoudBig},
        {kHammerSmash, "effect sounds", HammerSmash, kLoudBig},
        {kRustCrumble, "effect sounds", RustCrumble, kLoudEffect},
        {kLightning, "effect sounds", [] { return Lightning(0.5f, 97); }, kLoudEffect},
        {kZap, "effect sounds", [] { return Lightning(0.22f, 98); }, kLoudEffect},
        {kElectricity, "effect sounds", Electricity, kLoudEffect},
        {kRocketPop, "effect sounds",
         [] {
             Buffer b = BallPop();
             b.Mix(Swipe(), 0.0f, 0.5f);
             return b;
         },
         kLoudEffect},
        {kRocketEngine, "effect sounds", RocketEngine, kLoudEffect},
        {kRocketExplosion, "effect sounds", [] { return Boom(0.5f, 0.5f, 99); }, kLoudEffect},
        {kFreezing, "effect sounds", Freezing, kLoudEffect - 2.0f},
        {kPainting, "effect sounds", Painting, kLoudEffect - 3.0f},
        {kCoin, "effect sounds", Coin, kLoudEffect},
        {kBallHit, "effect sounds", BallHit, kLoudEffect - 2.0f},
        {kJoin, "effect sounds", Join, kLoudEffect - 2.0f},
        {kWallHit, "effect sounds", WallHit, kLoudEffect - 2.0f},
        {kHammerHit, "effect sounds", HammerHit, kLoudEffect},
        {kBonus, "effect sounds", Bonus, kLoudEffect},
        {kDistanceJoin, "effect sounds", DistanceJoin, kLoudEffect - 2.0f},
        {kChainLink, "effect sounds", ChainLink, kLoudEffect - 2.0f},
        {kClick, "interface sounds", Click, kLoudUi},
        {kToggle, "interface sounds", Toggle, kLoudUi},
        {kWhoosh, "interface sounds", Whoosh, kLoudUi},
        {kStar1, "interface sounds", [] { return StarChime(1); }, kLoudEffect},
        {kStar2, "interface sounds", [] { return StarChime(2); }, kLoudEffect},
        {kStar3, "interface sounds", [] { return StarChime(3); }, kLoudEffect},
        {kCoinsAdded, "interface sounds", CoinsAdded, kLoudEffect},
        {kDailyBonus, "interface sounds", DailyBonus, kLoudEffect},
        {kLevelCompleted, "interface sounds", LevelCompleted, kLoudBig},
        {kLevelFailed, "interface sounds", LevelFailed, kLoudEffect},
        {kNewBest, "interface sounds", NewBest, kLoudBig},
        {kCombo, "interface sounds", Combo, kLoudUi},
        {kTick, "interface sounds", Tick, kLoudUi},
    };
    for (const Entry& e : kEntries) {
        ClipRecipe s;
        s.name = e.name;
        s.group = e.group;
        s.loudness = e.loudness;
        auto make = e.make;
        float target = e.loudness;
        // Captures the function and the target by value, so the recipe doesn't depend on the
        // loop's variables. The target is fixed at this point: editing the recipe's loudness field
        // later would not change the mastering. Since mastering sets the final level, gains inside
        // a recipe mainly set the balance between its layers.
        s.make = [make, target] { return Master(make(), target); };
        out.push_back(std::move(s));
    }
}

}  // namespace art
