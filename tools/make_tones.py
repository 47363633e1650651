#!/usr/bin/env python3
"""Writes the bench form's sounds into data/sounds/: short sine tones of our own.

WarningSound.wav  two falling beeps (an error in the bench log);
reminder.wav      one soft rising chime (the operator must act);
TestCompleted.wav three rising notes (a verification run has ended).

Usage: tools/make_tones.py [folder]   (default: data/sounds beside this repository's tools/)
"""
import math
import os
import struct
import sys
import wave

RATE = 22050


def tone(freq_from, freq_to, seconds, volume):
    """A sine sweep with 10 ms fades, as 16-bit samples."""
    count = int(RATE * seconds)
    fade = int(RATE * 0.01)
    phase = 0.0
    samples = []
    for i in range(count):
        freq = freq_from + (freq_to - freq_from) * i / count
        phase += 2 * math.pi * freq / RATE
        envelope = min(1.0, i / fade, (count - i) / fade)
        samples.append(int(32767 * volume * envelope * math.sin(phase)))
    return samples


def silence(seconds):
    return [0] * int(RATE * seconds)


def write(path, samples):
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(struct.pack("<%dh" % len(samples), *samples))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "data", "sounds")
    os.makedirs(folder, exist_ok=True)
    write(os.path.join(folder, "WarningSound.wav"),
          tone(880, 660, 0.18, 0.6) + silence(0.08) + tone(880, 660, 0.18, 0.6))
    write(os.path.join(folder, "reminder.wav"), tone(520, 780, 0.35, 0.4))
    write(os.path.join(folder, "TestCompleted.wav"),
          tone(523, 523, 0.15, 0.4) + tone(659, 659, 0.15, 0.4) + tone(784, 784, 0.3, 0.4))


if __name__ == "__main__":
    main()
