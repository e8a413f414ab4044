// Stand-in sounds and music under "Audio/", named by the game's own sound
// table: effects as tone and noise hits, voice lines as vowel-like sweeps in
// a pitch of their speaker, looping sounds as a whole number of periods, and
// short Ogg Vorbis melodies whose title comment names the track.
#include "AssetWriter.h"

#include "audio/SoundTable.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace
{
// Turns the names in the sound table into encoded audio and hands the bytes to the asset writer. A
// name is hashed into a seed for Dice, the draws choose the parameters of a synthesis function,
// and its float samples are then packed as 16-bit WAV or encoded as Ogg Vorbis. Ids below
// kFirstMusicSoundId take the WAV path, the rest up to kSoundTableFilled the Vorbis one. The
// number and order of draws are part of the result: a draw added or moved changes what later draws
// give and so the written files.
constexpr int32_t kSampleRate = 22050;
constexpr int32_t kMusicRate = 22050;
constexpr float kTwoPi = 6.28318530718f;

// A small deterministic generator: every sound's look comes from its name
// and id, so the files are the same on every build.
struct Dice
{
    explicit Dice(uint64_t seed) : mState(seed) {}
    uint64_t Next()
    {
        // The state only steps by a fixed amount; the mixing below works on a copy, so seeds that
        // lie close together still give unlike values.
        mState += 0x9E3779B97F4A7C15ull;
        uint64_t z = mState;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // The top 24 bits over 2^24: a float holds each such value exactly, so the result is at least
    // 0 and stays below 1.
    float Unit() { return static_cast<float>(Next() >> 40) / static_cast<float>(1ull << 24); }
    float Range(float a, float b) { return a + (b - a) * Unit(); }
    uint64_t mState;
};

// Folds the bytes in one at a time, wrapping at 64 bits, so their order counts. Reading them as
// unsigned char keeps bytes above 127 from being sign-extended. The seeds come from here, so a
// changed constant changes the generated sounds.
uint64_t HashText(const std::string& text)
{
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : text)
    {
        h = (h ^ c) * 1099511628211ull;
    }
    return h;
}

// Builds a 44-byte header and then the samples. Numbers go out byte by byte, lowest first, so the
// file does not depend on the byte order of the machine.
std::string WavBytes(const std::vector<float>& samples)
{
    const auto put32 = [](std::string& out, uint32_t v) {
        for (int32_t i = 0; i < 4; ++i)
        {
            out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
        }
    };
    const auto put16 = [](std::string& out, uint32_t v) {
        out.push_back(static_cast<char>(v & 0xFF));
        out.push_back(static_cast<char>((v >> 8) & 0xFF));
    };
    const uint32_t dataSize = static_cast<uint32_t>(samples.size() * 2);
    std::string out = "RIFF";
    // The RIFF size leaves out its own first 8 bytes: 44 - 8 = 36, plus the data. 100 samples give
    // 200 data bytes and a size of 236.
    put32(out, 36 + dataSize);
    out += "WAVEfmt ";
    put32(out, 16);
    put16(out, 1); // PCM
    put16(out, 1); // mono
    put32(out, kSampleRate);
    // Bytes per second, at two bytes for each mono sample; the next two fields are the bytes per
    // sample frame and the bits per sample.
    put32(out, kSampleRate * 2);
    put16(out, 2);
    put16(out, 16);
    out += "data";
    put32(out, dataSize);
    for (float s : samples)
    {
        // The generators may sum beyond 1, so the clamp comes before the conversion: 1.7 becomes
        // 32000 instead of overflowing int16_t.
        const auto v = static_cast<int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32000.0f));
        put16(out, static_cast<uint16_t>(v));
    }
    return out;
}

