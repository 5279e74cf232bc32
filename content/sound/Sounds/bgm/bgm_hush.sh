# Hush: a quiet, close loop for whispered conversations at night.
CHORDS="D3 F3 A3 C4|Bb2 D3 F3 A3|G2 Bb2 D3 F3|A2 C#3 E3 G3"
BEAT=0.8; PATTERN="1 0 3 0 2 0 4 0"; PAD_GAIN=-18; ARP_GAIN=-14; LOW_PASS=2000; REVERB=80
music_loop
