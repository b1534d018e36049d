#!/usr/bin/env bash
# The manifest and the version resource in the built tavrolin.exe, read back by windres.
set -euo pipefail
: "${TAVROLIN:?the built tavrolin.exe}" "${WINDRES:?windres for the target}" "${VERSION:?the version in CMakeLists.txt}"

resources=$("$WINDRES" -J coff -O rc -i "$TAVROLIN")
status=0
expect() {
  grep -qF -- "$1" <<<"$resources" || { echo "FAIL: $TAVROLIN lacks $1" >&2; status=1; }
}
IFS=. read -r major minor patch _ <<<"$VERSION"
expect "1 24 /* RT_MANIFEST */"
expect 'requestedExecutionLevel level=""asInvoker""'
expect 'name=""Microsoft.Windows.Common-Controls"" version=""6.0.0.0""'
expect '<dpiAwareness xmlns=""http://schemas.microsoft.com/SMI/2016/WindowsSettings"">PerMonitorV2, PerMonitor</dpiAwareness>'
expect '<dpiAware xmlns=""http://schemas.microsoft.com/SMI/2005/WindowsSettings"">true/pm</dpiAware>'
expect "FILEVERSION $major, $minor, ${patch:-0}, 0"
expect "PRODUCTVERSION $major, $minor, ${patch:-0}, 0"
expect 'VALUE "ProductName", "Tavrolin"'
expect 'VALUE "CompanyName", ""'
expect "VALUE \"FileVersion\", \"$VERSION\""
expect "VALUE \"ProductVersion\", \"$VERSION\""
expect 'VALUE "FileDescription", "Tavrolin: '
expect "1 14 /* RT_GROUP_ICON */"
[ $status -ne 0 ] || echo "PASS: manifest, version $VERSION and icon"
exit $status
