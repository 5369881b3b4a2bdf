# The looping music, 22050 Hz: a soft pad, a plucked arpeggio, a bass, a square-ish lead and
# light drums, all from the chord list and melody below. Notes that ring past the end wrap
# to the start, so each track loops without a seam.
import math

from synth import adsr, highpass, mix_into, noise, note_hz, pluck, tone

R = 22050
NOTE_INDEX = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}
NAMES = ["C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"]


def chord_notes(chord, octave):
    root = chord.rstrip("m")
    minor = chord.endswith("m")
    semis = NOTE_INDEX[root[0]] + (1 if "#" in root else -1 if root.endswith("b") else 0)
    out = []
    for step in (0, 3 if minor else 4, 7):
        s = semis + step
        out.append(NAMES[s % 12] + str(octave + s // 12))
    return out


def parse_melody(text):
    notes = []
    for bar in text.split("|"):
        for item in bar.split():
            name, beats = item.split(":")
            notes.append((None if name == "-" else name, float(beats)))
    return notes


def render(bpm, chords, melody, drums=True, arp_kind="pulse", lead_kind="square", lead_gain=0.2):
    beat = 60.0 / bpm
    bar = 4 * beat
    total = int(round(len(chords) * bar * R))
    out = [0.0] * total
    notes = parse_melody(melody)
    assert abs(sum(b for _, b in notes) - 4 * len(chords)) < 1e-6, "melody length must match the bars"

    def at(beats):
        return int(round(beats * beat * R))

    for i, ch in enumerate(chords):
        start = i * 4
        for n in chord_notes(ch, 4):
            pad = tone(bar + 0.4, R, note_hz(n), "sine", adsr(0.3, 0.4, 0.7, 0.4, bar))
            mix_into(out, pad, at(start), 0.06, wrap=True)
        arp = chord_notes(ch, 5)
        order = [0, 1, 2, 1, 0, 1, 2, 1]
        for k, idx in enumerate(order):
            mix_into(out, tone(0.35, R, note_hz(arp[idx]), arp_kind, pluck(0.004, 0.09)), at(start + k * 0.5), 0.045,
                     wrap=True)
        root = chord_notes(ch, 2)[0]
        fifth = chord_notes(ch, 2)[2]
        for k, (n, b) in enumerate(((root, 0), (root, 1.5), (fifth, 2), (root, 3))):
            length = 0.9 * beat
            mix_into(out, tone(length + 0.05, R, note_hz(n), "tri", adsr(0.005, 0.1, 0.7, 0.05, length)),
                     at(start + b), 0.22, wrap=True)
        if drums:
            for b in (0, 2):
                kick = tone(0.18, R, lambda t: 50 + 90 * math.exp(-t / 0.03), "sine", pluck(0.002, 0.06))
                mix_into(out, kick, at(start + b), 0.35, wrap=True)
            for k in range(8):
                hat = highpass(noise(0.04, R, 100 + k, pluck(0.001, 0.012)), R, 5000)
                mix_into(out, hat, at(start + k * 0.5), 0.05 if k % 2 else 0.025, wrap=True)
    pos = 0.0
    for name, beats in notes:
        if name:
            length = beats * beat * 0.92
            lead = tone(length + 0.15, R, note_hz(name), lead_kind, adsr(0.01, 0.08, 0.65, 0.15, length),
                        vibrato=(5.5, 0.004))
            mix_into(out, lead, at(pos), lead_gain, wrap=True)
            echo = tone(length + 0.15, R, note_hz(name), "sine", adsr(0.01, 0.08, 0.5, 0.15, length))
            mix_into(out, echo, at(pos + 0.75), lead_gain * 0.25, wrap=True)
        pos += beats
    return out


def LoadingMusic():
    return render(120, ["C", "Am", "F", "G"],
                  "E5:1 G5:1 C6:1 B5:0.5 G5:0.5 | A5:1.5 E5:0.5 C5:1 -:1 | F5:1 A5:1 C6:0.5 A5:0.5 F5:1 |"
                  " G5:1 D5:1 B4:1 -:1", drums=False, lead_kind="tri", lead_gain=0.25)


def MenuMusic():
    return render(90, ["F", "Dm", "Bb", "C", "F", "Dm", "Bb", "C"],
                  "A4:1.5 C5:0.5 F5:1 E5:1 | D5:2 A4:1 F4:1 | D5:1.5 C5:0.5 Bb4:1 D5:1 | C5:3 -:1 |"
                  " A4:1 C5:1 F5:1 A5:1 | G5:1.5 F5:0.5 D5:2 | Bb4:1 D5:1 F5:1 E5:1 | E5:1 D5:1 C5:1 -:1",
                  drums=False, lead_kind="tri", lead_gain=0.28)


def LevelMusic1():
    return render(120, ["G", "Em", "C", "D", "G", "Em", "C", "D", "Am", "C", "D", "D"],
                  "B4:0.5 D5:0.5 G5:1 F#5:0.5 G5:0.5 D5:1 | E5:1 G5:0.5 E5:0.5 B4:2 |"
                  " C5:0.5 E5:0.5 G5:1 A5:0.5 G5:0.5 E5:1 | F#5:1 A5:1 D5:2 |"
                  " G5:0.5 A5:0.5 B5:1 A5:0.5 G5:0.5 D5:1 | E5:1 B5:1 G5:2 |"
                  " E5:0.5 G5:0.5 C6:1 B5:0.5 A5:0.5 G5:1 | A5:1.5 F#5:0.5 D5:2 |"
                  " C5:1 E5:1 A5:1 G5:1 | E5:1.5 D5:0.5 C5:2 | D5:0.5 E5:0.5 F#5:1 A5:1 F#5:1 | D5:2 -:2")


def LevelMusic2():
    return render(105, ["Am", "F", "C", "G", "Am", "F", "G", "E", "F", "G", "Am", "Am"],
                  "A4:1 C5:1 E5:1.5 D5:0.5 | C5:1 A4:1 F4:2 | G4:1 C5:1 E5:1 G5:1 | F5:1.5 E5:0.5 D5:2 |"
                  " E5:1 A5:1 G5:0.5 E5:0.5 C5:1 | A4:1 C5:0.5 D5:0.5 C5:2 | B4:1 D5:1 G5:1 F5:1 |"
                  " E5:1 G#4:1 B4:2 | A4:0.5 C5:0.5 F5:1 E5:1 C5:1 | D5:0.5 G5:0.5 B5:1 A5:1 G5:1 |"
                  " A5:2 E5:1 C5:1 | A4:2 -:2", arp_kind="tri", lead_gain=0.18)


TRACKS = [LoadingMusic, MenuMusic, LevelMusic1, LevelMusic2]
