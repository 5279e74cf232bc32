# A camera shutter: two quick clicks.
GAIN=-6
sx -n -r $RATE -c 1 "$WORK/c.wav" synth 0.03 whitenoise bandpass 2500 800 fade 0 0.03 0.025
sx -n -r $RATE -c 1 "$WORK/g.wav" trim 0 0.06
sx "$WORK/c.wav" "$WORK/g.wav" "$WORK/c.wav" "$WORK/cam.wav"
finish "$WORK/cam.wav"
