# Four footsteps on a hard floor.
GAIN=-5
sx -n -r $RATE -c 1 "$WORK/s.wav" synth 0.07 pinknoise lowpass 900 fade 0 0.07 0.06
sx -n -r $RATE -c 1 "$WORK/gap.wav" trim 0 0.38
sx "$WORK/s.wav" "$WORK/gap.wav" "$WORK/s.wav" "$WORK/gap.wav" "$WORK/s.wav" "$WORK/gap.wav" "$WORK/s.wav" "$WORK/steps.wav"
finish "$WORK/steps.wav" reverb 30
