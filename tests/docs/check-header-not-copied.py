#!/usr/bin/env python3
"""Fails when a document copies the header's words: a run of more than 12 words of the header's
comments, in a row, found again in the document. The header states the contract once; a
document refers to it or explains it in words of its own, so that the two cannot drift apart
while each still reads as true.

  check-header-not-copied.py HEADER DOCUMENT

Words are compared without case, punctuation or Markdown code marks, so a copy with `ticks`
added or its lines wrapped anew is still a copy. Exits 0 when nothing is copied, 1 naming each
copied run with its line in the document.
"""
import re
import sys

RUN_WORDS = 13  # more than 12 words in a row
WORD = re.compile(r"[a-z0-9_'-]+")


def comment_text(header):
    """The text of every comment of a C header, its leading asterisks dropped."""
    comments = re.findall(r"/\*(.*?)\*/|//([^\n]*)", header, re.S)
    text = "\n".join(block or line for block, line in comments)
    return re.sub(r"^[ \t]*\*[ \t]?", "", text, flags=re.M)


def words_with_lines(text):
    """Every word of the text, lower case, with the line it stands on."""
    return [(match.group(0), text.count("\n", 0, match.start()) + 1)
            for match in WORD.finditer(text.lower())]


def copied_runs(header_words, document_words):
    """The longest runs of header words found in the document, each with its document line."""
    where = {}
    for i in range(len(document_words) - RUN_WORDS + 1):
        where.setdefault(tuple(w for w, _ in document_words[i:i + RUN_WORDS]), i)
    runs, i = [], 0
    while i <= len(header_words) - RUN_WORDS:
        start = where.get(tuple(header_words[i:i + RUN_WORDS]))
        if start is None:
            i += 1
            continue
        end = i
        while where.get(tuple(header_words[end + 1:end + 1 + RUN_WORDS])) is not None:
            end += 1
        runs.append((document_words[start][1], " ".join(header_words[i:end + RUN_WORDS])))
        i = end + RUN_WORDS
    return runs


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    header_path, document_path = sys.argv[1:]
    with open(header_path, encoding="utf-8") as header:
        header_words = [w for w, _ in words_with_lines(comment_text(header.read()))]
    with open(document_path, encoding="utf-8") as document:
        document_words = words_with_lines(document.read().replace("`", ""))
    runs = copied_runs(header_words, document_words)
    for line, run in runs:
        print(f"{document_path}:{line}: copies {header_path}: \"{run}\"")
    if runs:
        print(f"{len(runs)} run(s) of the header copied: refer to the header, or explain in other"
              " words")
        return 1
    print(f"nothing of {header_path} copied into {document_path}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
