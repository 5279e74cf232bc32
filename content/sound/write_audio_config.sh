#!/bin/sh
# Rewrites content/resources/Sounds/AudioConfig.json from the recipes here: one item per recipe, music
# (bgm_*) looping at 0.6 in Music_Category, effects at 0.8 in Sound_Category, music changing over 1.5 s. Run it after adding a recipe;
# adjust single volumes in the case list below.
set -eu
cd "$(dirname "$0")"
out=../resources/Sounds/AudioConfig.json
{
  echo '{'
  echo '  "musicCrossFade": 1.5,'
  echo '  "categories": ['
  echo '    {"name": "Music_Category", "volume": 1.0},'
  echo '    {"name": "Sound_Category", "volume": 1.0}'
  echo '  ],'
  echo '  "items": ['
  first=1
  for f in Sounds/bgm/*.sh Sounds/efm/*.sh; do
    id=$(basename "$f" .sh)
    rel=${f%.sh}.ogg
    case $id in
      bgm_*) cat=Music_Category; vol=0.6; max=1; loop=true ;;
      *) cat=Sound_Category; vol=0.8; max=3; loop=false ;;
    esac
    case $id in
      efm_menu_click|efm_select_click|efm_popup) vol=0.7 ;;
      efm_rain|efm_wind|efm_wind_gust|efm_excavator) vol=0.6 ;;
    esac
    [ $first = 1 ] || echo ','
    first=0
    printf '    {"id": "%s", "category": "%s", "file": "%s", "volume": %s, "maxInstances": %s, "loop": %s}' \
      "$id" "$cat" "$rel" "$vol" "$max" "$loop"
  done
  echo
  echo '  ]'
  echo '}'
} > "$out"
