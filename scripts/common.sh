# Shared by the set-up scripts; source it, don't run it.
# shellcheck shell=bash

CUBEPAINT_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

# Debian 12 packages, by purpose.
BUILD_PACKAGES=(
  build-essential cmake pkg-config ccache
  libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev libpng-dev libjpeg62-turbo-dev
  libcurl4-openssl-dev libsqlite3-dev nlohmann-json3-dev
  libgl-dev libegl-dev libgl1-mesa-dri libegl-mesa0 libgbm1
  fonts-wqy-microhei libicu-dev libstb-dev
)
TEST_PACKAGES=(libgtest-dev libgmock-dev googletest openjdk-17-jdk-headless python3 appstream)
BENCH_PACKAGES=(libbenchmark-dev python3)
# The browser build (scripts/web.sh) and its page tests: emscripten, and Debian's chromium to
# run the page headless; nlohmann-json and the CJK font as the desktop build has them.
WEB_PACKAGES=(emscripten cmake ccache python3 nlohmann-json3-dev libstb-dev fonts-wqy-microhei)
BROWSER_PACKAGES=(chromium)
# The .deb of scripts/package.sh: dpkg-shlibdeps finds the libraries it needs, file tells CPack
# which files are programs.
PACKAGE_PACKAGES=(dpkg-dev file appstream)
# clang with libFuzzer and the sanitizer runtimes, for scripts/fuzz.sh.
FUZZ_PACKAGES=(clang-14 libclang-rt-14-dev)

log_step() { printf '\n== %s\n' "$*" >&2; }

# need_packages PKG...: installs the ones not installed yet (apt-get, as root or through sudo).
need_packages() {
  local missing=() pkg
  for pkg in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$pkg")
    fi
  done
  [[ ${#missing[@]} -eq 0 ]] && return 0

  local as_root=()
  if [[ $(id -u) -ne 0 ]]; then
    if ! command -v sudo >/dev/null 2>&1; then
      echo "missing packages: ${missing[*]}; install them as root (no sudo here)" >&2
      return 1
    fi
    as_root=(sudo)
  fi
  log_step "installing ${missing[*]}"
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y -o DPkg::Lock::Timeout=120 --no-install-recommends "${missing[@]}"
}

# Parallel jobs for builds and test runs: all cores unless CUBEPAINT_JOBS says otherwise.
CUBEPAINT_JOBS="${CUBEPAINT_JOBS:-$(nproc)}"

# configure_and_build BUILD_DIR [cmake -D options...]: configures and builds every target with
# CUBEPAINT_JOBS jobs. The top-level CMakeLists.txt puts ccache in front of the compiler when present.
configure_and_build() {
  local dir="$1"; shift
  # Lets fresh clones in other folders reuse the cache.
  export CCACHE_BASEDIR="$CUBEPAINT_ROOT"
  log_step "configuring $dir"
  cmake -S "$CUBEPAINT_ROOT" -B "$dir" "$@"
  log_step "building $dir"
  cmake --build "$dir" -j"$CUBEPAINT_JOBS"
}

# build_web: the browser build in build/web-build, its page in build/web (Release at -O2, one
# configuration for the page, its tests and its benchmark).
build_web() {
  export CCACHE_BASEDIR="$CUBEPAINT_ROOT"
  # em++ runs ccache around the clang it drives; its tools find acorn among Debian's node modules.
  export EM_COMPILER_WRAPPER=ccache NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
  log_step "configuring build/web-build (emscripten)"
  emcmake cmake -S "$CUBEPAINT_ROOT" -B "$CUBEPAINT_ROOT/build/web-build" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" -DCMAKE_C_FLAGS_RELEASE="-O2 -DNDEBUG" \
    -DCUBEPAINT_WEB_OUTPUT="$CUBEPAINT_ROOT/build/web" >/dev/null
  log_step "building build/web"
  cmake --build "$CUBEPAINT_ROOT/build/web-build" -j"$CUBEPAINT_JOBS"
}
