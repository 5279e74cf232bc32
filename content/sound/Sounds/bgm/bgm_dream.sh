# Dream: floating whole-tone colours, slow and hazy.
CHORDS="C4 E4 G#4|D4 F#4 A#4|C4 E4 G#4|Bb3 D4 F#4"
BEAT=0.8; PATTERN="3 2 1 2 3 0 2 0"; PAD_WAVE=triangle; REVERB=100; LOW_PASS=2400
music_loop
