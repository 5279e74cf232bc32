# A death: a low drone and a few cold notes.
CHORDS="D2 A2 D3|D2 A2 Eb3|D2 A2 D3|C#2 G#2 C#3"
BEAT=1.0; PATTERN="3 0 0 2 0 0"; PAD_GAIN=-12; LOW_PASS=900; REVERB=90
music_loop
