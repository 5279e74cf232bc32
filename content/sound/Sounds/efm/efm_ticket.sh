# Tickets granted or spent: a coin-like ding.
GAIN=-7
effect synth 0.4 sine 1568 sine 2349 remix - fade 0 0.4 0.36 reverb 30
