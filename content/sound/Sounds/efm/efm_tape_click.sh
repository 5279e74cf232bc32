# A tape recorder's key is pressed: a mechanical click and a short whir.
GAIN=-6
sx -n -r $RATE -c 1 "$WORK/c.wav" synth 0.05 whitenoise bandpass 1800 900 fade 0 0.05 0.045
sx -n -r $RATE -c 1 "$WORK/w.wav" synth 0.5 sine 90 tremolo 30 40 lowpass 600 fade 0.05 0.5 0.3
sx "$WORK/c.wav" "$WORK/w.wav" "$WORK/t.wav"
finish "$WORK/t.wav"
