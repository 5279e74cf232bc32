# An old lamp flickers on: an electric buzz that stutters.
GAIN=-8
effect synth 0.8 sawtooth 100 sawtooth 200 remix - tremolo 23 100 lowpass 2500 fade 0.02 0.8 0.2
