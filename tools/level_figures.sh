#!/usr/bin/env bash
# The difficulty curve, measured: runs the solver over every level in content/levels and writes
# the table of its figures (shortest solution, view changes, pushes, states, dead ends, and the
# ideas each level uses) into content/levels/README.md, between the two figure markers.
#
#   bash tools/level_figures.sh [BUILD_DIR]      (default build-rel, a Release build)
#   bash tools/level_figures.sh --check [BUILD_DIR]
#
# --check writes nothing and fails when the table in the README differs from the measured one.
# The table covers however many NN.json files the folder holds. Each level's solve time is
# printed on standard output (it depends on the machine, so it stays out of the table).
set -euo pipefail
cd "$(dirname "$0")/.."

check=0
if [[ "${1:-}" == "--check" ]]; then
    check=1
    shift
fi
build="${1:-build-rel}"
solver="$build/app/sanshi-headless"
if [[ ! -x "$solver" ]]; then
    echo "level_figures: no $solver; build it first (cmake -S . -B $build -G Ninja -DCMAKE_BUILD_TYPE=Release && cmake --build $build)" >&2
    exit 2
fi

# The build tree's content folder holds copies of the levels: bring them up to date.
cmake --build "$build" -j 4 >/dev/null
levels=content/levels
proofs="$(mktemp)"
trap 'rm -f "$proofs"' EXIT
# The solver fails a level whose par is wrong; the table is still written so that the figures
# show what is wrong, and the exit status says it.
status=0
"$solver" solve >"$proofs" || status=$?

python3 - "$levels" "$proofs" "$check" <<'PY'
import json, os, re, sys

folder, proofs_path, check = sys.argv[1], sys.argv[2], sys.argv[3] == "1"
readme = os.path.join(folder, "README.md")
begin, end = "<!-- level figures: begin -->", "<!-- level figures: end -->"

line_re = re.compile(
    r"^level\s+(\d+) (\w+)\s*: (?:(\d+) actions?|unsolved) \((\d+) view changes?, (\d+) push(?:es)?\), "
    r"par (\S+); (\d+) states \(\d+ explored\), branching ([\d.]+), (\d+) dead ends?; .*?, ([\d.]+) s \("
)
proofs = {}
for line in open(proofs_path, encoding="utf-8"):
    m = line_re.match(line)
    if m:
        proofs[int(m.group(1))] = m
        print(line.rstrip())
if not proofs:
    print("level_figures: the solver printed no figures", file=sys.stderr)
    sys.exit(2)

# The ideas a level uses, read from its pieces and its recorded solution.
VIEWS = [("right", "右视"), ("forward", "正视"), ("top", "顶视")]
def ideas(level, solution):
    kinds = {}
    for p in level["pieces"]:
        kinds.setdefault(p["kind"], []).append(p)
    used = []
    views = {s.get("view") for s in solution.get("steps", [])}
    used += [name for key, name in VIEWS if key in views]
    if "tree" in kinds: used.append("树")
    if "stone" in kinds: used.append("石头")
    for m in kinds.get("mechanism", []):
        name = "出现的机关" if m.get("variant", 1) == 1 else "消失的机关"
        if name not in used: used.append(name)
    if "portal" in kinds: used.append("传送门")
    if "sand" in kinds: used.append("沙")
    coins = len(kinds.get("coin", []))
    if coins > 1: used.append(f"{coins} 枚金币")
    return "、".join(used) if used else "行走"

# The idea a level brings, as its maker wrote it.
written = {}
ideas_path = os.path.join("tools", "level_ideas.txt")
if os.path.exists(ideas_path):
    for line in open(ideas_path, encoding="utf-8"):
        m = re.match(r"^\s*(\d+)\s*:\s*(.+?)\s*$", line)
        if m: written[int(m.group(1))] = m.group(2)

def idea_cell(n, level, solution):
    auto = ideas(level, solution)
    return f"{written[n]}（{auto}）" if n in written else auto

rows = []
numbers = sorted(int(f[:2]) for f in os.listdir(folder) if re.fullmatch(r"\d\d\.json", f))
for n in numbers:
    level = json.load(open(os.path.join(folder, f"{n:02d}.json"), encoding="utf-8"))
    sol_path = os.path.join(folder, f"{n:02d}.solution.json")
    solution = json.load(open(sol_path, encoding="utf-8")) if os.path.exists(sol_path) else {}
    m = proofs.get(n)
    if m is None:
        rows.append(f"| {n} | {level['title']} | no proof | | | | | {idea_cell(n, level, solution)} |")
        continue
    shortest = m.group(3) or "unsolved"
    par = m.group(6)
    length = shortest if par in ("-", shortest) else f"{shortest} (par {par})"
    rows.append(f"| {n} | {level['title']} | {length} | {m.group(4)} | {m.group(5)} | {m.group(7)} | "
                f"{m.group(9)} | {idea_cell(n, level, solution)} |")

table = "\n".join([
    begin,
    "| level | title | shortest / par | view changes | pushes | states | dead ends | ideas |",
    "|---:|---|---:|---:|---:|---:|---:|---|",
    *rows,
    end,
])
text = open(readme, encoding="utf-8").read()
if begin in text and end in text:
    new = text[:text.index(begin)] + table + text[text.index(end) + len(end):]
else:
    new = text.rstrip("\n") + "\n\n## The curve\n\n" + \
        "Measured by `bash tools/level_figures.sh` (the solver's shortest solution and its figures; " + \
        "view changes count the returns).\n\n" + table + "\n"
if check:
    if new != text:
        print("level_figures: the table in " + readme + " is out of date; run bash tools/level_figures.sh", file=sys.stderr)
        sys.exit(1)
else:
    open(readme, "w", encoding="utf-8").write(new)
    print(f"level_figures: {len(rows)} levels written to {readme}")
PY
exit "$status"
