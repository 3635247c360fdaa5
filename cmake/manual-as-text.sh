#!/bin/sh
# The manual page as plain text with CR LF line ends, for the Windows package.
#   manual-as-text.sh <page.1> <out.txt>
set -e
groff -man -Tascii -P-cbou "$1" | sed 's/$/\r/' > "$2"
