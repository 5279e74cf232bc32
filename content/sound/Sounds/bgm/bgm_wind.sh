# Wind on the roof: open fifths that sway, few notes.
CHORDS="E3 B3 E4|D3 A3 D4|C3 G3 C4|D3 A3 D4"
BEAT=0.9; PATTERN="3 0 2 0 0 1 0 0"; PAD_WAVE=triangle; LOW_PASS=1400; REVERB=90
music_loop
