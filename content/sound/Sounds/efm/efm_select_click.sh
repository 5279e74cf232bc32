# Choosing a reply: two rising soft notes.
GAIN=-8
tone_seq "$WORK/s.wav" 0.09 sine E5 A5
finish "$WORK/s.wav" reverb 30
