#!/usr/bin/env bash
# Renders the help page that ships beside Duz.tsx (resources/help/kelvane.html)
# into docs/help-page.png: the top of the page as a browser 820 pixels wide
# shows it, taken by headless Chromium (installed when missing).
# Usage: tools/make-help-picture.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
if ! command -v chromium >/dev/null 2>&1; then
  DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends chromium fonts-dejavu-core >/dev/null
fi
chromium --headless --no-sandbox --disable-gpu --hide-scrollbars --window-size=820,1100 \
  --screenshot="$root/docs/help-page.png" "file://$root/resources/help/kelvane.html" 2>/dev/null
echo "docs/help-page.png"
