#!/bin/sh
# Renders one sound recipe: make_sound.sh RECIPE OUT.ogg
# A recipe is a shell fragment that uses the helpers below and writes "$OUT"; all sound is made by sox, mono,
# 24 kHz, Ogg Vorbis, so the build stays fast and the resources small.
set -eu
RECIPE=$1
OUT=$2
RATE=24000
WORK=$(mktemp -d "${TMPDIR:-/tmp}/tlsound.XXXXXX")
trap 'rm -rf "$WORK"' EXIT INT TERM
mkdir -p "$(dirname "$OUT")"

# freq NOTE: equal-tempered frequency of a note name such as A4, C#3 or Bb2.
freq() {
  echo "$1" | awk '{
    n = substr($0, 1, 1); rest = substr($0, 2); acc = 0
    if (substr(rest, 1, 1) == "#") { acc = 1; rest = substr(rest, 2) }
    else if (substr(rest, 1, 1) == "b") { acc = -1; rest = substr(rest, 2) }
    split("C D E F G A B", names, " "); split("0 2 4 5 7 9 11", steps, " ")
    for (i = 1; i <= 7; i++) if (names[i] == n) s = steps[i]
    midi = (rest + 1) * 12 + s + acc
    printf "%.2f", 440 * exp(log(2) * (midi - 69) / 12)
  }'
}

# sx ARGS...: sox with the common output format.
sx() { sox -V1 -q "$@"; }

# Music: a loop of soft pads with a plucked arpeggio over them.
# Set CHORDS (chords separated by "|", notes by blanks), BEAT (seconds per arpeggio note), PATTERN (indices
# into the chord, 1-based, or 0 for a rest), PAD_GAIN, ARP_GAIN (dB), PAD_WAVE (sine, triangle), REVERB
# (0-100), LOW_PASS (Hz) and REPEAT (times the progression plays); then call music_loop.
CHORDS=""; BEAT=0.5; PATTERN="1 2 3 2"; PAD_GAIN=-16; ARP_GAIN=-10; PAD_WAVE=sine; REVERB=60; LOW_PASS=3200; REPEAT=2
music_loop() {
  n=0
  pads=""; arps=""
  old_ifs=$IFS
  IFS='|'
  set -- $CHORDS
  IFS=$old_ifs
  for chord in "$@"; do
    n=$((n + 1))
    steps=$(echo "$PATTERN" | wc -w)
    dur=$(awk "BEGIN { printf \"%.3f\", $steps * $BEAT }")
    tones=""
    for note in $chord; do tones="$tones $PAD_WAVE $(freq "$note")"; done
    root=$(freq "$(echo "$chord" | awk '{print $1}')")
    low=$(awk "BEGIN { printf \"%.2f\", $root / 2 }")
    sx -n -r $RATE "$WORK/pad$n.wav" synth "$dur" $tones sine "$low" remix - \
       tremolo 0.25 15 fade t 0.6 "$dur" 0.6 gain -n "$PAD_GAIN"
    pads="$pads $WORK/pad$n.wav"
    k=0
    for idx in $PATTERN; do
      k=$((k + 1))
      f="$WORK/arp${n}_$k.wav"
      if [ "$idx" -eq 0 ]; then
        sx -n -r $RATE -c 1 "$f" trim 0 "$BEAT"
      else
        note=$(echo "$chord" | awk -v i="$idx" '{ j = (i - 1) % NF + 1; print $j }')
        hi=$(awk "BEGIN { printf \"%.2f\", $(freq "$note") * 2 }")
        sx -n -r $RATE -c 1 "$f" synth "$BEAT" pluck "$hi" fade 0 "$BEAT" "$BEAT" gain -n "$ARP_GAIN"
      fi
      arps="$arps $f"
    done
  done
  # The progression plays REPEAT times so that a loop lasts 10 to 30 seconds.
  all_pads=""; all_arps=""
  r=0
  while [ $r -lt "$REPEAT" ]; do all_pads="$all_pads $pads"; all_arps="$all_arps $arps"; r=$((r + 1)); done
  sx $all_pads "$WORK/pads.wav"
  sx $all_arps "$WORK/arps.wav"
  sx -m "$WORK/pads.wav" "$WORK/arps.wav" -r $RATE -c 1 "$WORK/mix.wav" \
     lowpass "$LOW_PASS" reverb "$REVERB" 50 80 remix - fade t 0.02 0 0.05 gain -n -3
  sx "$WORK/mix.wav" -r $RATE -c 1 -C 2 "$OUT"
}

# Effects: effect ARGS... renders `sox -n ARGS` (a synth chain) into the output, normalised to GAIN dB.
GAIN=-4
effect() {
  sx -n -r $RATE -c 1 "$WORK/fx.wav" "$@"
  sx "$WORK/fx.wav" -r $RATE -c 1 "$WORK/fxn.wav" remix - gain -n "$GAIN"
  sx "$WORK/fxn.wav" -C 3 "$OUT"
}

# tone_seq OUT_WAV DUR WAVE NOTE...: notes of one wave back to back, each DUR seconds with a soft tail.
tone_seq() {
  dst=$1; d=$2; wave=$3; shift 3
  parts=""; i=0
  for note in "$@"; do
    i=$((i + 1))
    sx -n -r $RATE -c 1 "$WORK/ts$i.wav" synth "$d" "$wave" "$(freq "$note")" fade 0.005 "$d" "$(awk "BEGIN{print $d*0.8}")"
    parts="$parts $WORK/ts$i.wav"
  done
  sx $parts "$dst"
}

# finish SRC_WAV [EFFECTS...]: normalise a prepared wave into the output.
finish() {
  src=$1; shift
  sx "$src" -r $RATE -c 1 "$WORK/fin.wav" remix - "$@" gain -n "$GAIN"
  sx "$WORK/fin.wav" -C 3 "$OUT"
}

. "$RECIPE"
test -s "$OUT"
