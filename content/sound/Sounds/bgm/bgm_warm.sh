# Trust and relief: bright major loop.
CHORDS="G3 B3 D4|E3 G3 B3|C3 E3 G3|D3 F#3 A3"
BEAT=0.45; PATTERN="1 2 3 2 1 2 3 2 1 3 2 3"
music_loop
