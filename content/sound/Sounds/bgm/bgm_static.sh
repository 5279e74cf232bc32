# A radio between stations: a wavering cluster, quick muffled notes.
CHORDS="F3 Gb3 C4|E3 F3 B3|F3 Gb3 C4|Eb3 E3 Bb3"
BEAT=0.35; PATTERN="1 3 0 2 0 3 1 0 2 3 0 1"; PAD_WAVE=triangle; LOW_PASS=1200; REVERB=50
music_loop
