# Ending card: the title theme's chords, resolved and slower.
CHORDS="F3 A3 C4 E4|G3 B3 D4|E3 G3 B3|A3 C4 E4"
BEAT=0.8; PATTERN="1 2 3 4 3 2 1 0"
music_loop
