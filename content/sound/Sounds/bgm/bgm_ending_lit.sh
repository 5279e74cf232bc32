# The lit ending: warm resolution of the whole story's theme.
CHORDS="F3 A3 C4 E4|C3 E3 G3 B3|D3 F3 A3 C4|Bb2 D3 F3 A3"
BEAT=0.6; PATTERN="1 2 3 4 3 2 3 4"; REVERB=75
music_loop
