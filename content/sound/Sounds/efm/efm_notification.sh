# In-game notification: a bright two-note chime.
GAIN=-6
tone_seq "$WORK/n.wav" 0.18 sine B5 E6
finish "$WORK/n.wav" reverb 40
