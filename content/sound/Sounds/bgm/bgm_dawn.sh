# Dawn after the night: slow rising major chords, hopeful.
CHORDS="F3 A3 C4|G3 B3 D4|A3 C4 E4|C4 E4 G4"
BEAT=0.85; PATTERN="1 2 3 0 2 3 0 0"; REVERB=80
music_loop
