# A short, soft tick for menu buttons.
GAIN=-10
effect synth 0.06 sine 1400 sine 2100 fade 0 0.06 0.05
