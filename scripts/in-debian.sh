#!/usr/bin/env bash
# Runs a command on another Debian release: in a minimal root of Debian 12
# ("bookworm") or 13 ("trixie") made here from Debian's packages, on a fresh
# clone of this project's committed HEAD, as root. The root is made once, in
# build/debian-RELEASE (CHAOS_DEBIAN_ROOT names another place), and kept for
# the next run; --fresh makes it anew. --keep runs the command in the clone
# the last run left, with its build trees, instead of a fresh one. The root
# reaches the registries as this machine does: its certificates and its apt
# and npm settings are copied in.
#
#   scripts/in-debian.sh [--fresh] [--keep] 13 ./scripts/test.sh
#
# The command's status is this script's. Whatever it mounted is unmounted,
# and whatever was left running in the root is ended, also when the command
# fails or is interrupted.
set -euo pipefail
project=$(cd "$(dirname "$0")/.." && pwd)
usage() { echo "usage: scripts/in-debian.sh [--fresh] [--keep] 12|13 COMMAND [ARGUMENT...]" >&2; exit 2; }

fresh=0
keep_clone=0
while [ $# -gt 0 ]; do
    case "$1" in
    --fresh) fresh=1 ;;
    --keep) keep_clone=1 ;;
    *) break ;;
    esac
    shift
done
[ $# -ge 2 ] || usage
case "$1" in
12) suite=bookworm ;;
13) suite=trixie ;;
*) echo "in-debian.sh: no Debian release '$1' (known: 12, 13)" >&2; usage ;;
esac
release=$1
shift
[ "$(id -u)" -eq 0 ] || { echo "in-debian.sh: run this as root (it makes a root and mounts into it)" >&2; exit 1; }

root=${CHAOS_DEBIAN_ROOT:-$project/build/debian-$release}
mounted=()

# Every mount point under the root, deepest first.
mounts_under() { findmnt -rn -o TARGET | awk -v r="$root" 'index($0, r "/") == 1' | sort -r; }

# Ends what still runs inside the root, then unmounts all there.
cleanup() {
    local status=$? pid target
    trap - EXIT INT TERM HUP
    for pid in $(ls /proc | grep -E '^[0-9]+$'); do
        [ "$(readlink "/proc/$pid/root" 2>/dev/null)" = "$root" ] && kill -KILL "$pid" 2>/dev/null || true
    done
    for target in $(mounts_under); do
        umount "$target" 2>/dev/null || umount -l "$target" 2>/dev/null ||
            echo "in-debian.sh: could not unmount $target" >&2
    done
    exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP

if [ -n "$(mounts_under)" ]; then
    echo "in-debian.sh: $root still has mounts (another run, or one that was killed); unmounting them" >&2
    for target in $(mounts_under); do umount "$target" 2>/dev/null || umount -l "$target"; done
fi

# The mirrors this machine's apt uses: the first is the archive, the second
# (where there is one) the security archive.
mirrors() {
    { cat /etc/apt/sources.list.d/*.sources 2>/dev/null | sed -n 's/^URIs:[[:space:]]*//p'
      grep -hE '^deb[[:space:]]' /etc/apt/sources.list 2>/dev/null | awk '{print $2}'; } | awk '!seen[$0]++' || true
}
archive=$(mirrors | awk '!/security/' | head -n 1)
security=$(mirrors | awk '/security/' | head -n 1)
archive=${archive:-http://deb.debian.org/debian}
security=${security:-http://deb.debian.org/debian-security}

make_root() {
    echo "== Making a Debian $release root in $root"
    command -v debootstrap >/dev/null || {
        DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends debootstrap >/dev/null ||
            { apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends debootstrap; }
    }
    rm -rf "$root"
    mkdir -p "$root"
    debootstrap --variant=minbase --include=ca-certificates,git "$suite" "$root" "$archive" >/dev/null ||
        { echo "in-debian.sh: debootstrap failed (its log: $root/debootstrap/debootstrap.log)" >&2; return 1; }
    cat >"$root/etc/apt/sources.list" <<EOF
deb $archive $suite main
deb $archive $suite-updates main
deb $security $suite-security main
EOF
    touch "$root/.made"
}

# This machine's way to the registries: name servers, certificates, apt's and
# npm's settings (npm's global file is /etc/npmrc in Debian's npm).
copy_settings() {
    cp -L /etc/resolv.conf "$root/etc/resolv.conf"
    if compgen -G "/usr/local/share/ca-certificates/*" >/dev/null; then
        mkdir -p "$root/usr/local/share/ca-certificates"
        cp -r /usr/local/share/ca-certificates/. "$root/usr/local/share/ca-certificates/"
    fi
    # apt's settings of this machine's own, not those its packages bring
    # (the root's packages bring theirs).
    local file
    for file in /etc/apt/apt.conf.d/*; do
        [ -f "$file" ] && ! dpkg -S "$file" >/dev/null 2>&1 && cp "$file" "$root/etc/apt/apt.conf.d/"
    done
    local global
    global=$(npm config get globalconfig 2>/dev/null || true)
    [ -n "$global" ] && [ -f "$global" ] && cp "$global" "$root/etc/npmrc"
    [ -f "$HOME/.npmrc" ] && cp "$HOME/.npmrc" "$root/root/.npmrc"
    chroot "$root" update-ca-certificates >/dev/null
}

[ "$fresh" -eq 0 ] && [ -f "$root/.made" ] || make_root
copy_settings
chmod 1777 "$root/tmp"

mount -t proc proc "$root/proc"
mount --rbind /sys "$root/sys" && mount --make-rslave "$root/sys"
mount --rbind /dev "$root/dev" && mount --make-rslave "$root/dev"
mount -t tmpfs -o mode=1777 shm "$root/dev/shm"

# The project as a fresh clone of what is committed here.
if [ "$keep_clone" -eq 0 ] || [ ! -d "$root/p" ]; then
    rm -rf "$root/p"
    git -C "$project" diff --quiet HEAD 2>/dev/null ||
        echo "in-debian.sh: uncommitted changes are not in the clone; it holds $(git -C "$project" rev-parse --short HEAD)" >&2
    git clone -q --no-local "$project" "$root/p"
fi

# A plain environment, keeping only a proxy where this machine has one and
# the project's own CHAOS_ settings.
keep=()
for name in $(compgen -e); do
    case "$name" in
    http_proxy | https_proxy | no_proxy | HTTP_PROXY | HTTPS_PROXY | NO_PROXY | CHAOS_*) keep+=("$name=${!name}") ;;
    esac
done
echo "== Debian $release ($suite): $*"
chroot "$root" /usr/bin/env -i HOME=/root LANG=C.UTF-8 TERM="${TERM:-dumb}" \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin "${keep[@]}" \
    /bin/bash -c 'cd /p && "$@"' in-debian "$@"
