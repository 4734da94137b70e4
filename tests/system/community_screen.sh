#!/usr/bin/env bash
# The community screen, which no menu leads to (the main menu has its own panel of links): the
# game started through screen_window goes there from the splash. Each of its five links goes to
# the URL opener (which here only records the address) in turn, the screen staying; the back
# furnace leads to the main menu, and closing the window ends with 0. Pictures:
# community_<screen>.png (see lib/walk.sh).
source "$(dirname "$0")/common.sh"
: "${PD_SCREEN_WINDOW:?}"
WALK_NAME=community
source "$(dirname "$0")/lib/walk.sh"

start_walk "$PD_SCREEN_WINDOW" community
wait_screen community 90
# The texts type in and the images fade in over the first 2750 ms; until then they take no
# pointer.
sleep 3

# The links in the order of the settings: the two speech bubbles, the web address, the two images.
LINKS=(bubbletext1 bubbletext2 website facebook twitter)
PLACES=("208 205" "816 269" "400 258" "554 364" "687 364")
for i in "${!LINKS[@]}"; do
  url=$(sed -n "s/^url_community_${LINKS[$i]} *= *//p" "$PD_DATA_DIR/settings.cfg")
  [[ -n "$url" ]] || fail "no url_community_${LINKS[$i]} in the settings"
  # shellcheck disable=SC2086
  click_at ${PLACES[$i]}
  for _ in $(seq 50); do
    [[ $(wc -l <"$WORK/opened.txt" 2>/dev/null || echo 0) -gt $i ]] && break
    sleep 0.2
  done
  opened=$(sed -n "$((i + 1))p" "$WORK/opened.txt" 2>/dev/null)
  [[ "$opened" == "$url" ]] || fail "${LINKS[$i]} opened '$opened', not '$url'"
done
wait_screen community 5 community_after_links
[[ $(wc -l <"$WORK/opened.txt") -eq ${#LINKS[@]} ]] || fail "more addresses opened than links clicked"

click_to 192 684 mainmenu 30 mainmenu_from_community

"$PD_XCLOSE" "$TITLE" 10 || fail "could not close the window"
wait_game 30
[[ $GAME_EXIT -eq 0 ]] || fail "exit code $GAME_EXIT"
echo "community_screen: ok"
