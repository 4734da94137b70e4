#!/usr/bin/env bash
# The font preview (-fonts) driven by synthetic keys: it shows the sample rows of the game's
# font; L picks the heading font through the open dialog (typed into it) and the rows change
# where the text is; R lays the same font out again and nothing changes; a font with a damaged
# glyph file and a font that does not exist are logged and the preview goes on; picking the
# game's font again brings the first picture back. Pictures go to $PD_SHOT_DIR (by default
# <build>/screenshots). Closing the window ends with 0.
source "$(dirname "$0")/common.sh"
TITLE="Plonkety Dobs"
DIALOG="Load Bimap Font"
BUILD_DIR=$(cd "$(dirname "$PD_GAME")/.." && pwd)
SHOTS=${PD_SHOT_DIR:-$BUILD_DIR/screenshots}
mkdir -p "$SHOTS"

# Links to the generated data; the textures and fonts folders are the run's own, so that they
# can hold a damaged font ("Broken": the game font's texture, a glyph file of nothing).
mkdir -p "$WORK/run/data/textures" "$WORK/run/data/fonts"
for entry in "$PD_DATA_DIR"/*; do
  case "$(basename "$entry")" in HISCORES.BIN | profile.cfg | textures | fonts) continue ;; esac
  ln -s "$entry" "$WORK/run/data/$(basename "$entry")"
done
for folder in textures fonts; do
  for entry in "$PD_DATA_DIR/$folder"/*; do ln -s "$entry" "$WORK/run/data/$folder/"; done
done
cp "$PD_DATA_DIR/textures/PD_Font.tga" "$WORK/run/data/textures/Broken.tga"
printf 'not a glyph file' >"$WORK/run/data/fonts/Broken.dat"
# The files picked in the dialog: only their names count, not their folder.
mkdir -p "$WORK/pick"
for name in PD_Heading_Font PD_Font Broken Missing; do : >"$WORK/pick/$name.tga"; done

# The dialog keeps its recent files in the home folder: the run's own.
mkdir -p "$WORK/home"
(cd "$WORK/run" && HOME="$WORK/home" exec "$PD_GAME" -fonts) >"$WORK/game.log" 2>&1 &
GAME_PID=$!
trap 'kill "$GAME_PID" 2>/dev/null || true; rm -rf "$WORK"' EXIT

wait_window "the preview"

# The band of the window that holds the four rows, and the count of its bright (text) pixels.
BAND="1024x320+0+220"
bright_pixels() {
  convert "$1" -crop "$BAND" +repage -colorspace Gray -threshold 50% -format "%[fx:int(mean*w*h+0.5)]" info:
}
# The count of pixels of the band that differ between two pictures.
band_difference() {
  convert "$1" -crop "$BAND" +repage "$WORK/a.png"
  convert "$2" -crop "$BAND" +repage "$WORK/b.png"
  compare -metric AE -fuzz 10% "$WORK/a.png" "$WORK/b.png" null: 2>&1 || true
}

# Takes pictures until two in a row are alike (the frame has settled after the last key) and
# some text shows, or none when $2 is "empty", and (given a picture $3) the rows differ from
# that one; keeps the last as $SHOTS/font_preview_$1.png.
settle() {
  local shot="$SHOTS/font_preview_$1.png" previous="$WORK/previous.png"
  rm -f "$previous"
  for _ in $(seq 40); do
    kill -0 "$GAME_PID" 2>/dev/null || fail "the preview ended at $1"
    sleep 0.5
    grab_window "$WINDOW" "$shot" || continue
    if [[ -n "${3:-}" && $(band_difference "$3" "$shot") -lt 1000 ]]; then
      cp "$shot" "$previous"
      continue
    fi
    if [[ -f "$previous" && $(band_difference "$previous" "$shot") == 0 ]]; then
      local bright
      bright=$(bright_pixels "$shot")
      if [[ "${2:-text}" == empty && $bright -eq 0 ]] || [[ "${2:-text}" == text && $bright -gt 500 ]]; then
        echo "font_preview: $shot ($bright bright pixels)"
        return 0
      fi
    fi
    cp "$shot" "$previous"
  done
  fail "the picture $1 did not settle${3:+ or still looks like $3} (last $shot)"
}

# Presses a key in the preview's window.
press() {
  xdotool windowfocus "$WINDOW" 2>/dev/null || true
  xdotool key "$1"
}

# L, then the file typed into the open dialog.
pick_font() {
  press l
  local dialog=""
  for _ in $(seq 100); do
    dialog=$(xdotool search --name "$DIALOG" 2>/dev/null | head -1) && [[ -n "$dialog" ]] && break
    sleep 0.1
  done
  [[ -n "$dialog" ]] || fail "no open dialog after L"
  sleep 0.5
  xdotool windowfocus "$dialog" 2>/dev/null || true
  # Ctrl+L opens the dialog's location field (a leading "/" would, but eats the next keys).
  xdotool key ctrl+l
  sleep 0.5
  xdotool type --delay 20 "$1"
  sleep 0.3
  xdotool key Return
  # The dialog is a child of the preview, which goes on once it has ended.
  for _ in $(seq 100); do
    pgrep -P "$GAME_PID" >/dev/null || return 0
    sleep 0.1
  done
  fail "the open dialog did not close"
}

settle game_font
pick_font "$WORK/pick/PD_Heading_Font.tga"
# Fails unless the rows change from the game font's.
settle heading_font text "$SHOTS/font_preview_game_font.png"

press r
sleep 1
settle heading_font_again
[[ $(band_difference "$SHOTS/font_preview_heading_font.png" "$SHOTS/font_preview_heading_font_again.png") == 0 ]] ||
  fail "R changed the picture"

pick_font "$WORK/pick/Broken.tga"
settle broken_font empty
grep -q "Font Broken has no glyphs: its glyph file is missing or damaged." "$WORK/game.log" ||
  fail "the damaged font was not logged"

pick_font "$WORK/pick/Missing.tga"
sleep 1
grep -q "Unable to set text on TextSprite. Font is missing!" "$WORK/game.log" ||
  fail "the missing font was not logged"

pick_font "$WORK/pick/PD_Font.tga"
settle game_font_again
[[ $(band_difference "$SHOTS/font_preview_game_font.png" "$SHOTS/font_preview_game_font_again.png") == 0 ]] ||
  fail "the game font looks different the second time"

"$PD_XCLOSE" "$TITLE" 10 || fail "could not close the window"
wait_game 30
[[ $GAME_EXIT -eq 0 ]] || fail "exit code $GAME_EXIT"
echo "font_preview: ok"
