# Two heartbeats, low and soft.
GAIN=-3
sx -n -r $RATE -c 1 "$WORK/l.wav" synth 0.12 sine 55 fade 0 0.12 0.1
sx -n -r $RATE -c 1 "$WORK/d.wav" synth 0.1 sine 48 fade 0 0.1 0.09
sx -n -r $RATE -c 1 "$WORK/g1.wav" trim 0 0.1
sx -n -r $RATE -c 1 "$WORK/g2.wav" trim 0 0.5
sx "$WORK/l.wav" "$WORK/g1.wav" "$WORK/d.wav" "$WORK/g2.wav" "$WORK/l.wav" "$WORK/g1.wav" "$WORK/d.wav" "$WORK/hb.wav"
finish "$WORK/hb.wav"
