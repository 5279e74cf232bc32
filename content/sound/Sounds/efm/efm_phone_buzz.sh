# A phone vibrating on a table: two buzzes.
GAIN=-5
sx -n -r $RATE -c 1 "$WORK/b.wav" synth 0.35 square 160 tremolo 40 90 lowpass 1200 fade 0.01 0.35 0.03
sx -n -r $RATE -c 1 "$WORK/gap.wav" trim 0 0.15
sx "$WORK/b.wav" "$WORK/gap.wav" "$WORK/b.wav" "$WORK/buzz.wav"
finish "$WORK/buzz.wav"
