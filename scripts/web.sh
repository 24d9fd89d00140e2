#!/usr/bin/env bash
# Builds the game for the browser and serves it on a loopback address. build/web holds our page
# (index.html, page.js, host.js, host.css), the loader (cubepaint.js), the program
# (cubepaint.wasm) and the assets (cubepaint.data). Open the address it prints; the page's query
# string takes the program's options (?region=CN, ?scene=demo, ?size=390x844, ?autoplay, ... see
# platform/web/page/page.js).
#   scripts/web.sh [--port N] [--build-only]
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

port=8080 serve=1
while [[ $# -gt 0 ]]; do
  case "$1" in
    --port) port="${2:?--port needs a number}"; shift 2 ;;
    --build-only) serve=0; shift ;;
    -h|--help) sed -n '2,8p' "${BASH_SOURCE[0]}" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "scripts/web.sh: unknown option '$1' (--port N, --build-only)" >&2; exit 2 ;;
  esac
done
[[ "$port" =~ ^[0-9]+$ ]] && (( port > 0 && port < 65536 )) || { echo "scripts/web.sh: --port wants 1 to 65535" >&2; exit 2; }

need_packages "${WEB_PACKAGES[@]}" "${BROWSER_PACKAGES[@]}" </dev/null
build_web
(( serve )) || exit 0
log_step "serving build/web"
exec python3 "$CUBEPAINT_ROOT/scripts/web_server.py" "$CUBEPAINT_ROOT/build/web" --port "$port"
