#!/usr/bin/env python3
"""Refuses words of another platform in the string literals of src/: the command-key
sign, "Tap", "System Settings", settings links of another system, and the names of
another maker's devices and apps ("Mac", "iPhone", "Photos", "Finder" ...). On this
desktop people click, press Ctrl, and keep videos in the Videos folder.

Comments are not looked at. A literal that is data rather than text for people (a
device name another client sends, a stored settings key) is listed in ALLOWED with
its file.
Usage: check-platform-words.py [file...] (default: every .cpp and .h under src/).
"""
import os
import re
import sys

WORDS = re.compile(
    r"⌘|\b[Tt]ap\b|System Settings|System Preferences|x-apple|\bmacOS\b|\bMac\b|\biPhone\b|\biPad\b|\biOS\b"
    r"|\bApple\w*|\bPhotos\b|\bFinder\b|\biCloud\b|\bVoiceOver\b")
TOKEN = re.compile(
    r"//[^\n]*|/\*.*?\*/"
    r"|(?:u8|u|U|L)?R\"(\w*)\(.*?\)\1\""
    r"|(?:u8|u|U|L)?\"(?:\\.|[^\"\\\n])*\""
    r"|'(?:\\.|[^'\\\n])*'",
    re.S)
# Names other clients give their sessions, matched to pick an icon; a stored settings key.
ALLOWED = {
    ("src/account/DevicesView.cpp", 'u"Mac"'),
    ("src/account/DevicesView.cpp", 'u"iPad"'),
    ("src/account/DevicesView.cpp", 'u"iPhone"'),
    ("src/store/AppStore+Account.cpp", '"AppleLanguages"'),
}


def faults_in(path, relative, text):
    faults = []
    for match in TOKEN.finditer(text):
        token = match.group(0)
        if token.startswith(("//", "/*", "'")):
            continue
        if WORDS.search(token) and (relative, token) not in ALLOWED:
            line = text.count("\n", 0, match.start()) + 1
            faults.append(f"{relative}:{line}: {token}")
    return faults


def main(argv):
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    files = argv[1:]
    if not files:
        for folder, _, names in os.walk(os.path.join(root, "src")):
            files += [os.path.join(folder, n) for n in sorted(names) if n.endswith((".cpp", ".h"))]
    faults = []
    for path in sorted(files):
        with open(path, encoding="utf-8") as f:
            faults += faults_in(path, os.path.relpath(os.path.abspath(path), root), f.read())
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} text(s) of another platform: say Click, Ctrl, this computer, the Videos folder.")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
