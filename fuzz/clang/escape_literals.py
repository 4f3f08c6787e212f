#!/usr/bin/env python3
"""Copies C++ sources with every non-ASCII character of a narrow string or
character literal written as octal escapes of its code page 932 bytes.

The project compiles narrow literals as code page 932 (gcc's
-fexec-charset=CP932); clang has no such option, so the clang build of the
fuzz targets compiles copies whose literals already hold those bytes. The
bytes come from iconv, the converter gcc itself uses. u8, u, U and L
literals and comments are copied unchanged. A file is rewritten only when
its copy changes, so that rebuilds stay incremental.

usage: escape_literals.py SOURCE_ROOT DEST_ROOT FOLDER... [-FOLDER...]
A folder named with a leading '-' is left out (e.g. -platform/qt).
"""
import os
import subprocess
import sys

IDENT = set("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_")
NUMBER_PART = IDENT | {"'", "."}
STRING_PREFIXES = {"", "u8", "u", "U", "L"}


class Literal:
    def __init__(self, start, end, narrow):
        self.start, self.end, self.narrow = start, end, narrow


def find_literals(text, path):
    """Spans (start, end) of the bodies of narrow literals, between the quotes."""
    spans = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            i = n if j < 0 else j
            continue
        if text.startswith("/*", i):
            j = text.find("*/", i + 2)
            if j < 0:
                raise SystemExit(f"{path}: unterminated comment")
            i = j + 2
            continue
        if c == '"' or c == "'":
            # The identifier or number just before the quote.
            k = i
            while k > 0 and text[k - 1] in NUMBER_PART:
                k -= 1
            token = text[k:i]
            if c == "'" and token and token[0].isdigit():
                i += 1  # a digit separator
                continue
            raw = c == '"' and token.endswith("R")
            prefix = token[:-1] if raw else token
            if token and prefix not in STRING_PREFIXES:
                if c == "'":
                    i += 1
                    continue
                raise SystemExit(f"{path}: unexpected literal prefix {token!r}")
            narrow = prefix == ""
            if raw:
                open_paren = text.find("(", i + 1)
                delimiter = text[i + 1:open_paren]
                close = text.find(")" + delimiter + '"', open_paren)
                if open_paren < 0 or close < 0:
                    raise SystemExit(f"{path}: unterminated raw string")
                body = text[open_paren + 1:close]
                if narrow and any(ord(ch) > 0x7F for ch in body):
                    raise SystemExit(f"{path}: non-ASCII text in a narrow raw string literal")
                i = close + len(delimiter) + 2
                continue
            j = i + 1
            while j < n and text[j] != c:
                if text[j] == "\\":
                    j += 1
                elif text[j] == "\n":
                    raise SystemExit(f"{path}: unterminated literal at offset {i}")
                j += 1
            if narrow:
                spans.append((i + 1, j))
            i = j + 1
            continue
        i += 1
    return spans


def to_cp932(chars):
    """Code page 932 bytes of each character, converted by iconv in one batch."""
    chars = sorted(chars)
    if not chars:
        return {}
    data = "\n".join(chars).encode("utf-8")
    result = subprocess.run(["iconv", "-f", "UTF-8", "-t", "CP932"], input=data, capture_output=True)
    if result.returncode != 0:
        raise SystemExit("iconv: " + result.stderr.decode(errors="replace"))
    parts = result.stdout.split(b"\n")
    if len(parts) != len(chars):
        raise SystemExit("iconv: unexpected output")
    return dict(zip(chars, parts))


def escape(text, spans, table):
    out, last = [], 0
    for start, end in spans:
        out.append(text[last:start])
        for ch in text[start:end]:
            if ord(ch) > 0x7F:
                out.append("".join("\\%03o" % b for b in table[ch]))
            else:
                out.append(ch)
        last = end
    out.append(text[last:])
    return "".join(out)


def main():
    if len(sys.argv) < 4:
        raise SystemExit(__doc__)
    source_root, dest_root = sys.argv[1], sys.argv[2]
    folders = [a for a in sys.argv[3:] if not a.startswith("-")]
    excluded = {os.path.normpath(a[1:]) for a in sys.argv[3:] if a.startswith("-")}
    files = []
    for folder in folders:
        base = os.path.join(source_root, folder)
        for dirpath, dirnames, filenames in os.walk(base):
            dirnames[:] = sorted(d for d in dirnames
                                 if os.path.relpath(os.path.join(dirpath, d), source_root) not in excluded)
            for name in sorted(filenames):
                if name.endswith((".cpp", ".h")):
                    files.append(os.path.relpath(os.path.join(dirpath, name), source_root))
    texts, wanted = {}, set()
    for rel in files:
        with open(os.path.join(source_root, rel), encoding="utf-8") as f:
            text = f.read()
        spans = find_literals(text, rel)
        for start, end in spans:
            wanted.update(ch for ch in text[start:end] if ord(ch) > 0x7F)
        texts[rel] = (text, spans)
    table = to_cp932(wanted)
    changed = 0
    for rel, (text, spans) in texts.items():
        copy = escape(text, spans, table)
        dest = os.path.join(dest_root, rel)
        try:
            with open(dest, encoding="utf-8") as f:
                if f.read() == copy:
                    continue
        except FileNotFoundError:
            pass
        os.makedirs(os.path.dirname(dest), exist_ok=True)
        with open(dest, "w", encoding="utf-8") as f:
            f.write(copy)
        changed += 1
    # Copies of sources that are gone would still be compiled: remove them.
    removed = 0
    kept = set(texts)
    for folder in folders:
        for dirpath, dirnames, filenames in os.walk(os.path.join(dest_root, folder)):
            for name in filenames:
                rel = os.path.relpath(os.path.join(dirpath, name), dest_root)
                if name.endswith((".cpp", ".h")) and rel not in kept:
                    os.remove(os.path.join(dirpath, name))
                    removed += 1
    print(f"escape_literals: {len(files)} files, {changed} written, {removed} removed")


if __name__ == "__main__":
    main()
