# Tension: quick repeated notes over a diminished turn, darker filter.
CHORDS="C3 Eb3 G3|C3 Eb3 Gb3|Ab2 C3 Eb3|G2 B2 D3 F3"
BEAT=0.3; PATTERN="1 1 2 1 3 1 2 1 1 1 2 1 3 2 1 2"; PAD_GAIN=-14; LOW_PASS=1500; REVERB=40
music_loop
