# Daylight: brisk and clear.
CHORDS="D4 F#4 A4|B3 D4 F#4|G3 B3 D4|A3 C#4 E4"
BEAT=0.3; PATTERN="1 2 3 2 1 2 3 2 1 3 2 3"; ARP_GAIN=-11; REVERB=40
music_loop
