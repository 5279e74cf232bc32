# Glass breaking: a bright crash with ringing shards.
GAIN=-6
sx -n -r $RATE -c 1 "$WORK/crash.wav" synth 0.3 whitenoise highpass 3000 fade 0 0.3 0.28
sx -n -r $RATE -c 1 "$WORK/ring.wav" synth 0.6 sine 3520 sine 4186 sine 5274 remix - fade 0 0.6 0.58
sx -m "$WORK/crash.wav" "$WORK/ring.wav" "$WORK/glass.wav"
finish "$WORK/glass.wav" reverb 40
