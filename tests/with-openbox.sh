#!/bin/sh
# Runs a test on the X server that xvfb-run started, under a real window manager (openbox),
# and takes the window manager down with it. A window manager that does not come up fails the
# run: the test would otherwise check nothing that needs one.
log=$(mktemp)
openbox --sm-disable >"$log" 2>&1 &
wm=$!
# The window manager is up once it has claimed the root window.
i=0
while ! xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
    if [ $i -ge 200 ] || ! kill -0 $wm 2>/dev/null; then
        echo "with-openbox.sh: openbox did not come up on display $DISPLAY" >&2
        cat "$log" >&2
        kill $wm 2>/dev/null
        wait $wm 2>/dev/null
        rm -f "$log"
        exit 1
    fi
    sleep 0.05
    i=$((i + 1))
done
rm -f "$log"
"$@"
rc=$?
kill $wm 2>/dev/null
wait $wm 2>/dev/null
exit $rc
