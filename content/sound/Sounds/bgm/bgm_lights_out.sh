# The lights go out: low, slow and uneasy.
CHORDS="C3 Eb3 G3|Db3 F3 Ab3|C3 Eb3 G3|B2 D3 F3"
BEAT=0.6; PATTERN="1 0 1 0 2 0 3 0"; PAD_GAIN=-13; LOW_PASS=1000; REVERB=70
music_loop
