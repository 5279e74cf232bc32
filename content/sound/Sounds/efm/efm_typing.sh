# Someone typing: a burst of soft key clicks.
GAIN=-9
parts=""
for i in 1 2 3 4 5 6 7; do
  sx -n -r $RATE -c 1 "$WORK/c$i.wav" synth 0.025 whitenoise highpass 2000 fade 0 0.025 0.02
  sx -n -r $RATE -c 1 "$WORK/g$i.wav" trim 0 "0.0$((i % 3 + 5))"
  parts="$parts $WORK/c$i.wav $WORK/g$i.wav"
done
sx $parts "$WORK/t.wav"
finish "$WORK/t.wav"
