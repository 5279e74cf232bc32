# Something is off: minor chords with a flat second, a low sparse pluck.
CHORDS="E3 G3 B3|F3 A3 C4|E3 G3 B3|D#3 F#3 A3 B3"
BEAT=0.7; PATTERN="1 0 2 3 0 2 1 0"; PAD_WAVE=triangle; LOW_PASS=1800; REVERB=80
music_loop
