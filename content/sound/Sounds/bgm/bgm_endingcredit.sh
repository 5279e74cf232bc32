# Ending credits: the title progression in C major, unhurried.
CHORDS="C3 E3 G3 B3|A2 C3 E3 G3|F3 A3 C4 E4|G3 B3 D4 F4"
BEAT=0.6; PATTERN="1 3 2 4 1 3 2 4"
music_loop
