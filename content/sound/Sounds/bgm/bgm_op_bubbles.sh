# Title theme: a slow, hopeful night loop in A minor rising to C.
CHORDS="A3 C4 E4 G4|F3 A3 C4 E4|C3 E3 G3 B3|G3 B3 D4 F#4"
BEAT=0.75; PATTERN="1 3 2 4 3 2 1 3"
music_loop
