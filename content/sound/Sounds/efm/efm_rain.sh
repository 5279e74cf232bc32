# Rain against a window: filtered noise, a few seconds, soft edges.
GAIN=-10
effect synth 4 pinknoise lowpass 2500 highpass 300 tremolo 0.4 20 fade 0.8 4 1.2
