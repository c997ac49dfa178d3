# Sourced by the scripts that run Windows programs: sets up a display (Xvfb
# when none is set), the project's own 32-bit Wine prefix, and a persistent
# wineserver so that each test process starts in milliseconds.
#   source tools/wine-env.sh; wine_session_start; ...; wine_session_stop
# The prefix lives in build/wineprefix unless KELVANE_WINEPREFIX says otherwise.

KELVANE_ROOT=${KELVANE_ROOT:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}
export WINEPREFIX=${KELVANE_WINEPREFIX:-$KELVANE_ROOT/build/wineprefix}
export WINEARCH=win32
export WINEDEBUG=${WINEDEBUG:--all}
# No winedbg crash dialog (it would block a test until its timeout), no
# mono/gecko installers on prefix creation.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-winedbg.exe=d;mscoree=d;mshtml=d}

# Runs one Windows program of ours with no input, its output's CR LF made LF
# (the caller's pipefail keeps the program's exit code).
winrun() { "$KELVANE_ROOT/tools/wine-run" "$@" </dev/null | tr -d '\r'; }

_kelvane_xvfb_pid=""
# Whether wine_session_start started the wineserver (and so stops it).
_kelvane_own_server=0

# Debian's Wine does not look in /usr/share/wine/fonts (fonts-wine) by itself,
# so windows asking for "MS Sans Serif" would get a wider fallback face; the
# prefix gets its own copy.
wine_prefix_fonts() {
  local fonts="$WINEPREFIX/drive_c/windows/Fonts"
  if [ -d /usr/share/wine/fonts ] && [ -d "$fonts" ] && [ ! -f "$fonts/ms_sans_serif.ttf" ]; then
    cp -n /usr/share/wine/fonts/* "$fonts/" 2>/dev/null || true
  fi
}

wine_prefix_init() {
  if [ -f "$WINEPREFIX/.kelvane-ready" ]; then wine_prefix_fonts; return 0; fi
  mkdir -p "$(dirname "$WINEPREFIX")"
  rm -rf "$WINEPREFIX"
  wineboot -i >/dev/null 2>&1
  wineserver -w
  # Hiding a window costs 2 s without a window manager unless Wine manages
  # none itself; a crash must never wait for a dialog.
  wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1
  wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1
  wineserver -w
  wine_prefix_fonts
  touch "$WINEPREFIX/.kelvane-ready"
}

wine_session_start() {
  if [ -z "${DISPLAY:-}" ]; then
    local n
    for n in $(seq 91 140); do
      [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
      Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
      _kelvane_xvfb_pid=$!
      export DISPLAY=":$n"
      break
    done
    local i
    for i in $(seq 1 50); do [ -e "/tmp/.X11-unix/X${DISPLAY#:}" ] && break; sleep 0.1; done
  fi
  wine_prefix_init
  # wineserver and its services inherit stdout/stderr; keep them off our pipes.
  # It answers 2 when a server already runs on the prefix (another session,
  # or a host program started by hand): that one serves us as well, and is
  # left running at the end.
  local rc=0
  wineserver -p >/dev/null 2>&1 </dev/null || rc=$?
  case $rc in
    0) _kelvane_own_server=1 ;;
    2) _kelvane_own_server=0
       echo "wine-env: using the wineserver already running on $WINEPREFIX (left running at the end)" >&2 ;;
    *) echo "wine-env: wineserver -p failed with exit code $rc on $WINEPREFIX" >&2
       return 1 ;;
  esac
  wine cmd /c exit >/dev/null 2>&1 </dev/null || true
}

wine_session_stop() {
  if [ "$_kelvane_own_server" = 1 ]; then wineserver -k >/dev/null 2>&1 || true; fi
  _kelvane_own_server=0
  if [ -n "$_kelvane_xvfb_pid" ]; then kill "$_kelvane_xvfb_pid" 2>/dev/null || true; fi
  _kelvane_xvfb_pid=""
}