// An effect: a gliding tone with a few partials and a burst of filtered
// noise under a quick attack and an exponential decay.
std::vector<float> EffectHit(Dice& dice)
{
    const int32_t count = static_cast<int32_t>(dice.Range(0.1f, 0.3f) * kSampleRate);
    // Drawing the exponent spreads the pitch evenly over octaves, from 150 Hz up to about 1700 Hz.
    const float f0 = 150.0f * std::pow(2.0f, dice.Range(0.0f, 3.5f));
    const float glide = dice.Range(-0.5f, 0.8f);
    const float partials[3] = {1.0f, dice.Range(0.0f, 0.6f), dice.Range(0.0f, 0.4f)};
    const float noise = dice.Range(0.05f, 0.7f);
    const float smooth = dice.Range(0.05f, 0.9f);
    const float decay = dice.Range(4.0f, 22.0f);
    std::vector<float> out(static_cast<size_t>(count));
    float phase = 0.0f;
    float filtered = 0.0f;
    for (int32_t i = 0; i < count; ++i)
    {
        const float t = static_cast<float>(i) / kSampleRate;
        const float progress = static_cast<float>(i) / static_cast<float>(count);
        // The tone starts at f0 * (1 + glide) and settles on f0. Summing the phase step by step
        // keeps the wave continuous while the frequency moves. The highest case, the third partial
        // at 1.8 * 1700 Hz, is about 9200 Hz and stays under half the sample rate.
        phase += kTwoPi * f0 * (1.0f + glide * (1.0f - progress)) / kSampleRate;
        float tone = 0.0f;
        for (int32_t k = 0; k < 3; ++k)
        {
            tone += partials[k] * std::sin(phase * static_cast<float>(k + 1));
        }
        // A one-pole low-pass: a small smooth follows the random values slowly and sounds dull,
        // one near 0.9 lets most of the hiss through.
        filtered += smooth * (dice.Range(-1.0f, 1.0f) - filtered);
        // Three factors: a 4 ms attack, the decay, and a straight fade over the last 5%. The fade
        // is needed because a slow decay has not died out by then: 4 over 0.3 s still leaves about
        // 30%.
        const float envelope = std::min(t / 0.004f, 1.0f) * std::exp(-decay * t) * std::min((1.0f - progress) * 20.0f, 1.0f);
        out[static_cast<size_t>(i)] = 0.55f * envelope * ((1.0f - noise) * tone * 0.6f + noise * filtered * 1.5f);
    }
    return out;
}

// A voice line: harmonics of a speaker's pitch shaped by two formants that
// sweep from one vowel to another, with a rise or fall of the pitch.
std::vector<float> VoiceSweep(Dice& dice, float speakerPitch)
{
    // First and second formant of each vowel, in Hz.
    static const float kVowels[5][2] = {{800, 1200}, {400, 2000}, {300, 2300}, {500, 900}, {350, 800}};
    const int32_t count = static_cast<int32_t>(dice.Range(0.12f, 0.3f) * kSampleRate);
    // Both ends are drawn independently, so they can be the same vowel, and then only the pitch
    // moves.
    const float* from = kVowels[dice.Next() % 5];
    const float* to = kVowels[dice.Next() % 5];
    const float pitch = speakerPitch * dice.Range(0.85f, 1.2f);
    const float bend = dice.Range(-0.35f, 0.35f);
    constexpr int32_t kHarmonics = 14;
    std::vector<float> out(static_cast<size_t>(count));
    float phase = 0.0f;
    for (int32_t i = 0; i < count; ++i)
    {
        const float progress = static_cast<float>(i) / static_cast<float>(count);
        const float f0 = pitch * (1.0f + bend * progress);
        phase += kTwoPi * f0 / kSampleRate;
        const float f1 = from[0] + (to[0] - from[0]) * progress;
        const float f2 = from[1] + (to[1] - from[1]) * progress;
        float sum = 0.0f;
        for (int32_t k = 1; k <= kHarmonics; ++k)
        {
            const float f = f0 * static_cast<float>(k);
            const float d1 = (f - f1) / 120.0f;
            const float d2 = (f - f2) / 180.0f;
            // Each formant is a resonance peak: a harmonic 120 Hz from f1 gets half the gain of
            // one right on it, and 180 Hz does the same for f2, whose peak is 0.6 as high.
            const float a = 1.0f / (1.0f + d1 * d1) +
                            0.6f / (1.0f + d2 * d2);
            sum += a * std::sin(phase * static_cast<float>(k));
        }
        // Measured in shares of the length, not in seconds: the first 8% fades in and the last 20%
        // fades out.
        const float envelope = std::min(progress / 0.08f, 1.0f) * std::min((1.0f - progress) / 0.2f, 1.0f);
        out[static_cast<size_t>(i)] = 0.35f * envelope * sum;
    }
    return out;
}

// A loop: every partial and the tremolo run a whole number of periods over
// the file, so its end meets its start without a click.
std::vector<float> SeamlessLoop(Dice& dice)
{
    const int32_t count = static_cast<int32_t>(dice.Range(0.15f, 0.3f) * kSampleRate);
    const float cycle = static_cast<float>(kSampleRate) / static_cast<float>(count); // Hz per period
    // Counts periods per file, not Hz, and the rounding is what makes the loop close. With 4410
    // samples one period is 5 Hz, so a draw of 452 Hz gives 90.4, rounded to 90 periods or 450 Hz.
    const float base = std::max(1.0f, std::round(dice.Range(120.0f, 900.0f) / cycle));
    const float tremolo = std::round(dice.Range(2.0f, 7.0f));
    const float partials[3] = {1.0f, dice.Range(0.1f, 0.6f), dice.Range(0.0f, 0.4f)};
    std::vector<float> out(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i)
    {
        // Dividing by count, not count - 1, puts the sample after the last exactly where sample 0
        // is, so no value is doubled at the seam.
        const float turn = kTwoPi * static_cast<float>(i) / static_cast<float>(count);
        float tone = 0.0f;
        for (int32_t k = 0; k < 3; ++k)
        {
            tone += partials[k] * std::sin(turn * base * static_cast<float>(k + 1));
        }
        const float swell = 0.75f + 0.25f * std::sin(turn * tremolo);
        out[static_cast<size_t>(i)] = 0.3f * swell * tone;
    }
    return out;
}

