# A diesel excavator working nearby: engine rumble and a rattle.
GAIN=-5
sx -n -r $RATE -c 1 "$WORK/e.wav" synth 2.5 square 38 tremolo 11 60 lowpass 400 fade 0.3 2.5 0.6
sx -n -r $RATE -c 1 "$WORK/r.wav" synth 2.5 brownnoise tremolo 7 90 lowpass 900 fade 0.3 2.5 0.6
sx -m "$WORK/e.wav" "$WORK/r.wav" "$WORK/x.wav"
finish "$WORK/x.wav"
