#!/usr/bin/python3
"""Writes a program's manual page (gzipped roff) from the text its --help prints, so the page
and the help cannot say different things.

usage: help_to_man.py PROGRAM SECTION SUMMARY VERSION DATE OUTPUT

The help's first line ("usage: NAME ...") becomes the synopsis. After it, a line indented by two
spaces starts an entry (what is typed, then after a gap of two spaces or more what it does),
lines indented deeper go on with the entry above, other lines are paragraphs of their own, and
blank lines end paragraphs.
"""
import gzip
import os
import re
import subprocess
import sys


def roff(text):
    """Text as roff reads it literally: backslashes and minus signs escaped."""
    text = text.replace("\\", "\\e").replace("-", "\\-")
    return "\\&" + text if text.startswith((".", "'")) else text


def page(name, section, summary, version, date, help_text):
    lines = help_text.rstrip("\n").split("\n")
    usage = re.match(r"usage: (\S+)\s*(.*)$", lines[0])
    if not usage:
        raise ValueError("the help does not start with 'usage: NAME': " + lines[0])
    out = [
        '.TH "%s" "%s" "%s" "%s %s" "Games"' % (name.upper(), section, date, name, version),
        ".SH NAME",
        "%s \\- %s" % (roff(name), roff(summary)),
        ".SH SYNOPSIS",
        ".B %s" % roff(usage.group(1)),
        roff(usage.group(2)),
        ".SH DESCRIPTION",
    ]
    paragraph = []
    for line in lines[1:]:
        if not line.strip():
            paragraph = []
            continue
        entry = re.match(r"^  (\S.*?)(?:\s{2,}(\S.*))?$", line)
        if line.startswith("   ") and out[-1] != ".SH DESCRIPTION":
            out.append(roff(line.strip()))  # goes on with the entry or paragraph above
        elif entry:
            out += [".TP", roff(entry.group(1))]
            if entry.group(2):
                out.append(roff(entry.group(2)))
            paragraph = []
        else:
            if not paragraph:
                out.append(".PP")
            paragraph.append(line)
            out.append(roff(line.strip()))
    return "\n".join(out) + "\n"


def main():
    if len(sys.argv) != 7:
        print(__doc__, file=sys.stderr)
        return 2
    program, section, summary, version, date, output = sys.argv[1:]
    # A sanitizer build's program is run as it is built; its leak report is not the page's concern.
    env = dict(os.environ, ASAN_OPTIONS="detect_leaks=0")
    help_text = subprocess.run([program, "--help"], check=True, capture_output=True, text=True, env=env).stdout
    text = page(os.path.basename(program), section, summary, version, date, help_text)
    tmp = output + ".tmp"
    # No name and no time in the gzip header, at the best compression: the same page every build.
    with open(tmp, "wb") as raw, gzip.GzipFile(filename="", mode="wb", fileobj=raw, compresslevel=9, mtime=0) as z:
        z.write(text.encode("utf-8"))
    os.replace(tmp, output)
    return 0


if __name__ == "__main__":
    sys.exit(main())
