# A slow door creak.
GAIN=-5
effect synth 1.1 sawtooth 210-150 tremolo 17 85 lowpass 1100 highpass 120 fade 0.1 1.1 0.3
