# Prologue: a single soft pad line, sparse notes, like a screen waking in the dark.
CHORDS="D3 A3 D4 F4|Bb2 F3 Bb3 D4|F3 C4 F4 A4|C3 G3 C4 E4"
BEAT=0.8; PATTERN="1 0 3 0 4 0 3 0"; ARP_GAIN=-13
music_loop
