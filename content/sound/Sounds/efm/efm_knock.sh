# Three knocks on a wooden door.
GAIN=-3
sx -n -r $RATE -c 1 "$WORK/k.wav" synth 0.09 brownnoise lowpass 500 fade 0 0.09 0.08
sx -n -r $RATE -c 1 "$WORK/gap.wav" trim 0 0.14
sx "$WORK/k.wav" "$WORK/gap.wav" "$WORK/k.wav" "$WORK/gap.wav" "$WORK/k.wav" "$WORK/kk.wav"
finish "$WORK/kk.wav" reverb 25
