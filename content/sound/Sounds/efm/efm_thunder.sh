# Distant thunder: a low rumble that swells and fades.
GAIN=-3
effect synth 2.5 brownnoise lowpass 160 tremolo 3 60 fade q 0.3 2.5 1.8 reverb 60