// Seeds its own Dice from the speaker alone, so the lines of one speaker share a pitch whatever
// the rest of their names. Without a slash, npos + 1 wraps to 0 and the word starts at the
// beginning of the name.
float SpeakerPitch(const std::string& name)
{
    // "voice/KIWI_DYING_01.wav": the speaker is the first word.
    const size_t start = name.find('/') + 1;
    const std::string speaker = name.substr(start, name.find('_', start) - start);
    Dice dice(HashText(speaker));
    return dice.Range(95.0f, 320.0f);
}

// One melody track of whole bars: a scale and a tempo per track, eighth
// notes walking the scale over a bass note on every beat.
std::vector<float> Melody(int32_t track, const std::string& name)
{
    // Semitones above the root. The five-note scales run on into the next octave so that each row
    // has seven degrees.
    static const int32_t kScales[8][7] = {
        {0, 2, 4, 5, 7, 9, 11}, {0, 2, 3, 5, 7, 8, 10}, {0, 2, 3, 5, 7, 9, 10}, {0, 2, 4, 5, 7, 9, 10},
        {0, 2, 4, 7, 9, 12, 14}, {0, 3, 5, 7, 10, 12, 15}, {0, 2, 3, 5, 7, 8, 11}, {0, 2, 4, 6, 7, 9, 11}};
    Dice dice(HashText(name));
    const int32_t* scale = kScales[track % 8];
    // The multipliers share no factor with the moduli, so neighbouring tracks differ in key and
    // tempo: track 0 has root 57 at 90 bpm, track 1 root 62 at 127 bpm.
    const int32_t root = 57 + (track * 5) % 12;
    const int32_t bpm = 90 + (track * 37) % 70;
    const int32_t beat = kMusicRate * 60 / bpm;
    // The fewest whole bars that last at least two seconds. At 90 bpm a beat is 14700 samples and
    // one bar is enough; at 127 bpm it is 10417 and two are needed.
    const int32_t bars = std::max(1, static_cast<int32_t>(std::ceil(2.0f * kMusicRate / (4.0f * beat))));
    const int32_t count = bars * 4 * beat;
    std::vector<float> out(static_cast<size_t>(count), 0.0f);
    // Adds into the buffer, so melody and bass can sound together, and stops at the end of the
    // buffer. The last 200 samples fade out to avoid a click where the note is cut.
    const auto note = [&out](int32_t start, int32_t length, float midi, float gain, float decay) {
        const float f = 440.0f * std::pow(2.0f, (midi - 69.0f) / 12.0f);
        for (int32_t i = 0; i < length && start + i < static_cast<int32_t>(out.size()); ++i)
        {
            const float t = static_cast<float>(i) / kMusicRate;
            const float fade = std::min(static_cast<float>(length - i) / 200.0f, 1.0f);
            const float s = std::sin(kTwoPi * f * t) + 0.3f * std::sin(2.0f * kTwoPi * f * t);
            out[static_cast<size_t>(start + i)] += gain * fade * std::min(t / 0.005f, 1.0f) * std::exp(-decay * t) * s;
        }
    };
    int32_t degree = static_cast<int32_t>(dice.Next() % 7);
    for (int32_t step = 0; step < bars * 8; ++step)
    {
        // Moves by -2 to +2 degrees and stays within the seven entries of the scale.
        degree = std::clamp(degree + static_cast<int32_t>(dice.Next() % 5) - 2, 0, 6);
        // Multiplying before halving keeps odd beat lengths in time: with 10417, step 1 starts at
        // 5208 and step 2 at exactly 10417.
        note(step * beat / 2, beat / 2, static_cast<float>(root + scale[degree]), 0.3f, 5.0f);
        if (step % 2 == 0)
        {
            // The third beat of a bar takes the fifth degree of the scale, the others the root,
            // two octaves below the melody's root.
            const int32_t bass = (step / 2) % 4 == 2 ? scale[4] : 0;
            note(step * beat / 2, beat, static_cast<float>(root - 24 + bass), 0.25f, 2.0f);
        }
    }
    return out;
}

