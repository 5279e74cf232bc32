# A key turns in a lock: two metallic clicks.
GAIN=-6
sx -n -r $RATE -c 1 "$WORK/c.wav" synth 0.04 square 2400 bandpass 2400 600 fade 0 0.04 0.035
sx -n -r $RATE -c 1 "$WORK/g.wav" trim 0 0.12
sx -n -r $RATE -c 1 "$WORK/d.wav" synth 0.06 square 1500 bandpass 1500 500 fade 0 0.06 0.05
sx "$WORK/c.wav" "$WORK/g.wav" "$WORK/d.wav" "$WORK/k.wav"
finish "$WORK/k.wav" reverb 20
