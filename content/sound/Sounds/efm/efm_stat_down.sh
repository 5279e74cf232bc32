# A stat falls: a quick downward minor arpeggio.
GAIN=-7
tone_seq "$WORK/d.wav" 0.09 triangle C5 A4 F4 D4
finish "$WORK/d.wav" reverb 30
