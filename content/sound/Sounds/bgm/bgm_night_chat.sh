# Everyday chat at night: warm major sevenths, an easy walking arpeggio.
CHORDS="F3 A3 C4 E4|D3 F3 A3 C4|Bb2 D3 F3 A3|C3 E3 G3 Bb3"
BEAT=0.5; PATTERN="1 2 3 4 3 2 1 2 3 4 3 2"
music_loop
