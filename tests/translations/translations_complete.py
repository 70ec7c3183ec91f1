#!/usr/bin/env python3
"""Every caption and message of the program has a finished English translation.

usage: translations_complete.py LUPDATE SOURCE_DIR TS_FILE

lupdate gathers the texts of SOURCE_DIR into a copy of TS_FILE, as the update_translations target
would; a text added to the code without a translation comes out as an unfinished entry. Each entry
must then have a translation that is not empty, is not left in Chinese, and keeps the source's
placeholders (%1, %2, ...) and its leading and trailing line breaks.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

CJK = re.compile(r"[\u3000-\u303f\u4e00-\u9fff\uff00-\uffef]")
PLACEHOLDER = re.compile(r"%\d+")


def text_of(element):
    # lupdate writes a carriage return as <byte value="xd"/>.
    text = element.text or ""
    for child in element:
        if child.tag == "byte":
            text += chr(int(child.get("value").lstrip("x"), 16))
        text += child.tail or ""
    return text


def edges(text):
    return (len(text) - len(text.lstrip("\r\n")), len(text) - len(text.rstrip("\r\n")))


def problems_of(context, source, translation):
    where = f"{context}: {source!r}"
    if translation is None or translation.get("type") in ("unfinished", "vanished", "obsolete"):
        return [f"{where} has no finished translation"]
    text = text_of(translation)
    problems = []
    if not text.strip():
        problems.append(f"{where} has an empty translation")
    if CJK.search(text):
        problems.append(f"{where} is still Chinese in English: {text!r}")
    if sorted(PLACEHOLDER.findall(text)) != sorted(PLACEHOLDER.findall(source)):
        problems.append(f"{where}: the placeholders differ in {text!r}")
    if edges(text) != edges(source):
        problems.append(f"{where}: the line breaks at its ends differ in {text!r}")
    return problems


def main():
    lupdate, source_dir, ts_file = sys.argv[1:4]
    with tempfile.TemporaryDirectory() as folder:
        gathered = os.path.join(folder, os.path.basename(ts_file))
        shutil.copyfile(ts_file, gathered)
        run = subprocess.run([lupdate, "-locations", "none", "-no-obsolete", source_dir, "-ts", gathered],
                             capture_output=True, text=True)
        if run.returncode != 0:
            print(run.stdout + run.stderr)
            return 1
        root = ET.parse(gathered).getroot()
    problems = []
    count = 0
    for context in root.iter("context"):
        name = context.find("name").text
        for message in context.iter("message"):
            count += 1
            problems += problems_of(name, text_of(message.find("source")), message.find("translation"))
    if count == 0:
        problems.append("lupdate found no texts to translate")
    for problem in problems:
        print(problem)
    if problems:
        print(f"\n{len(problems)} problems: run `cmake --build build --target update_translations`, "
              f"then translate the new entries of {ts_file}")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
