#!/usr/bin/env bash
# Walks the screen-reader path of the README with Orca, headless, and checks what Orca says at
# each step: the tabs, a poem, a search and its hit count, the about page and one of its links.
#
#   tools/orca-path.sh [BUILD_DIR]     (default build/default; prints each step's speech)
#
# Needs: apt-get install orca speech-dispatcher at-spi2-core dbus-x11 openbox xvfb xdotool x11-utils
# Orca is no dependency of the suite; without it the script says so and exits 77.
# ORCA_DISPLAY picks the X display (default :137). Exit status 0 when every step said what it should.
set -uo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/default}
program=$(realpath "$build/app/Tornevi")
for tool in orca Xvfb openbox xdotool dbus-launch xdpyinfo; do
    command -v "$tool" >/dev/null || { echo "orca-path: $tool is missing (see the header of $0)"; exit 77; }
done
[ -x "$program" ] || { echo "orca-path: no program at $program"; exit 1; }

dir=$(mktemp -d)
pids=()
finish() {
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null; done
    wait 2>/dev/null
    rm -rf "$dir"
}
trap finish EXIT

# A session of its own: X server, session bus, accessibility bus switched on, window manager.
export DISPLAY=${ORCA_DISPLAY:-:137} HOME=$dir/home XDG_CONFIG_HOME=$dir/home/.config XDG_RUNTIME_DIR=$dir/run
mkdir -p "$XDG_CONFIG_HOME/speech-dispatcher" "$XDG_RUNTIME_DIR" "$dir/work" "$dir/bin" && chmod 700 "$XDG_RUNTIME_DIR"
printf 'AddModule "dummy" "sd_dummy" ""\nDefaultModule dummy\nLogDir "%s"\n' "$dir" \
    >"$XDG_CONFIG_HOME/speech-dispatcher/speechd.conf"   # speech goes nowhere; the debug file tells
Xvfb "$DISPLAY" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 & pids+=($!)
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
eval "$(dbus-launch --sh-syntax)"; pids+=("$DBUS_SESSION_BUS_PID")
/usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 & pids+=($!)
sleep 1
for p in IsEnabled ScreenReaderEnabled; do
    gdbus call --session --dest org.a11y.Bus --object-path /org/a11y/bus \
        --method org.freedesktop.DBus.Properties.Set org.a11y.Status "$p" '<true>' >/dev/null
done
openbox >/dev/null 2>&1 & pids+=($!)

# Orca writes its debug file block-buffered: opened line-buffered, each line is there as it is said.
log=$dir/orca.txt
/usr/bin/python3 - "$log" "$dir/prefs" >/dev/null 2>&1 <<'PY' & pids+=($!)
import builtins, runpy, sys
log, prefs = sys.argv[1], sys.argv[2]
real_open = builtins.open
def line_buffered(f, mode='r', *a, **k):
    if f == log and 'w' in mode and not a and 'buffering' not in k:
        return real_open(f, mode, buffering=1, **k)
    return real_open(f, mode, *a, **k)
builtins.open = line_buffered
sys.argv = ['/usr/bin/orca', '--debug', '--debug-file', log, '-u', prefs, '-d', 'braille']
runpy.run_path('/usr/bin/orca', run_name='__main__')
PY
for _ in $(seq 100); do grep -q 'SPEECH OUTPUT' "$log" 2>/dev/null && break; sleep 0.1; done

# The desktop's opener is stood in for: the addresses that the links hand over are written down.
for opener in xdg-open xdg-email; do
    printf '#!/bin/sh\necho "$*" >>"%s/opened.txt"\n' "$dir" >"$dir/bin/$opener"
    chmod +x "$dir/bin/$opener"
done
(cd "$dir/work" && PATH=$dir/bin:$PATH QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 exec "$program") >"$dir/program.txt" 2>&1 &
pids+=($!)

