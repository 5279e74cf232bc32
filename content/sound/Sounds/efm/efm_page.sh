# A page turns: a short swish.
GAIN=-10
effect synth 0.3 pinknoise highpass 1200 lowpass 6000 fade q 0.08 0.3 0.2
