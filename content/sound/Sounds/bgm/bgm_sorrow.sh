# Loss: slow descending minor line, long reverb.
CHORDS="A3 C4 E4|G3 B3 E4|F3 A3 D4|E3 G#3 B3"
BEAT=0.9; PATTERN="3 2 1 0 2 1 0 0"; REVERB=90; ARP_GAIN=-12
music_loop
