#!/bin/sh
# Checks the tree that `cmake --install` produces.
#   check_install_tree.sh install  <build folder> <prefix>   install into a fresh prefix, check the layout
#   check_install_tree.sh desktop  <prefix>                  desktop-file-validate on the menu entry
#   check_install_tree.sh metainfo <prefix>                  appstreamcli on the AppStream data
#   check_install_tree.sh firststart <prefix> <work folder>  the menu entry's command in an empty home
#                                                            folder translates with the local engine
# Exit 77 means skipped: the validator's package is not installed here.
set -u

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

skip_without() {
    if ! command -v "$1" >/dev/null 2>&1; then
        echo "SKIPPED: $1 is not installed (Debian package $2); 'make test' installs it."
        exit 77
    fi
}

case $1 in
install)
    build=$2 prefix=$3
    rm -rf "$prefix"
    "${CMAKE:-cmake}" --install "$build" --prefix "$prefix" >/dev/null || fail "cmake --install failed"
    [ -x "$prefix/bin/parlino" ] || fail "bin/parlino missing or not executable"
    # The libraries opened at their first use come with the program, in its library folder.
    for plugin in parlino-curl.so parlino-reading.so parlino-cld2.so parlino-speech.so; do
        ls "$prefix"/lib*/parlino/$plugin >/dev/null 2>&1 || fail "lib/parlino/$plugin missing"
    done
    entry=$prefix/share/applications/parlino.desktop
    [ -f "$entry" ] || fail "share/applications/parlino.desktop missing"
    # The menu entry must start the installed program and name the installed icon.
    grep -qx 'Exec=parlino --own-folder' "$entry" ||
        fail "the menu entry does not start 'parlino --own-folder' from the PATH"
    grep -qx 'Icon=parlino' "$entry" || fail "the menu entry does not name the icon 'parlino'"
    icons=$prefix/share/icons/hicolor
    [ -f "$icons/scalable/apps/parlino.svg" ] || fail "scalable icon missing"
    for size in 16 22 24 32 48 64 128 256; do
        png=$icons/${size}x$size/apps/parlino.png
        [ -f "$png" ] || fail "icon ${size}x$size missing"
        # Width and height sit in the PNG header at bytes 16..23, big-endian.
        dims=$(od -An -tu1 -j16 -N8 "$png" | tr -s ' ' | sed 's/^ //')
        expect="0 0 $((size / 256)) $((size % 256)) 0 0 $((size / 256)) $((size % 256))"
        [ "$dims" = "$expect" ] || fail "icon ${size}x$size has the header size $dims"
    done
    metainfo=$(ls "$prefix"/share/metainfo/*.metainfo.xml 2>/dev/null)
    [ -n "$metainfo" ] || fail "no AppStream metainfo file"
    grep -q '<launchable type="desktop-id">parlino.desktop</launchable>' $metainfo ||
        fail "the metainfo file does not launch parlino.desktop"
    told=$(cd "$prefix" && XDG_CONFIG_HOME="$prefix/config" "$prefix/bin/parlino" --detect "The train leaves at eight in the morning")
    [ "$told" = "$(printf 'en\tEnglish\tsure')" ] || fail "the installed program does not detect with its plugin: $told"
    echo "install tree complete in $prefix"
    ;;
desktop)
    skip_without desktop-file-validate desktop-file-utils
    desktop-file-validate "$2/share/applications/parlino.desktop" || fail "desktop-file-validate"
    ;;
metainfo)
    skip_without appstreamcli appstream
    appstreamcli validate --no-net "$2"/share/metainfo/*.metainfo.xml || fail "appstreamcli validate"
    # The tree as a whole: the component, its desktop entry and its icon belong together.
    appstreamcli validate-tree --no-net "$2" || fail "appstreamcli validate-tree"
    ;;
firststart)
    prefix=$(cd "$2" && pwd) work=$3
    engine_url=http://127.0.0.1:2737/listPairs
    answers() { curl -s -o /dev/null -m 2 "$engine_url"; }
    rm -rf "$work"
    mkdir -p "$work/home" "$work/runtime"
    chmod 700 "$work/runtime"
    engine=""
    parlino=""
    cleanup() {
        [ -n "$parlino" ] && kill -TERM "$parlino" 2>/dev/null
        # The engine runs in a process group of its own with the translation pipelines it
        # starts; it may take its time to end on request.
        if [ -n "$engine" ]; then
            kill -s TERM -- "-$engine" 2>/dev/null
            tries=0
            while kill -0 "$engine" 2>/dev/null && [ "$tries" -lt 50 ]; do
                sleep 0.1
                tries=$((tries + 1))
            done
            kill -s KILL -- "-$engine" 2>/dev/null
        fi
        wait
    }
    trap cleanup EXIT
    # Debian's apertium-apy answers on port 2737 as a system service; where none runs, one is
    # started on that port for this check.
    if ! answers; then
        skip_without apertium-apy apertium-apy
        setsid apertium-apy -p 2737 /usr/share/apertium/modes >"$work/engine.log" 2>&1 &
        engine=$!
        waited=0
        until answers; do
            kill -0 "$engine" 2>/dev/null || fail "the engine ended: $(tail -n 5 "$work/engine.log")"
            waited=$((waited + 1))
            [ "$waited" -lt 120 ] || fail "the engine did not answer within 60 s"
            sleep 0.5
        done
    fi
    home=$work/home
    # The user has answered the first-run question already: no one is there to answer it.
    mkdir -p "$home/.config/Halvark"
    printf '[General]\nAskStartup=0\n' >"$home/.config/Halvark/Parlino.conf"
    # The menu entry's command, started the way a launcher starts it: in the home folder, with
    # the installed program first on the PATH.
    exec_line=$(sed -n 's/^Exec=//p' "$prefix/share/applications/parlino.desktop")
    (
        cd "$home" || exit 1
        unset XDG_DATA_HOME XDG_CONFIG_HOME DISPLAY WAYLAND_DISPLAY
        export HOME="$home" XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=offscreen \
            PATH="$prefix/bin:$PATH"
        # shellcheck disable=SC2086 # the Exec value is a command line
        exec $exec_line --translate "Good morning"
    ) >"$work/parlino.log" 2>&1 &
    parlino=$!
    own=$home/.local/share/parlino
    waited=0
    until grep -q "Buenos días" "$own/lastquery1.html" 2>/dev/null; do
        kill -0 "$parlino" 2>/dev/null || fail "Parlino ended: $(cat "$work/parlino.log")"
        waited=$((waited + 1))
        [ "$waited" -lt 120 ] || fail "no translation within 60 s; Parlino's folder holds: $(ls -A "$own")"
        sleep 0.5
    done
    [ "$(stat -c %a "$own")" = 700 ] || fail "the folder $own has mode $(stat -c %a "$own")"
    [ "$(stat -c %a "$own/config.xml")" = 600 ] || fail "config.xml has mode $(stat -c %a "$own/config.xml")"
    grep -q '<name>Apertium</name>' "$own/config.xml" || fail "config.xml holds no Apertium service"
    # Parlino's files live in its own folder and its settings folder, nowhere else in the home.
    stray=$(ls -A "$home" | grep -v -x -e .config -e .local)
    [ -z "$stray" ] || fail "Parlino left in the home folder: $stray"
    echo "the first start translated in $own"
    ;;
*)
    fail "unknown step $1"
    ;;
esac
