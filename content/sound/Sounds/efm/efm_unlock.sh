# Something unlocked (achievement, history, profile): a sparkling rise.
GAIN=-6
tone_seq "$WORK/u.wav" 0.1 sine G5 B5 D6 G6
finish "$WORK/u.wav" reverb 50
