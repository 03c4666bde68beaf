#!/bin/sh
# Checks the tree that `cmake --install` produces.
#   check_install_tree.sh install  <build folder> <prefix>   install into a fresh prefix, check the layout
#   check_install_tree.sh desktop  <prefix>                  desktop-file-validate on the menu entry
#   check_install_tree.sh metainfo <prefix>                  appstreamcli on the AppStream data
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
    entry=$prefix/share/applications/parlino.desktop
    [ -f "$entry" ] || fail "share/applications/parlino.desktop missing"
    # The menu entry must start the installed program and name the installed icon.
    grep -qx 'Exec=parlino' "$entry" || fail "the menu entry does not start 'parlino' from the PATH"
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
    # The modules opened at first use lie in lib/parlino, where the installed program finds them.
    for module in libparlino-cld2.so libparlino-speech.so; do
        [ -f "$prefix/lib/parlino/$module" ] || fail "lib/parlino/$module missing"
    done
    told=$(cd "$prefix" && XDG_CONFIG_HOME="$prefix/config" "$prefix/bin/parlino" --detect "The train leaves at eight in the morning")
    [ "$told" = "$(printf 'en\tEnglish\tsure')" ] || fail "the installed program does not detect with its module: $told"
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
*)
    fail "unknown step $1"
    ;;
esac
