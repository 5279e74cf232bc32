# Radio static, a broken signal.
GAIN=-12
effect synth 1.2 whitenoise bandpass 1800 1200 tremolo 9 70 fade 0.05 1.2 0.3
