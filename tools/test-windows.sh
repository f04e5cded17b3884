#!/usr/bin/env bash
# The native 32-bit Windows build, cross-compiled with mingw-w64, and its tests under Wine: the
# unit, window and Windows-only suites, the programs' file format and imports, one end-to-end run
# of the real program, and the zip package.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build/windows
exe=$build/app/Quenlarch.exe

bash tools/enable-i386.sh

cmake --preset windows
cmake --build --preset windows

# check_program EXE SUBSYSTEM: a 32-bit program that needs nothing beside Windows' own DLLs.
check_program() {
  local exe=$1 subsystem=$2 headers dll
  headers=$(i686-w64-mingw32-objdump -p "$exe")
  grep -q 'Magic.*010b' <<<"$headers" || { echo "$exe is not PE32" >&2; exit 1; }
  # 64-bit Windows gives it 4 GiB of address space only when it asks.
  grep -q 'large address aware' <<<"$headers" ||
    { echo "$exe is not marked large-address-aware" >&2; exit 1; }
  grep -q "Subsystem.*($subsystem)" <<<"$headers" ||
    { echo "$exe is not a $subsystem program" >&2; exit 1; }
  i686-w64-mingw32-objdump -f "$exe" | grep -q 'architecture: i386' ||
    { echo "$exe is not for i386" >&2; exit 1; }
  # Its manifest lets it take paths of any length where the system allows them.
  grep -q '<longPathAware [^>]*>true</longPathAware>' "$exe" ||
    { echo "$exe does not declare longPathAware" >&2; exit 1; }
  local system_dlls=" kernel32.dll user32.dll gdi32.dll comctl32.dll comdlg32.dll msvcrt.dll advapi32.dll ole32.dll shell32.dll ntdll.dll "
  while read -r dll; do
    [[ $system_dlls == *" $dll "* ]] || { echo "$exe imports $dll, not one of Windows' own" >&2; exit 1; }
  done < <(awk '/DLL Name:/ {print tolower($3)}' <<<"$headers")
}
check_program "$exe" "Windows GUI"
check_program "$build/cli/quenlarch-names.exe" "Windows CUI"

source tools/wine-session.sh
start_display
use_wine_prefix "$PWD/$build/wineprefix"

# set_dpi DPI: the density that the prefix's programs start with, as the display settings set it.
set_dpi() {
  wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null 2>&1
}
set_dpi 96  # a run that stopped half-way may have left another
ctest --preset windows
bash tools/e2e-windows.sh "$exe"

# The window's own suite once more at 144 dpi (150 %), the scaling of most laptops, and at
# 192 dpi (200 %), where the open dialog is larger than a small screen.
for dpi in 144 192; do
  set_dpi "$dpi"
  ctest --preset windows -R '^Win32WindowTest\.'
done
set_dpi 96

rm -f "$build"/Quenlarch-*-win32.zip
(cd "$build" && cpack -G ZIP >/dev/null)
zips=("$build"/Quenlarch-*-win32.zip)
# One folder named as the zip, with the two programs, a README.txt of CR LF lines in UTF-8
# with a byte-order mark, which Notepad needs to tell it from the system's code page, and the
# licence and the notices of what the programs hold of others, in CR LF lines too.
python3 - "${zips[0]}" <<'PY' || exit 1
import pathlib, re, sys, zipfile

archive = zipfile.ZipFile(sys.argv[1])
folder = pathlib.Path(sys.argv[1]).stem + "/"
names = archive.namelist()
files = sorted(name[len(folder):] for name in names if not name.endswith("/"))
expected = ["LICENSE.txt", "Quenlarch.exe", "README.txt", "THIRD-PARTY-NOTICES.txt",
            "quenlarch-names.exe"]
if any(not name.startswith(folder) for name in names) or files != expected:
    sys.exit(f"{sys.argv[1]} holds {names}, not {expected} in {folder}")
readme = archive.read(folder + "README.txt")
if (not readme.startswith(b"\xef\xbb\xbf") or not readme.endswith(b"\r\n")
        or re.search(rb"(?<!\r)\n", readme) or b"quenlarch-names" not in readme):
    sys.exit(f"{folder}README.txt is not the usage notes in CR LF lines with a byte-order mark")
for name, words in (("LICENSE.txt", [b"MIT License", b"The Quenlarch authors"]),
                    ("THIRD-PARTY-NOTICES.txt", [b"mingw-w64", b"GCC RUNTIME LIBRARY EXCEPTION"])):
    text = archive.read(folder + name)
    if re.search(rb"(?<!\r)\n", text) or any(word not in text for word in words):
        sys.exit(f"{folder}{name} is not the text it should be, in CR LF lines")
PY
# --version names the licence's file, which lies beside the program in the zip.
unpacked=$(mktemp -d)
at_exit "rm -rf '$unpacked'"
python3 -c 'import sys, zipfile; zipfile.ZipFile(sys.argv[1]).extractall(sys.argv[2])' "${zips[0]}" "$unpacked"
folder=$(basename "${zips[0]}" .zip)
licence=$(wine "$unpacked/$folder/quenlarch-names.exe" --version | tr -d '\r' | sed -n 's/^.*[Ss]ee \([^ ]*\) .*/\1/p')
[ -n "$licence" ] && [ -f "$unpacked/$folder/$licence" ] ||
  { echo "quenlarch-names --version names no licence beside it in the zip: '$licence'" >&2; exit 1; }
echo "Package: ${zips[0]}"
