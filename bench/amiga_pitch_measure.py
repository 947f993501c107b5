#!/usr/bin/env python3
"""Measures the pitch of each note segment of amiga_pitch's module in WAV renders
and prints them beside the pitch the Amiga period rule intends.

usage: amiga_pitch_measure.py NAME=FILE.wav [NAME=FILE.wav ...]"""
import array
import math
import sys
import wave

SEGMENT_S = 16 * 6 * 2.5 / 125  # 16 rows at speed 6, 125 BPM
# (label, real note, finetune): real note 48 is C-4, 8363 Hz for the sample.
SEGMENTS = [("C-4", 48, 0), ("A-4", 57, 0), ("C-2", 24, 0), ("C-6", 72, 0),
            ("C-4 fine +64", 48, 64), ("C-4 fine -100", 48, -100),
            ("C-4 rel +5", 53, 0), ("C-3 fine -100", 36, -100)]
CYCLE_FRAMES = 32


def intended(real_note, finetune):
    return 8363 * 2 ** ((real_note - 48) / 12 + finetune / 1536) / CYCLE_FRAMES


def read_mono(path):
    with wave.open(path, 'rb') as w:
        rate, channels, width = w.getframerate(), w.getnchannels(), w.getsampwidth()
        raw = w.readframes(w.getnframes())
    if width == 2:
        data = array.array('h', raw)
    elif width == 4:
        data = array.array('f', raw)
    else:
        sys.exit(f'{path}: unsupported sample width {width}')
    if sys.byteorder == 'big':
        data.byteswap()
    return rate, [sum(data[i:i + channels]) for i in range(0, len(data), channels)]


def pitch(samples, rate, start_s, end_s):
    """Frequency from the rising zero crossings, with linear interpolation."""
    a, b = int(start_s * rate), int(end_s * rate)
    crossings = []
    for i in range(max(a, 1), min(b, len(samples))):
        x0, x1 = samples[i - 1], samples[i]
        if x0 < 0 <= x1 and x1 != x0:
            crossings.append(i - 1 + (-x0) / (x1 - x0))
    if len(crossings) < 3:
        return float('nan')
    return (len(crossings) - 1) * rate / (crossings[-1] - crossings[0])


def main():
    renders = []
    for arg in sys.argv[1:]:
        name, path = arg.split('=', 1)
        rate, samples = read_mono(path)
        renders.append((name, rate, samples))
    print(f"{'note':15} {'intended Hz':>11}" + ''.join(f" {n:>10} {'cents':>6}" for n, _, _ in renders))
    worst = {n: 0.0 for n, _, _ in renders}
    for k, (label, real_note, finetune) in enumerate(SEGMENTS):
        want = intended(real_note, finetune)
        line = f"{label:15} {want:11.2f}"
        for name, rate, samples in renders:
            got = pitch(samples, rate, k * SEGMENT_S + 0.3, (k + 1) * SEGMENT_S - 0.3)
            cents = 1200 * math.log2(got / want)
            worst[name] = max(worst[name], abs(cents))
            line += f" {got:10.2f} {cents:+6.1f}"
        print(line)
    print("largest deviation (cents): " + ", ".join(f"{n} {c:.1f}" for n, c in worst.items()))


if __name__ == '__main__':
    main()
