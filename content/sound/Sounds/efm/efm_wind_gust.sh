# A gust of wind that rises and falls.
GAIN=-6
effect synth 2 pinknoise lowpass 900 highpass 150 fade q 0.8 2 1.1
