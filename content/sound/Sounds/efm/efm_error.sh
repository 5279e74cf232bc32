# A refused action: a low two-note buzz.
GAIN=-9
tone_seq "$WORK/e.wav" 0.12 square E3 C3
finish "$WORK/e.wav" lowpass 1500
