#!/usr/bin/env bash
# The dye shop's contact sheet: a picture of levels 1, 2, 3, 9 and 11 at every stage a player
# meets (the start, the dye, each station, the level complete, the buyer, the sale), for a reviewer
# to look at as a player would. The level validator plays each level to its best outcome and keeps
# the play as a replay with the frames of those moments; each picture is that replay stopped there.
# Usage: scripts/contact-sheet.sh [BUILD_DIR]   (the game is BUILD_DIR/dyeshop; default: build)
# Writes docs/screenshots/contact/*.png (half the 1080 x 1920 screen) and the index README.md.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
exe=${1:-$root/build}/dyeshop
out=$root/docs/screenshots/contact
levels=(1 2 3 9 11)
work=$(mktemp -d "${TMPDIR:-/tmp}/contact-sheet.XXXXXX")
trap 'rm -rf "$work"' EXIT

"$exe" --validate-levels --levels "$(IFS=,; echo "${levels[*]}")" --record-plays "$work/plays" >"$work/validated.txt" ||
    { cat "$work/validated.txt"; echo "contact-sheet: a level fell short of its best; no sheet made" >&2; exit 1; }

# What the picture of each moment shows.
describe() {
    case $1 in
        start) echo "the start panel, waiting for the first tap" ;;
        dipping) echo "the garment held deep in the bucket of the design's first band" ;;
        dyed) echo "the design dyed: the progress bar and the dye's stars, before DONE" ;;
        ironing) echo "ironing: the iron on its way down the garment, the heat on the HUD" ;;
        spray-stencil) echo "the stencil sprayed full, before DONE" ;;
        offer) echo "the sticker offer after the stencil" ;;
        sticker-stencil) echo "stickers stamped to their cap through the stencil station" ;;
        spray-free) echo "the freehand spray station with its palette (the validator sprays nothing here)" ;;
        sticker-free) echo "freehand stickers stamped to their cap" ;;
        complete) echo "the level-complete panel: the match counted up and the end stars lit" ;;
        buyer) echo "the buyer over the income, with SELL and RETRY" ;;
        folding) echo "after SELL: the garment brought forward, at its first fold tap" ;;
        sale) echo "sold: the stamp, the unlock ring and the money total counting up" ;;
        *) echo "$1" ;;
    esac
}

mkdir -p "$out"
rm -f "$out"/*.png
{
    echo "# Contact sheet"
    echo
    echo "Levels 1, 2, 3, 9 and 11 at each stage, made by \`scripts/contact-sheet.sh\` at commit"
    echo "$(git -C "$root" rev-parse --short HEAD 2>/dev/null || echo "?"): each is the level validator's play (a fresh save,"
    echo "so the HUD says LEVEL 1) stopped at that frame, on a 1080 x 1920 screen, pictured at half size."
    echo
    echo "| Picture | Level | Frame | What it shows |"
    echo "|---|---|---|---|"
} >"$work/index.md"
for level in "${levels[@]}"; do
    name=$(grep -E "^ *$level " "$work/validated.txt" | cut -c6-28 | sed 's/ *$//')
    n=0
    while read -r frame moment; do
        n=$((n + 1))
        moment=$(echo "$moment" | sed 's/\([a-z]\)\([A-Z]\)/\1-\2/g' | tr 'A-Z' 'a-z')
        picture=$(printf 'level%02d-%02d-%s.png' "$level" "$n" "$moment")
        "$exe" --headless --replay "$work/plays/level-$level.jsonl" --frames "$frame" --save-dir "$work/save-$level-$n" \
            --screenshot "$out/$picture" --screenshot-scale 0.5 >"$work/shot.log" 2>&1 || { cat "$work/shot.log"; exit 1; }
        echo "| [$picture]($picture) | $level $name | $frame | $(describe "$moment") |" >>"$work/index.md"
    done <"$work/plays/level-$level.moments"
done
mv "$work/index.md" "$out/README.md"
echo "contact sheet: $(ls "$out"/*.png | wc -l) pictures in $out"
