#!/usr/bin/env python3
"""The formats against the programs that read and write them: Python's csv
module, python3-vobject, khard, jq and a JSON schema validator, each on
tavrin-cli's files and tavrin-cli on theirs. Usage: peers.py TAVRIN_CLI
SCHEMA FIXTURES WORKDIR. Exit 77 (skipped) when a peer is not installed."""
import csv, json, os, shutil, subprocess, sys

cli, schema_path, fixtures, work = map(os.path.abspath, sys.argv[1:5])
try:
    import vobject, jsonschema
except ImportError as e:
    print("skipped:", e); sys.exit(77)
for tool in ("jq", "khard"):
    if not shutil.which(tool):
        print("skipped: no", tool); sys.exit(77)

shutil.rmtree(work, ignore_errors=True)
os.makedirs(work)
os.chdir(work)
failures = []

def check(ok, what):
    if not ok:
        failures.append(what)
        print("FAIL:", what)

def run(*args, ok=True):
    r = subprocess.run([cli, *args], capture_output=True)
    if ok and r.returncode != 0:
        raise SystemExit(f"tavrin-cli {' '.join(args)}: {r.returncode}: {r.stderr.decode()}")
    return r

# The hard cards: what a spreadsheet holds, as Python's csv module writes it.
rows = [
    ["Smith, John", "Tel: +49 30 1234567\r\nE-mail: john@example.com\r\nhttp://example.com/a?b=c&d"],
    ['Comma, "quoted"; semi', 'a,b;c\r\n"q" and \\back\\slash'],
    ["=SUM(A1:A2)", "=1+1\r\n-5\r\n@cmd\r\n+y"],
    ["Müller € été", "naïve “quotes” … Œuvre"],
    ["", "only text"],
    ["only title", ""],
    ["'=apostrophe", "''+two\r\n'plain"],
    ["Lines", "one\r\n\r\nthree"],
    ["<b>&amp;</b>", "<script>alert(1)</script>"],
]
with open("python.csv", "w", newline="", encoding="utf-8") as f:
    w = csv.writer(f)
    w.writerow(["Title", "Text"])
    w.writerows(rows)

def unguard(cell):
    stripped = cell.lstrip("'")
    return cell[1:] if cell.startswith("'") and stripped[:1] in ("=", "+", "-", "@", "\t", "\r") else cell

# We read Python's CSV...
run("import", "csv", "python.csv", "--header", "-o", "hard.crd")
# ...and Python reads ours into the same cells, but for the apostrophe that
# keeps a spreadsheet from taking a field for a formula.
# A leading apostrophe before a formula start is read as that guard, so a
# cell of Python's that starts so loses it on the way in.
rows_in = [[unguard(c) for c in r] for r in rows]
expected = sorted(map(tuple, rows_in))
for sep, name in ((",", "comma"), (";", "semicolon"), ("\t", "tab")):
    for bom in (False, True):
        args = ["export", "csv", "hard.crd", "-o", f"ours-{name}-{bom}.csv", "--separator", name] + (["--bom"] if bom else [])
        run(*args)
        with open(f"ours-{name}-{bom}.csv", newline="", encoding="utf-8-sig" if bom else "utf-8") as f:
            got = list(csv.reader(f, delimiter=sep))
        check(got[0] == ["Title", "Text"], f"csv {name} header {got[0]}")
        check(sorted(tuple(unguard(c) for c in r) for r in got[1:]) == expected, f"csv {name} bom={bom} cells")
        check(all(not r[0] or r[0][0] not in "=+-@" for r in got[1:]), f"csv {name}: a formula start unguarded")
# Windows-1252 bytes as the Cardfile holds them.
run("export", "csv", "hard.crd", "-o", "cp.csv", "--charset", "codepage")
with open("cp.csv", newline="", encoding="cp1252") as f:
    got = list(csv.reader(f))
check(sorted(tuple(unguard(c) for c in r) for r in got[1:]) == expected, "csv in the code page")
# One column per text line.
run("export", "csv", "hard.crd", "-o", "columns.csv", "--lines-as-columns")
with open("columns.csv", newline="", encoding="utf-8") as f:
    got = list(csv.reader(f))
check(len({len(r) for r in got}) == 1 and got[0][:2] == ["Title", "Line 1"], "csv lines as columns: rectangular")
check(["'=SUM(A1:A2)", "'=1+1", "'-5", "'@cmd", "'+y"] == got[1 + [r[0] for r in got[1:]].index("'=SUM(A1:A2)")][:5],
      "csv lines as columns: a card's lines")

