#!/bin/bash
# The look check (sanshi-looks) holds: every shipped level passes it in every view; a level with
# two pairs of portals and two garages reads pair from pair; and the same levels with the coins
# painted the old flat gold fail it, on the coin, for protan players.
#   looks_checks.sh SANSHI_LOOKS CONTENT_DIR FIXTURE_LEVEL SCRATCH
set -u
looks=$1 content=$2 fixture=$3 scratch=$4
rm -rf "$scratch" && mkdir -p "$scratch"
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }

if ! "$looks" --content "$content" > "$scratch/shipped.txt" 2>&1; then
  grep FAIL "$scratch/shipped.txt"
  fail "a shipped level's pieces do not stand apart for every kind of colour vision"
fi
tail -1 "$scratch/shipped.txt"

# The fixture as the only level of a copy of the content folder.
mkdir -p "$scratch/fixture"
cp -r "$content"/. "$scratch/fixture/"
rm -f "$scratch/fixture/levels/"*.json
cp "$fixture" "$scratch/fixture/levels/01.json"
if ! "$looks" --content "$scratch/fixture" > "$scratch/fixture.txt" 2>&1; then
  grep FAIL "$scratch/fixture.txt"
  fail "two portal pairs or two garages of one level do not read apart"
fi
for kind in "portal link / other link" "garage link / other link" "portal usable / unusable"; do
  grep -q "^ok .*$kind" "$scratch/fixture.txt" || fail "the fixture level measured no \"$kind\""
done

# The old coin, one flat gold, vanishes on grass for protan players: the check must say so.
if "$looks" --content "$content" --level 1 --coin-colour F5C443 > "$scratch/old-coin.txt" 2>&1; then
  fail "the check passed coins of the old flat gold"
fi
grep -q "^FAIL level  1 oblique coin" "$scratch/old-coin.txt" || fail "the old coin's failure is not the coin's"

[ "$failures" -eq 0 ] && echo "look checks: all passed" || echo "look checks: $failures failed"
[ "$failures" -eq 0 ]
