# The power goes down: a falling hum that dies out.
GAIN=-5
effect synth 1.2 sawtooth 240-30 lowpass 1200 fade 0 1.2 0.6