// Encodes mono samples and appends the finished Ogg pages to bytes. Returns false only when the
// encoder rejects the settings, before anything is appended.
bool OggVorbisBytes(const std::vector<float>& samples, const std::string& title, uint32_t serial, std::string& bytes)
{
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, 1, kMusicRate, 0.1f) != 0)
    {
        vorbis_info_clear(&info);
        return false;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_comment_add_tag(&comment, "TITLE", title.c_str());
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    // The serial comes from the caller instead of a random source, so repeated builds give
    // identical bytes. The mask keeps it non-negative as an int.
    ogg_stream_init(&stream, static_cast<int>(serial & 0x7FFFFFFF));
    ogg_packet header;
    ogg_packet commentHeader;
    ogg_packet codeHeader;
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codeHeader);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentHeader);
    ogg_stream_packetin(&stream, &codeHeader);
    ogg_page page;
    // The page only points into memory held by the stream, so its bytes are copied before the next
    // page is asked for.
    const auto takePage = [&bytes, &page]() {
        bytes.append(reinterpret_cast<const char*>(page.header), static_cast<size_t>(page.header_len));
        bytes.append(reinterpret_cast<const char*>(page.body), static_cast<size_t>(page.body_len));
    };
    // Flushing forces the headers out even if they do not fill a page, because Vorbis audio has to
    // begin on a fresh page.
    while (ogg_stream_flush(&stream, &page) != 0)
    {
        takePage();
    }
    size_t done = 0;
    bool end = false;
    while (!end)
    {
        const size_t chunk = std::min<size_t>(1024, samples.size() - done);
        if (chunk == 0)
        {
            // A count of zero tells the encoder that the input is over; it then marks the last
            // packet, which sets the end flag on the last page and ends the outer loop.
            vorbis_analysis_wrote(&dsp, 0);
        }
        else
        {
            float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(chunk));
            std::copy_n(samples.begin() + static_cast<std::ptrdiff_t>(done), chunk, buffer[0]);
            vorbis_analysis_wrote(&dsp, static_cast<int>(chunk));
            done += chunk;
        }
        while (vorbis_analysis_blockout(&dsp, &block) == 1)
        {
            // No packet is taken here, as the block goes through the bitrate engine, which hands
            // the packets out below.
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) != 0)
            {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0)
                {
                    takePage();
                    end = end || ogg_page_eos(&page) != 0;
                }
            }
        }
    }
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    // The encoder state refers to info, so info is cleared after it.
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return true;
}
} // namespace

ASSET_GENERATOR(AudioAssets)
{
    std::set<std::string> written; // two ids may share one file
    for (int32_t id = 0; id < kFirstMusicSoundId; ++id)
    {
        const std::string& name = SoundTableFileName(id);
        // The first id with a name decides its sound. Writing it again for a second id would fail,
        // since the id is part of the seed and WriteBytes rejects different content under one
        // name.
        if (name.empty() || !written.insert(name).second)
        {
            continue;
        }
        // The run is the folder and prefix: "SFX/CHERRY_..." and "voice/..."
        // sound unlike "SFX/..." even at neighbouring ids.
        const std::string run = name.substr(0, name.find('_') == std::string::npos ? 4 : name.find('_'));
        // For "voice/KIWI_DYING_01.wav" the run is "voice/KIWI"; a name without an underscore uses
        // its first four characters.
        Dice dice(HashText(run) ^ (static_cast<uint64_t>(id) * 0x9E3779B97F4A7C15ull) ^ HashText(name));
        std::vector<float> samples;
        // Looping is tested first, so a looping sound under "voice/" also gets the seamless form.
        if (SoundTableLoops(id) != 0)
        {
            samples = SeamlessLoop(dice);
        }
        else if (name.rfind("voice/", 0) == 0)
        {
            samples = VoiceSweep(dice, SpeakerPitch(name));
        }
        else
        {
            samples = EffectHit(dice);
        }
        const std::string bytes = WavBytes(samples);
        // The result can be ignored because the writer reports and counts its own failures.
        writer.WriteBytes("Audio/" + name, bytes.data(), bytes.size());
    }
    for (int32_t id = kFirstMusicSoundId; id < kSoundTableFilled; ++id)
    {
        const std::string& name = SoundTableFileName(id);
        // The text between the first slash and the last dot: "folder/Theme.ogg" gives "Theme".
        const std::string title = name.substr(name.find('/') + 1, name.rfind('.') - name.find('/') - 1);
        std::string bytes;
        // Tracks count from 0 at the first music id, which keeps the scale index in Melody from
        // going negative.
        if (!OggVorbisBytes(Melody(id - kFirstMusicSoundId, name), title, static_cast<uint32_t>(HashText(name)), bytes))
        {
            writer.Fail("cannot encode " + name);
            continue;
        }
        writer.WriteBytes("Audio/" + name, bytes.data(), bytes.size());
    }
}
