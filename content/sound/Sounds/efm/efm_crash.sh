# Something heavy falls: a crash of noise with a low thump.
GAIN=-3
sx -n -r $RATE -c 1 "$WORK/n.wav" synth 0.6 pinknoise lowpass 3000 fade 0 0.6 0.55
sx -n -r $RATE -c 1 "$WORK/t.wav" synth 0.5 sine 70-40 fade 0 0.5 0.45
sx -m "$WORK/n.wav" "$WORK/t.wav" "$WORK/c.wav"
finish "$WORK/c.wav" reverb 40
