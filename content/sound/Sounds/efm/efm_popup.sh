# A popup opens: a soft low pop.
GAIN=-10
effect synth 0.1 sine 440-660 fade q 0.005 0.1 0.08
