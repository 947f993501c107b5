// The in-memory module: Song, Pattern, Cell, Instrument and Sample, as the
// loader builds them and the replayer and mixer read them.
#pragma once

#include <cstdint>
#include <memory>

#include "music/xm_format.h"

namespace music {

// One pattern cell, five bytes with no padding, exactly as the replayer indexes them.
struct Cell {
    uint8_t note = 0;        // 0 none, 1..96 C-0..B-7, keyOffNote
    uint8_t instrument = 0;  // 0 none, 1..128
    uint8_t volume = 0;      // volume-column byte, raw
    uint8_t effect = 0;      // 0..35 (0-9, A=10 .. Z=35)
    uint8_t param = 0;
};
static_assert(sizeof(Cell) == 5, "cells are addressed as five-byte records");

// The song model's key-off: the loader turns the file's key-off note
// (xm::fileKeyOffNote, 97) into this one code.
inline constexpr uint8_t keyOffNote = 255;

struct Pattern {
    int32_t rowCount = 0;
    std::unique_ptr<Cell[]> cells;  // rowCount x channelCount, row by row; null when never allocated
};

struct Sample {
    char name[23] = {};       // as stored, without trailing spaces
    // Mono PCM, length + 8 frames, zero-filled, so the mixer's interpolation may
    // read past the end without a test. Null when length is 0.
    std::unique_ptr<int16_t[]> data;
    uint32_t length = 0;      // frames
    uint32_t loopStart = 0;   // frames; 0 without a loop
    uint32_t loopLength = 0;  // frames; == length without a loop, so start + length ends the played range
    uint8_t volume = 0;       // 0..64
    int8_t finetune = 0;
    int32_t panning = 0;      // 0..255
    uint8_t bits = 0;         // 16 once loaded
    uint8_t loopType = 0;     // loopNone, loopForward or loopPingPong (0 only for the empty Sample)
    int8_t relativeNote = 0;
};

inline constexpr uint8_t loopNone = 1;
inline constexpr uint8_t loopForward = 2;
inline constexpr uint8_t loopPingPong = 4;

// Frames of zero slack allocated after every sample's data.
inline constexpr uint32_t sampleSlackFrames = 8;

// Shared by every instrument slot beyond its sample count and by notes that map to
// no sample. All fields zero, the data null.
extern const Sample emptySample;

struct EnvelopePoint {
    uint16_t x = 0;  // tick
    uint16_t y = 0;  // value
};

inline constexpr int maxEnvelopePoints = 12;
// FastTracker 2 saves 16 samples an instrument, OpenMPT up to 32 (drum kits of a
// sample a note), and other players play all 32.
inline constexpr int maxSamplesPerInstrument = 32;

// Envelope type bits.
inline constexpr uint8_t envelopeOn = 1;
inline constexpr uint8_t envelopeSustain = 2;
inline constexpr uint8_t envelopeLoop = 4;

// One envelope of an instrument as the file gives it.
struct EnvelopeSettings {
    EnvelopePoint points[maxEnvelopePoints] = {};
    uint8_t pointCount = 0;
    uint8_t sustain = 0;    // point index
    uint8_t loopStart = 0;  // point index
    uint8_t loopEnd = 0;    // point index
    uint8_t type = 0;       // envelopeOn | envelopeSustain | envelopeLoop
};

struct Instrument {
    char name[23] = {};
    int32_t sampleCount = 0;                       // 0..32
    const Sample* samples[maxSamplesPerInstrument] = {}; // slots >= sampleCount point at emptySample
    uint8_t sampleMap[96] = {};                    // entry k serves note k + 1
    EnvelopeSettings volumeEnvelope;
    EnvelopeSettings panningEnvelope;
    uint8_t vibratoType = 0;
    uint8_t vibratoSweep = 0;
    uint8_t vibratoDepth = 0;
    uint8_t vibratoRate = 0;
    uint16_t fadeout = 0;  // twice the file's value
    // The sample count the file gave when above 32: only the first 32 are kept.
    uint16_t declaredSampleCount = 0;

    // Owns the Sample records that slots 0..sampleCount-1 point at.
    std::unique_ptr<Sample[]> sampleStorage;
};

inline constexpr uint16_t linearFrequencyTable = 1;  // bit 0 of flags

// The module as loaded: read-only once the loader has returned it. What playing
// it changes lives in the Player.
struct Song {
    char title[21] = {};        // as stored, without trailing spaces
    char trackerName[21] = {};  // the program that wrote the file
    std::unique_ptr<Pattern[]> patterns;        // patternCount
    std::unique_ptr<Instrument[]> instruments;  // instrumentCount, indexed by number - 1
    int16_t songLength = 0;
    int16_t restartPosition = 0;
    int16_t channelCount = 0;
    int32_t usedPatternCount = 0;
    int32_t patternCount = 0;
    int16_t instrumentCount = 0;
    uint16_t flags = 0;
    int16_t defaultSpeed = 0;
    int16_t defaultBpm = 0;
    uint8_t orderTable[xm::orderTableBytes] = {};
    uint8_t initialGlobalVolume = 0;

    // What the loader made good in a file that trackers wrote short or odd, so
    // that a tool can tell the musician.
    uint16_t formatVersion = 0;            // 0x0104, or 0x0102/0x0103 for the older layout
    bool orderListWasEmpty = false;        // played as pattern 0 once
    int32_t firstShortPattern = -1;        // the first pattern whose data ended before its last row
    int16_t firstMissingInstrument = 0;    // 1-based: from it on the file held no instrument (empty)
};

}  // namespace music