# vCard: python3-vobject reads every contact of ours, both versions.
texts = {r[0]: r[1] for r in rows_in}
for version in ("4", "3"):
    run("export", "vcard", "hard.crd", "-o", f"hard{version}.vcf", "--vcard-version", version)
    data = open(f"hard{version}.vcf", encoding="utf-8").read()
    contacts = list(vobject.readComponents(data))
    check(len(contacts) == len(rows), f"vcard {version}: {len(contacts)} contacts")
    for c in contacts:
        check(c.version.value == version + ".0", f"vcard {version}: VERSION {c.version.value}")
        fn = c.fn.value
        note = c.note.value if hasattr(c, "note") else ""
        title = fn if fn in texts else next((t for t, x in texts.items() if not t and x.startswith(fn)), None)
        check(title is not None, f"vcard {version}: FN {fn!r} is no card")
        if title is not None:
            check(note.replace("\n", "\r\n") == texts[title], f"vcard {version}: NOTE of {fn!r}: {note!r}")
    smith = next(c for c in contacts if c.fn.value == "Smith, John")
    check(smith.n.value.family == "Smith" and smith.n.value.given == "John", "vcard: N of Smith, John")
    check(smith.tel.value == "+49 30 1234567" and smith.email.value == "john@example.com", "vcard: TEL and EMAIL")
    check(smith.url.value == "http://example.com/a?b=c&d", "vcard: URL")

# khard keeps one contact a file, as vdir address books do.
book = os.path.join(work, "book")
os.makedirs(book)
for i, c in enumerate(vobject.readComponents(open("hard4.vcf", encoding="utf-8").read())):
    with open(os.path.join(book, f"{i}.vcf"), "w", encoding="utf-8", newline="") as f:
        f.write(c.serialize())
run("export", "vcard", os.path.join(fixtures, "..", "..", "..", "docs", "viewer", "people.crd"), "-o", "people.vcf")
people = open("people.vcf", encoding="utf-8", newline="").read().split("END:VCARD\r\n")
for i, text in enumerate(p for p in people if p.strip()):
    with open(os.path.join(book, f"people{i}.vcf"), "w", encoding="utf-8", newline="") as f:
        f.write(text + "END:VCARD\r\n")
with open("khard.conf", "w") as f:
    f.write(f"[addressbooks]\n[[cards]]\npath = {book}\n[general]\ndefault_action = list\neditor = /bin/false\n"
            "merge_editor = /bin/false\n[contact table]\n[vcard]\n")
k = subprocess.run(["khard", "-c", "khard.conf", "list", "--parsable"], capture_output=True, text=True)
check(k.returncode == 0 and "will not be available" not in k.stderr, f"khard list: {k.returncode} {k.stderr}")
names = [line.split("\t")[1] for line in k.stdout.splitlines()]
check(len(names) == len(rows) + 6, f"khard lists {len(names)} contacts")
check("John Smith" in names, f"khard: John Smith by N, among {names}")
k = subprocess.run(["khard", "-c", "khard.conf", "phone", "--parsable", "Smith"], capture_output=True, text=True)
check("+49 30 1234567" in k.stdout, f"khard phone: {k.stdout}")

# Real vCards in: written by python3-vobject (3.0, folded, an address) and
# by khard from its own template (4.0).
v = vobject.vCard()
v.add("n").value = vobject.vcard.Name(family="Øster", given="Åse")
v.add("fn").value = "Åse Øster"
v.add("tel").value = "+47 22 12 34 56"
v.add("email").value = "ase@example.no"
v.add("adr").value = vobject.vcard.Address(street="Storgata 1", city="Oslo", code="0155", country="Norway")
v.add("note").value = "A long note that vobject folds, " * 4
with open("vobject.vcf", "w", encoding="utf-8", newline="") as f:
    f.write(v.serialize())
template = "Formatted name : Kari Nordmann\nFirst name : Kari\nLast name : Nordmann\nPhone :\n    cell : +47 99 88 77 66\nEmail :\n    home : kari@example.no\nNote : written by khard\n"
before = set(os.listdir(book))
k = subprocess.run(["khard", "-c", "khard.conf", "new", "-a", "cards", "--vcard-version", "4.0"], input=template,
                   capture_output=True, text=True)
check(k.returncode == 0, f"khard new: {k.stderr}")
made = sorted(set(os.listdir(book)) - before)
check(len(made) == 1, f"khard wrote {made}")
run("import", "vcard", "vobject.vcf", os.path.join(book, made[0]) if made else "vobject.vcf", "-o", "real.crd")
cat = run("cat", "real.crd").stdout.decode("utf-8")
ase = cat[cat.index("Øster, Åse\n"):].split("\n\n")[0].split("\n") if "Øster, Åse\n" in cat else []
check(set(ase[1:6]) == {"+47 22 12 34 56", "ase@example.no", "Storgata 1", "0155 Oslo", "Norway"} and
      ase[6].startswith("A long note that vobject folds, A long"), f"vobject's contact: {ase!r}")
check("Nordmann, Kari\n" in cat and "+47 99 88 77 66" in cat and "kari@example.no" in cat and "written by khard" in cat,
      f"khard's contact: {cat!r}")

