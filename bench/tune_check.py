#!/usr/bin/env python3
"""Checks a render of the tune: peak, silence, the level where the music stops,
and how closely its loudness follows a reference player's render.

usage: tune_check.py OURS.wav [REFERENCE.wav...]

Both files are 16-bit stereo WAV at the same rate. Prints the figures; exits 1
when one of them misses its mark."""
import array
import math
import sys
import wave

STOP_S = 84.5         # the show stops the music here
QUIET_BEFORE_S = 83.0  # no long silence before this
WINDOW_S = 0.05        # window of the loudness envelopes that are compared


def read(path):
    with wave.open(path, 'rb') as w:
        if w.getsampwidth() != 2 or w.getnchannels() != 2:
            sys.exit(f'{path}: not 16-bit stereo')
        rate = w.getframerate()
        data = array.array('h', w.readframes(w.getnframes()))
    if sys.byteorder == 'big':
        data.byteswap()
    return rate, data


def window_rms(data, rate, seconds, start_s=0.0, end_s=None):
    """RMS of both channels over consecutive windows, as fractions of full scale."""
    size = int(rate * seconds) * 2
    first = int(rate * start_s) * 2
    last = len(data) if end_s is None else min(len(data), int(rate * end_s) * 2)
    out = []
    for at in range(first, last - size + 1, size):
        chunk = data[at:at + size]
        out.append(math.sqrt(sum(v * v for v in chunk) / size) / 32768.0)
    return out


def db(x):
    return 20.0 * math.log10(x) if x > 0 else -200.0


def correlation(a, b):
    n = min(len(a), len(b))
    a, b = a[:n], b[:n]
    ma, mb = sum(a) / n, sum(b) / n
    cov = sum((x - ma) * (y - mb) for x, y in zip(a, b))
    va = sum((x - ma) ** 2 for x in a)
    vb = sum((y - mb) ** 2 for y in b)
    return cov / math.sqrt(va * vb)


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    ok = True
    rate, ours = read(sys.argv[1])
    head = ours[:int(rate * STOP_S) * 2]
    peak = max(abs(min(head)), max(head)) / 32768.0
    print(f'peak of the first {STOP_S} s: {db(peak):.2f} dBFS (mark: <= -1)')
    ok &= db(peak) <= -1.0

    # Silence: the longest run of 50 ms windows below -60 dBFS before 83 s.
    quiet = [db(v) < -60.0 for v in window_rms(ours, rate, WINDOW_S, 0.0, QUIET_BEFORE_S)]
    longest = run = 0
    for q in quiet:
        run = run + 1 if q else 0
        longest = max(longest, run)
    print(f'longest stretch below -60 dBFS before {QUIET_BEFORE_S} s: {longest * WINDOW_S:.2f} s (mark: <= 1)')
    ok &= longest * WINDOW_S <= 1.0

    seconds = window_rms(ours, rate, 1.0, 0.0, STOP_S)
    loudest = max(seconds)
    at_stop = window_rms(ours, rate, WINDOW_S, STOP_S - WINDOW_S, STOP_S)[0]
    print(f'loudest second: {db(loudest):.1f} dBFS at {seconds.index(loudest)} s; '
          f'at {STOP_S} s: {db(at_stop):.1f} dBFS, {db(loudest) - db(at_stop):.1f} dB below (mark: >= 20)')
    ok &= db(loudest) - db(at_stop) >= 20.0
    print('level by second:', ' '.join(f'{db(v):.0f}' for v in seconds))

    envelope = window_rms(ours, rate, WINDOW_S, 0.0, STOP_S)
    for path in sys.argv[2:]:
        ref_rate, ref = read(path)
        if ref_rate != rate:
            sys.exit(f'{path}: another rate than ours')
        r = correlation(envelope, window_rms(ref, rate, WINDOW_S, 0.0, STOP_S))
        print(f'correlation of the {WINDOW_S * 1000:.0f} ms RMS envelopes with {path}: {r:.4f} (mark: >= 0.98)')
        ok &= r >= 0.98
    return 0 if ok else 1


if __name__ == '__main__':
    sys.exit(main())
