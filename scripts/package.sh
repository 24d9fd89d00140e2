#!/usr/bin/env bash
# Builds the Debian package (build/package, Release): the program under /usr/bin, its assets
# under /usr/share/cubepaint, the menu entry, the icons and the AppStream metainfo. Its
# dependencies are the libraries the program links (found by dpkg-shlibdeps), the font it draws
# its texts with and the GL libraries SDL opens. Prints the .deb's path; install it with
#   sudo apt install ./build/package/cubepaint_1.0.0_amd64.deb
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
cd "$CUBEPAINT_ROOT"

need_packages "${BUILD_PACKAGES[@]}" "${PACKAGE_PACKAGES[@]}" </dev/null
configure_and_build build/package -DCMAKE_BUILD_TYPE=Release -DCUBEPAINT_TESTS=OFF -DCUBEPAINT_PACKAGE=ON
appstreamcli validate --no-net packaging/com.cubepaint.Cubepaint.metainfo.xml >/dev/null

log_step "making the package"
rm -f build/package/cubepaint_*.deb
(cd build/package && cpack -G DEB >/dev/null)
deb=$(ls build/package/cubepaint_*.deb)
dpkg-deb --field "$deb" Package Version Depends Recommends >&2
echo "$CUBEPAINT_ROOT/$deb"