# A contact with a photo, as python3-vobject writes it (3.0, ENCODING=b,
# folded): the photo becomes the card's picture, black and white and made
# smaller to fit the card, and the import says so.
import struct, zlib
def png(width, height, pixel):
    rows = b"".join(b"\0" + b"".join(bytes(pixel(x, y)) for x in range(width)) for y in range(height))
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))
def png_size(data):
    return struct.unpack(">II", data[16:24]) if data[:8] == b"\x89PNG\r\n\x1a\n" else None
v = vobject.vCard()
v.add("n").value = vobject.vcard.Name(family="Foto", given="Frida")
v.add("fn").value = "Frida Foto"
photo = v.add("photo")
photo.value = png(400, 100, lambda x, y: (x % 256, y * 2, 128))
photo.encoding_param = "b"
photo.type_param = "PNG"
with open("photo.vcf", "w", encoding="utf-8", newline="") as f:
    f.write(v.serialize())
check("PHOTO;ENCODING=b;TYPE=PNG:" in open("photo.vcf").read(), "vobject writes PHOTO as expected")
r = run("import", "vcard", "photo.vcf", "-o", "photo.crd")
told = r.stderr.decode()
check("1 picture made black and white" in told and "1 picture made smaller to fit the card" in told, f"photo told: {told}")
run("export", "pictures", "photo.crd", "-o", "photo-pictures")
got = [png_size(open(os.path.join("photo-pictures", n), "rb").read()) for n in os.listdir("photo-pictures")]
check(got == [(320, 80)], f"the photo on the card: {got}")
# A photo that is only a link is not fetched, and that is said.
with open("link.vcf", "w", newline="") as f:
    f.write("BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Link\r\nN:Link;;;;\r\nPHOTO;VALUE=uri:http://example.com/a.jpg\r\nEND:VCARD\r\n")
r = run("import", "vcard", "link.vcf", "-o", "link.crd")
check("1 picture not kept; the first picture not kept: a link to a picture elsewhere" in r.stderr.decode(),
      f"link told: {r.stderr.decode()}")

# JSON: the schema validator and jq on every readable fixture, and the
# document back into the same bytes.
schema = json.load(open(schema_path))
cardfiles = sorted(os.path.join(fixtures, n) for n in os.listdir(fixtures) if n.endswith(".crd"))
cardfiles += [os.path.join(fixtures, "..", "..", "..", "docs", "viewer", n) for n in ("people.crd", "garden.crd")]
read = 0
for path in cardfiles + ["hard.crd"]:
    name = os.path.basename(path)
    r = run("export", "json", path, "-o", name + ".json", ok=False)
    if r.returncode != 0:
        continue
    read += 1
    doc = json.load(open(name + ".json", encoding="utf-8"))
    try:
        jsonschema.validate(doc, schema)
    except jsonschema.ValidationError as e:
        check(False, f"{name}: schema: {e.message}")
    info = run("info", "--json", path).stdout.decode()
    q = subprocess.run(["jq", "-e", "-r", '.cards | length'], input=open(name + ".json").read(), capture_output=True, text=True)
    check(q.returncode == 0 and int(q.stdout) == json.loads(info)[0]["cards"], f"{name}: jq card count {q.stdout} vs {info}")
    run("import", "json", name + ".json", "-o", name + ".back.crd")
    check(open(name + ".back.crd", "rb").read() == open(path, "rb").read(), f"{name}: JSON round trip")
check(read >= 13, f"only {read} Cardfiles read")
# jq edits a title; the edit wins, within 40 characters.
q = subprocess.run(["jq", '.cards[0].title = "Edited by jq ✓ " + ("x" * 40)'], input=open("hard.crd.json").read(),
                   capture_output=True, text=True)
open("edited.json", "w").write(q.stdout)
r = run("import", "json", "edited.json", "-o", "edited.crd")
check("1 index line cut to 40 characters" in r.stderr.decode() and "1 character that the code page cannot hold" in r.stderr.decode(),
      f"jq edit told: {r.stderr.decode()}")
first = run("cat", "edited.crd").stdout.decode("utf-8").split("\n")[0]
check(first == ("Edited by jq ? " + "x" * 40)[:40], f"jq edit: {first!r}")

# Pictures go into a folder that is made, parents and all, and never
# replace a file already there.
run("export", "pictures", os.path.join(fixtures, "picture.crd"), "-o", "pictures/of/cards")
run("export", "pictures", os.path.join(fixtures, "picture.crd"), "-o", "pictures/of/cards")
check(sorted(os.listdir("pictures/of/cards")) == ["Picture (2).png", "Picture.png"], f"pictures: {os.listdir('pictures/of/cards')}")

print("peers:", "FAILED" if failures else "ok", len(failures))
sys.exit(1 if failures else 0)
