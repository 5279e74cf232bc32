# Wind on a rooftop.
GAIN=-10
effect synth 3 brownnoise lowpass 700 tremolo 0.3 60 fade 0.8 3 1.2
