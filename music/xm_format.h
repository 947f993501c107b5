// The XM file layout as the loader reads it: the fixed header's fields, the
// packing of pattern cells, the instrument and sample headers' sizes and bits.
// Multi-byte fields are little-endian.
#pragma once

#include <cstddef>
#include <cstdint>

namespace music::xm {

// The module header. Its size field stands at headerSizeOffset and counts from
// there: the patterns start at headerSizeOffset + that size.
inline constexpr char moduleId[] = "Extended Module: ";
inline constexpr int32_t moduleIdBytes = 17;
inline constexpr int32_t titleOffset = 17;
inline constexpr int32_t titleBytes = 20;
inline constexpr int32_t trackerNameOffset = 38;  // after the 0x1A byte at 37
inline constexpr int32_t trackerNameBytes = 20;
inline constexpr int32_t versionOffset = 58;
inline constexpr int32_t headerSizeOffset = 60;
// FastTracker 2.0x wrote 1.02 and 1.03: the instruments with their sample
// headers come before the patterns, and all sample data after them; 1.02
// stores a pattern's rows as one byte less one. Later trackers write 1.04.
inline constexpr uint16_t version102 = 0x0102;
inline constexpr uint16_t version103 = 0x0103;
inline constexpr uint16_t version104 = 0x0104;
// The header sizes FastTracker 2 writes; files may give others, and the
// loader goes by the sizes stored.
inline constexpr uint32_t moduleHeaderBytes = 276;  // counted from headerSizeOffset
inline constexpr uint32_t patternHeaderBytes = 9;
inline constexpr uint32_t instrumentHeaderBytes = 243;      // with samples
inline constexpr uint32_t emptyInstrumentHeaderBytes = 29;  // without samples
inline constexpr uint32_t sampleHeaderBytes = 40;
// One byte an entry: the order table has this many entries, whatever the song
// length.
inline constexpr size_t orderTableBytes = 256;
// The rows of a pattern the order list names but the file does not hold, as a
// tracker makes a new pattern.
inline constexpr int32_t defaultRowCount = 64;

// A pattern cell: a byte with packedCell set says which of the five fields
// follow (noteFollows .. paramFollows); any other byte is the note of a full
// five-byte cell.
inline constexpr uint8_t packedCell = 0x80;
inline constexpr uint8_t noteFollows = 0x01;  // then instrument 0x02, volume 0x04,
inline constexpr int32_t cellFields = 5;      // effect 0x08, parameter 0x10
inline constexpr uint8_t allFieldsFollow = 0x9F;
// The key-off note as the file stores it (notes 1..96 are C-0..B-7); the
// loader turns it into the song model's keyOffNote.
inline constexpr uint8_t fileKeyOffNote = 97;
inline constexpr uint8_t maxInstrumentNumber = 128;

// The instrument header: its size, a 22-byte name, a type byte, the sample
// count; the rest only when there are samples.
inline constexpr int32_t instrumentNameBytes = 22;
inline constexpr int32_t instrumentTypeBytes = 1;

// The sample header: three lengths, volume, finetune, type, panning, relative
// note, a reserved byte, a 22-byte name.
inline constexpr int32_t sampleReservedBytes = 1;
inline constexpr int32_t sampleNameBytes = 22;
inline constexpr uint8_t sampleForwardLoop = 0x01;
inline constexpr uint8_t samplePingPongLoop = 0x02;
inline constexpr uint8_t sample16Bit = 0x10;
// ModPlug's 4-bit ADPCM, marked in the reserved byte of an 8-bit sample's
// header: a 16-byte table of deltas, then one nibble a frame, low nibble first,
// each naming the table entry to add.
inline constexpr uint8_t sampleAdpcmMarker = 0xAD;
inline constexpr uint32_t adpcmTableBytes = 16;

// Instrument fade-out is stored at half the step the replayer takes per tick.
inline constexpr int32_t fadeoutScale = 2;

}  // namespace music::xm
