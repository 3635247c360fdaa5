#!/usr/bin/env bash
# Runs the bash completion of tapscribe on a table of command lines, in a scratch folder with
# a few files, and compares what it offers. Runs once on plain bash and once more on top of
# the bash-completion package where that is installed.
#
#   check-completion.sh <completion script>
set -u
script=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
framework=/usr/share/bash-completion/bash_completion

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch" || exit 1
touch a.osu b.bms c.bmson d.BMSON e.pms "my map.osu" "it's.osu" notes.txt
mkdir songs

failures=0

# offered <framework or ""> <word>...: what the completion offers for the words as bash splits
# them ("--bpm=1" is "--bpm" "=" "1"), the cursor at the end of the last word; one line, "|"
# between the choices in sorted order.
offered() {
  bash --norc --noprofile -c '
    framework=$1 script=$2
    shift 2
    if [ -n "$framework" ]; then source "$framework" || exit 1; fi
    source "$script" || exit 1
    COMP_WORDS=("$@")
    COMP_CWORD=$(($# - 1))
    COMP_LINE=$1
    for ((i = 1; i < $#; i++)); do
      word=${COMP_WORDS[i]}
      if [[ $word == = || ${COMP_WORDS[i - 1]} == = ]]; then COMP_LINE+=$word; else COMP_LINE+=" $word"; fi
    done
    COMP_POINT=${#COMP_LINE}
    _tapscribe
    printf "%s\n" "${COMPREPLY[@]}" | LC_ALL=C sort | paste -sd "|"' bash "$1" "$script" "${@:2}"
}

check() {
  local expected=$1
  shift
  local actual
  actual=$(offered "$framework_in_use" "$@")
  if [ "$actual" != "$expected" ]; then
    echo "FAIL ($mode): $* -> '$actual', expected '$expected'"
    failures=$((failures + 1))
  fi
}

run_cases() {
  local beatmaps='a.osu|it'\''s.osu|my map.osu|songs' charts='b.bms|c.bmson|e.pms|songs'
  local channels='11|12|13|14|15|16|17|18|19'
  # First free argument: beatmaps and folders; second: charts and folders; then channels.
  check "$beatmaps" tapscribe ''
  check 'my map.osu' tapscribe my
  check "$charts" tapscribe a.osu ''
  check "$channels" tapscribe a.osu b.bms ''
  check "$channels" tapscribe a.osu b.bms 16 ''
  # Options, abbreviations and the values they take.
  check '--no-bga|--no-event-sounds|--no-inherited-timing-points|--no-key-sounds|--no-preview|--no-timing-points' \
    tapscribe a.osu --no
  check '--preview' tapscribe a.osu --pre
  check '--key-map|--key-map-default|--key-map-o2mania' tapscribe --key
  check '' tapscribe --bpm ''
  check '' tapscribe a.osu --offset ''
  check "$beatmaps" tapscribe --bpm 150 ''
  check "$charts" tapscribe --max 96 a.osu ''
  check "$charts" tapscribe --no-timing-points a.osu ''
  check "$charts" tapscribe songs --no-preview ''
  # --key-map takes channels until the next option; --key-map-o2mania takes nothing.
  check "$channels" tapscribe -m ''
  check "$channels" tapscribe a.osu --key-map 16 11 ''
  check "$channels" tapscribe /m 16 ''
  check "$charts" tapscribe -m 16 11 --no-bga a.osu ''
  check "$beatmaps" tapscribe --key-map-o2mania ''
  # "--name=value" and the hidden path options.
  check '' tapscribe --bpm = 1
  check 'a.osu' tapscribe --input-file = a
  check "$charts" tapscribe --output-file ''
  check "$charts" tapscribe --output-file = ''
}

mode=plain framework_in_use=''
run_cases
if [ -f "$framework" ]; then
  mode=bash-completion framework_in_use=$framework
  run_cases
else
  echo "bash-completion not installed: checked on plain bash only"
fi

[ $failures -eq 0 ] && echo "completion: all cases passed"
[ $failures -eq 0 ]
