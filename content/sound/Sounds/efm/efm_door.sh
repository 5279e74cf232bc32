# A door opens and closes: a low creak, then a soft thud.
GAIN=-4
sx -n -r $RATE -c 1 "$WORK/creak.wav" synth 0.6 sawtooth 180-140 tremolo 23 80 lowpass 900 fade 0.05 0.6 0.2
sx -n -r $RATE -c 1 "$WORK/thud.wav" synth 0.25 brownnoise lowpass 200 fade 0 0.25 0.2
sx "$WORK/creak.wav" "$WORK/thud.wav" "$WORK/door.wav"
finish "$WORK/door.wav" reverb 20
