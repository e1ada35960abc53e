#!/usr/bin/env python3
"""Checks the message table against the sources.

Fails (status 1) and names the id when:
  - a source uses qtTrId("str_…") (or names it with QT_TRID_NOOP) and a .ts file has no entry
    for it;
  - a .ts entry has an id that no source uses any more;
  - the English text over a call (//% "…") differs from the entry's <source>;
  - a call with a count, qtTrId(id, n), has no numerus entry (or an entry is numerus without one);
  - an entry is unfinished, vanished or obsolete, or has no translation (every plural form);
  - the translations of the two languages disagree on their sources.

Usage: check-translations.py SOURCE_DIR
"""
import pathlib
import re
import sys
import xml.etree.ElementTree as ET

# Forms per language, as lrelease counts them.
PLURAL_FORMS = {"en": 2, "sl": 4}
SOURCE_FOLDERS = ("Orvane_Quil", "kit")
TOKEN = re.compile(
    r'//%(?P<meta>[^\n]*)|\b(?P<call>qtTrId|QT_TRID_NOOP)\(\s*"(?P<id>str_\w+)"\s*(?P<count>,)?',
    re.MULTILINE)
LITERAL = re.compile(r'"((?:[^"\\]|\\.)*)"')


def unescape(text):
    return (text.replace('\\n', '\n').replace('\\t', '\t').replace('\\"', '"')
            .replace('\\\\', '\\'))


def scan_sources(root):
    """id -> {"texts": {english: [places]}, "counted": bool, "places": [place]}"""
    used = {}
    for folder in SOURCE_FOLDERS:
        for path in sorted((root / folder).rglob("*")):
            if path.suffix not in (".cpp", ".h"):
                continue
            text = path.read_text(encoding="utf-8")
            pending = None
            for match in TOKEN.finditer(text):
                line = text.count("\n", 0, match.start()) + 1
                place = f"{path.relative_to(root)}:{line}"
                if match.group("meta") is not None:
                    parts = LITERAL.findall(match.group("meta"))
                    pending = (pending or "") + "".join(unescape(p) for p in parts)
                    continue
                entry = used.setdefault(match.group("id"),
                                        {"texts": {}, "counted": set(), "places": []})
                entry["places"].append(place)
                if match.group("call") == "qtTrId":
                    entry["counted"].add(match.group("count") is not None)
                if pending is not None:
                    entry["texts"].setdefault(pending, []).append(place)
                pending = None
    return used


def read_table(path):
    tree = ET.parse(path)
    language = (tree.getroot().get("language") or "").split("_")[0]
    messages = {}
    for message in tree.iter("message"):
        messages[message.get("id")] = message
    return language, messages


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".").resolve()
    tables = sorted((root / "resources" / "translations").glob("orvane_*.ts"))
    used = scan_sources(root)
    problems = []
    sources_by_id = {}
    for table in tables:
        name = table.name
        language, messages = read_table(table)
        forms = PLURAL_FORMS.get(language)
        if forms is None:
            problems.append(f"{name}: language '{language}' has no known plural rule here")
            continue
        for ident, entry in sorted(used.items()):
            if ident not in messages:
                problems.append(f"{name}: {ident} is used ({entry['places'][0]}) but has no "
                                "entry: add it with its English text and translation")
        for ident, message in messages.items():
            if ident not in used:
                problems.append(f"{name}: {ident} is used by no source any more: remove it")
                continue
            source = message.findtext("source") or ""
            sources_by_id.setdefault(ident, {})[name] = source
            for english, places in used[ident]["texts"].items():
                if english != source:
                    problems.append(f"{name}: {ident}: the English text at {places[0]} "
                                    f"({english!r}) differs from the entry's source ({source!r})")
            numerus = message.get("numerus") == "yes"
            counted = used[ident]["counted"]
            if numerus and False in counted:
                problems.append(f"{name}: {ident} has plural forms but "
                                f"{used[ident]['places'][0]} calls it without a count")
            if not numerus and True in counted:
                problems.append(f"{name}: {ident} is called with a count but its entry has no "
                                "plural forms (numerus=\"yes\")")
            translation = message.find("translation")
            if translation is None:
                problems.append(f"{name}: {ident} has no translation")
                continue
            state = translation.get("type")
            if state in ("unfinished", "vanished", "obsolete"):
                problems.append(f"{name}: {ident} is marked {state}")
            if numerus:
                plural = [f.text or "" for f in translation.findall("numerusform")]
                if len(plural) != forms or any(not f.strip() for f in plural):
                    problems.append(f"{name}: {ident} needs {forms} plural forms, has "
                                    f"{sum(1 for f in plural if f.strip())}")
            elif not (translation.text or "").strip():
                problems.append(f"{name}: {ident} has no translation")
    for ident, by_table in sorted(sources_by_id.items()):
        if len(set(by_table.values())) > 1:
            problems.append(f"{ident}: the English source differs between "
                            + ", ".join(sorted(by_table)))
    for problem in problems:
        print(problem)
    if problems:
        print(f"{len(problems)} problem(s) in the message table")
        return 1
    print(f"message table complete: {len(used)} ids in {len(tables)} languages")
    return 0


if __name__ == "__main__":
    sys.exit(main())
