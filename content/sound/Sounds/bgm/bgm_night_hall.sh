# The building's hallway at night: a slow minor walk with a long echo.
CHORDS="A2 E3 A3 C4|F2 C3 F3 A3|D3 F3 A3|E2 B2 E3 G#3"
BEAT=0.7; PATTERN="1 2 3 4 0 3 2 0"; REVERB=95; LOW_PASS=2200
music_loop
