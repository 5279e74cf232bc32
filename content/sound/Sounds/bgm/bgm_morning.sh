# Morning: light and open, a gentle major arpeggio.
CHORDS="C4 E4 G4|G3 B3 D4|A3 C4 E4|F3 A3 C4"
BEAT=0.4; PATTERN="1 2 3 2 1 3 2 3"; ARP_GAIN=-11
music_loop
