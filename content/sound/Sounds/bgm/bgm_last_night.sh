# The last night: the title's chords, slower and in a lower voice.
CHORDS="A2 C3 E3 G3|F2 A2 C3 E3|C3 E3 G3 B3|G2 B2 D3 F#3"
BEAT=0.75; PATTERN="1 3 2 4 3 2 1 0"; REVERB=85
music_loop