passed=0 failed=0 last=
said() { tail -n +"$(($1 + 1))" "$log" | grep 'SPEECH OUTPUT' | sed -e 's/^[0-9:.]* - SPEECH OUTPUT: //' -e "s/\(None\|{'established.*\|\[\)$//"; }
# PATTERN is an extended regex matched against the speech as one line; "!" before it: must be absent.
matches() {
    local pattern=$1 text; text=$(tr '\n' ' ' <<<"$2")
    if [[ $pattern == !* ]]; then ! grep -qE -- "${pattern#!}" <<<"$text"; else grep -qE -- "$pattern" <<<"$text"; fi
}
check() {   # check LABEL PATTERN TEXT
    if matches "$2" "$3"; then passed=$((passed + 1)); else failed=$((failed + 1)); echo "FAIL: $1: expected $2"; fi
}
# step LABEL TIMEOUT PATTERN KEY...: presses the keys as the user does, waits until Orca has said
# what it should (or the timeout in seconds has passed), then prints and checks what it said.
step() {
    local label=$1 timeout=$2 pattern=$3; shift 3
    local n; n=$(wc -l <"$log")
    xdotool key --delay 150 "$@"
    for _ in $(seq $((timeout * 5))); do
        [[ $pattern != !* ]] && matches "$pattern" "$(said "$n")" && break
        sleep 0.2
    done
    sleep 0.7   # what follows at once belongs to the step too
    last=$(said "$n")
    echo "=== $label: $*"; sed 's/^/    /' <<<"$last"
    check "$label" "$pattern" "$last"
}

for _ in $(seq 100); do grep -q "Lexikon" <(said 0) && break; sleep 0.1; done
echo "=== start"; said 0 | sed 's/^/    /'
check "start" "Tornevi Ubrel összes költeménye" "$(said 0)"
step "the next tab" 5 "Keresés page tab" Right
step "where am I" 5 "2 of 3" KP_Enter
step "back to the first tab" 5 "Lexikon page tab" Left
step "into the list" 5 "table with [0-9]+ rows" Tab
step "to the search page" 5 "Keresendő kifejezés: text" F10 Down Down Return
step "a phrase" 5 "z" t a v a s z
step "to the search button" 5 "Keresés indítása push button" Tab
step "search: the hits in the list" 5 "table with [0-9]+ rows" space
step "back to the search page" 5 "Keresendő kifejezés: text" F10 Down Down Return
step "review the page" 5 "Entering flat review" KP_Subtract
step "review: every line" 10 "Keresés eredménye /találat/:.* [0-9]+'" KP_Add KP_Add
step "leave the review" 5 "Leaving flat review" KP_Subtract
step "to the about page" 5 "Bemutatkozás\\." F10 Up Up Return
step "review the page" 5 "Entering flat review" KP_Subtract
step "review: every line" 10 "Készítette: Pelmos Daruvin.*E-mail: .*http://programok.*Android alkalmazások - Google Play .*Nyilvántartó programok" KP_Add KP_Add
step "leave the review" 5 "Leaving flat review" KP_Subtract
step "review again, from the top" 5 "Entering flat review" KP_Subtract
step "review: down to the home page's line" 5 "'http://www.pelmosdaruvin.hu/'[[ ]*$" \
    KP_Page_Up KP_Page_Up KP_Page_Up KP_Page_Up KP_Page_Up
step "click the link" 5 "slash" KP_Divide
for _ in $(seq 25); do [ -s "$dir/opened.txt" ] && break; sleep 0.2; done
echo "=== the addresses handed over"; sed 's/^/    /' "$dir/opened.txt" 2>/dev/null
check "the link hands its address over" "^http://www.pelmosdaruvin.hu/" "$(cat "$dir/opened.txt" 2>/dev/null)"
step "leave the review" 5 "Leaving flat review" KP_Subtract
step "back to the list" 5 "table with [0-9]+ rows" F10 Down Return
step "the next title" 5 "[[:alpha:]]" Down
step "open the poem: left click twice" 10 "Találat: dialog" KP_Divide KP_Divide
check "the poem opens without a false error" "!Could not find current location" "$last"
# Alt+F4 would close the main window if the poem's had not come.
if matches "Találat: dialog" "$last"; then
    step "read the poem: its lines" 10 "('[^']*[[:alpha:]][^']*' ){5}" KP_Add
    step "close the poem window" 5 "table with [0-9]+ rows" alt+F4
fi
step "Kilépés" 5 "Biztosan be kívánja fejezni a program használatát" F10 Up Return
step "Yes" 5 "." Return
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
