# The basement: a low machine hum with a few hollow notes.
CHORDS="C2 G2 C3|C2 G2 C3|C2 Ab2 C3|C2 G2 Bb2"
BEAT=0.9; PATTERN="3 0 0 0 2 0"; PAD_GAIN=-10; LOW_PASS=700; REVERB=60
music_loop
