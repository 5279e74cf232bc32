# A message arrives: a rounded bubble pop.
GAIN=-9
effect synth 0.12 sine 600-1100 fade q 0.005 0.12 0.1
