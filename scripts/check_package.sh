#!/usr/bin/env bash
# Installs the .deb into a brand-new minimal Debian 12 (a debootstrap chroot of bookworm's
# minbase, nothing else installed) with apt, which brings what it depends on, and runs the
# installed program headless there. Needs root and this machine's apt mirror; the base system is
# made once and cached in $TMPDIR/fresh-debian-base.tar.
#   scripts/check_package.sh [PATH.deb]    (default: the one scripts/package.sh made)
set -euo pipefail
deb=$(realpath "${1:-$(ls "$(dirname "$0")"/../build/package/cubepaint_*.deb | head -1)}")
[ "$(id -u)" = 0 ] || { echo "needs root" >&2; exit 2; }
command -v debootstrap >/dev/null || DEBIAN_FRONTEND=noninteractive apt-get install -y -o DPkg::Lock::Timeout=120 debootstrap >/dev/null
mirror=$({ cat /etc/apt/sources.list.d/*.sources /etc/apt/sources.list 2>/dev/null || true; } \
         | awk '/^URIs:/ || /^deb / { print $2; exit }')
cache=${TMPDIR:-/tmp}/fresh-debian-base.tar
root=$(mktemp -d -t deb-check.XXXXXX)
cleanup() {
  for m in dev/pts dev proc tmp; do mountpoint -q "$root/$m" && umount "$root/$m"; done
  rm -rf --one-file-system "$root"
}
trap cleanup EXIT
if [ -f "$cache" ]; then
  tar -xf "$cache" -C "$root"
else
  echo "== making a minimal Debian 12 (once)"
  debootstrap --variant=minbase bookworm "$root" "$mirror" >"$root.log" 2>&1 || { tail -n 5 "$root.log"; exit 1; }
  tar -cf "$cache" -C "$root" .
fi
rm -f "$root.log"
cp "$deb" "$root/root/"
cp /etc/resolv.conf "$root/etc/resolv.conf"
mount -t proc proc "$root/proc"; mount --bind /dev "$root/dev"; mount --bind /dev/pts "$root/dev/pts"
mount -t tmpfs tmpfs "$root/tmp"
echo "== installing $(basename "$deb") on a fresh Debian 12"
chroot "$root" /usr/bin/env -i HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin bash -c "
  set -e
  dpkg -l | grep -c '^ii' | sed 's/^/packages before: /'
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq /root/$(basename "$deb") >/root/apt.log 2>&1 || { tail -20 /root/apt.log; exit 1; }
  dpkg -l | grep -c '^ii' | sed 's/^/packages after: /'
  dpkg -s cubepaint | grep -E '^(Status|Version)'
  ls /usr/share/applications/com.cubepaint.Cubepaint.desktop /usr/share/icons/hicolor/256x256/apps/com.cubepaint.Cubepaint.png
  mkdir -p /tmp/run && cd /tmp/run
  SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy cubepaint --headless --frames 240 --log log.txt --screenshot frame.png
  echo \"exit status \$?\"
  grep -E 'assets from|rendering|font|skipped|warning' log.txt || true
  ls -la frame.png
  ls ~/.local/share/cubepaint
"
cp "$root/tmp/run/frame.png" "${TMPDIR:-/tmp}/cubepaint-package-frame.png" && echo "its last frame: ${TMPDIR:-/tmp}/cubepaint-package-frame.png"
