#!/usr/bin/env python3
"""Refuses a co_await inside a condition or a logical/conditional operator.

g++ 12 miscompiles `if (co_await x)`, `if (!co_await x)`, `a && co_await b` and the
like: the coroutine frame leaks when the awaited task finishes at once, and a garbage
handle is resumed when it really suspends. Take the awaited value into a named local
first. Usage: check-await-in-conditions.py [folder...] (default: src tests tools bench fuzz).
"""
import os
import re
import sys

SUFFIXES = (".cpp", ".h", ".hpp", ".cc")
CONDITION = re.compile(r"\b(if|while|switch|for)\s*(constexpr\s*)?\(")
AWAIT = re.compile(r"\bco_await\b")
LOGICAL = re.compile(r"&&|\|\||\?|\band\b|\bor\b|\bnot\b")


def blank(text):
    """Comments and string/char literals become spaces (newlines kept)."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
            out.append(" " * (j - i))
            i = j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append(re.sub(r"[^\n]", " ", text[i:j]))
            i = j
        elif c == "R" and text.startswith('R"', i) and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            open_paren = text.find("(", i + 2)
            delim = text[i + 2:open_paren]
            end = text.find(")" + delim + '"', open_paren)
            j = n if end < 0 else end + len(delim) + 2
            out.append(re.sub(r"[^\n]", " ", text[i:j]))
            i = j
        elif c in "\"'":
            if c == "'" and i > 0 and text[i - 1].isdigit() and i + 1 < n and text[i + 1].isalnum():  # 1'000
                out.append(c)
                i += 1
                continue
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            j = min(j + 1, n)
            out.append(" " * (j - i))
            i = j
        else:
            out.append(c)
            i += 1
    return "".join(out)


def closing(text, start):
    """Index of the parenthesis closing the one at `start`."""
    depth = 0
    for k in range(start, len(text)):
        if text[k] == "(":
            depth += 1
        elif text[k] == ")":
            depth -= 1
            if depth == 0:
                return k
    return len(text)


def statement_around(text, pos):
    """The expression statement holding `pos`: from the last ; { } before it to the next ; { }."""
    begin = max(text.rfind(ch, 0, pos) for ch in ";{}") + 1
    ends = [e for e in (text.find(ch, pos) for ch in ";{}") if e >= 0]
    return text[begin:min(ends) if ends else len(text)]


def check(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        text = blank(f.read())
    found = set()
    for m in CONDITION.finditer(text):
        start = m.end() - 1
        end = closing(text, start)
        inner = text[start:end]
        if AWAIT.search(inner):
            found.add(text.count("\n", 0, start + AWAIT.search(inner).start()) + 1)
    for m in AWAIT.finditer(text):
        statement = statement_around(text, m.start())
        # `co_await f(a ? b : c)` is fine: only the operators outside the awaited call count.
        outside, previous = statement, None
        while outside != previous:
            previous, outside = outside, re.sub(r"\([^()]*\)", "@", outside)
        if LOGICAL.search(outside) or re.search(r"!\s*co_await\b", statement):
            found.add(text.count("\n", 0, m.start()) + 1)
    return sorted(found)


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    folders = sys.argv[1:] or [os.path.join(root, d) for d in ("src", "tests", "tools", "bench", "fuzz")]
    faults = []
    for folder in folders:
        for dirpath, _, files in os.walk(folder):
            for name in sorted(files):
                if name.endswith(SUFFIXES):
                    path = os.path.join(dirpath, name)
                    faults += [(path, line) for line in check(path)]
    for path, line in faults:
        print(f"{os.path.relpath(path, root)}:{line}: co_await inside a condition or a logical operator; "
              "take the awaited value into a named local first")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
