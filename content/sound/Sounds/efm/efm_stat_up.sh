# A stat rises: a quick upward arpeggio.
GAIN=-7
tone_seq "$WORK/u.wav" 0.08 triangle C5 E5 G5 C6
finish "$WORK/u.wav" reverb 30
