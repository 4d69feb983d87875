#!/usr/bin/env bash
# The formats against the desktop programs that are too large for CI:
# LibreOffice Calc reads tavrin-cli's CSV into the same cells (and runs none
# of them as a formula), and tavrin-cli reads the CSV that Calc writes back
# into the same cards; Chromium renders the HTML page to a screenshot for a
# person to look at. Usage: scripts/formats-desktop-peers.sh BUILD OUTDIR
# (needs libreoffice-calc-nogui or libreoffice-calc, and chromium).
set -euo pipefail
build=$(realpath "${1:-build}")
out=$(realpath -m "${2:-build/formats-desktop-peers}")
cli=$build/bin/tavrin-cli
here=$(cd "$(dirname "$0")/.." && pwd)
rm -rf "$out" && mkdir -p "$out" && cd "$out"
export HOME=$out/home && mkdir -p "$HOME"
python=/usr/bin/python3

# The hard cards, as Python's csv module writes a spreadsheet.
"$python" - <<'PY'
import csv
rows = [
    ["Smith, John", "Tel: +49 30 1234567\r\nE-mail: john@example.com"],
    ['Comma, "quoted"; semi', 'a,b;c\r\n"q" and \\back\\slash'],
    ["=SUM(A1:A2)", "=1+1\r\n-5\r\n@cmd\r\n+y"],
    ["Müller € été", "naïve “quotes” … Œuvre"],
    ["", "only text"],
    ["only title", ""],
    ["Lines", "one\r\n\r\nthree"],
]
with open("hard.csv", "w", newline="", encoding="utf-8") as f:
    w = csv.writer(f)
    w.writerow(["Title", "Text"])
    w.writerows(rows)
with open("formula.csv", "w", newline="", encoding="utf-8") as f:
    f.write("Title,Text\r\n=1+1,unguarded\r\n")
PY
"$cli" import csv hard.csv --header -o hard.crd
"$cli" export csv hard.crd -o ours.csv
"$cli" export csv hard.crd -o ours-semicolon.csv --separator semicolon --bom

# CSV import filter: separator, quote, UTF-8 (76), from row 1, default
# column types, English, quoted fields as text off, detect special numbers
# off, ..., evaluate formulas on: the way a user opens a CSV that might run.
filter_in() { echo "CSV:$1,34,76,1,,1033,false,false,false,false,false,-1,true"; }
soffice --headless --infilter="$(filter_in 44)" --convert-to ods ours.csv >/dev/null 2>&1
soffice --headless --infilter="$(filter_in 59)" --convert-to ods ours-semicolon.csv >/dev/null 2>&1
soffice --headless --infilter="$(filter_in 44)" --convert-to ods formula.csv >/dev/null 2>&1
# Calc writes the sheets back as CSV: comma, quote, UTF-8, quoting every text cell.
mkdir -p back
soffice --headless --convert-to 'csv:Text - txt - csv (StarCalc):44,34,76,1,,0,true,true' --outdir back ours.ods >/dev/null 2>&1

"$python" - <<'PY'
import csv, re, subprocess, sys, zipfile
fails = []
def cells(ods):
    xml = zipfile.ZipFile(ods).read("content.xml").decode()
    return xml
for ods in ("ours.ods", "ours-semicolon.ods"):
    xml = cells(ods)
    n = len(re.findall(r"table:formula=", xml))
    print(f"{ods}: {n} formula cells")
    if n: fails.append(ods + " has formulas")
n = len(re.findall(r"table:formula=", cells("formula.ods")))
print(f"formula.ods (an unguarded =1+1 for comparison): {n} formula cells")
rows_in = list(csv.reader(open("hard.csv", newline="", encoding="utf-8")))
ours = list(csv.reader(open("ours.csv", newline="", encoding="utf-8")))
calc = list(csv.reader(open("back/ours.csv", newline="", encoding="utf-8")))
# Calc's line breaks inside cells come back as LF.
norm = lambda t: [[c.replace("\r\n", "\n") for c in r] for r in t]
same = norm(ours) == norm(calc)
print("Calc's cells equal ours:", same)
if not same:
    for a, b in zip(norm(ours), norm(calc)):
        if a != b: print("  ours", a, "\n  calc", b)
    fails.append("cells differ")
sys.exit(1 if fails else 0)
PY
"$cli" import csv back/ours.csv --header -o calc.crd
"$cli" cat hard.crd > hard.txt
"$cli" cat calc.crd > calc.txt
if cmp -s hard.txt calc.txt; then echo "Calc's CSV gives the same cards: yes"; else echo "Calc's CSV gives the same cards: NO"; diff hard.txt calc.txt || true; exit 1; fi

# The HTML page, rendered.
"$cli" export html "$here/docs/viewer/people.crd" -o people.html
"$cli" export html "$here/docs/viewer/garden.crd" -o garden.html
"$cli" export html hard.crd -o hard.html
for page in people garden hard; do
  chromium --headless --no-sandbox --disable-gpu --hide-scrollbars --window-size=1100,900 \
    --screenshot="$out/$page.png" "file://$out/$page.html" >/dev/null 2>&1
  echo "screenshot: $out/$page.png"
done
echo "desktop peers: ok"
