# Metal bends and creaks under weight.
GAIN=-6
effect synth 1.3 sawtooth 330-260 tremolo 9 70 bandpass 500 300 fade 0.15 1.3 0.4 reverb 50
