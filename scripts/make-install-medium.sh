#!/usr/bin/env bash
# Packs a built product folder into an install medium: ZIP archives of its folders, the uninstaller's
# archive, the install script orvexky.kst and the setup program beside them.
# Usage: scripts/make-install-medium.sh <product folder> <medium folder>
set -euo pipefail
if [ $# -ne 2 ]; then
  echo "usage: $0 <product folder> <medium folder>" >&2
  exit 2
fi
product=$(realpath "$1")
medium=$2
for tool in ovxsetup ovxuninstall; do
  [ -x "$product/programs/$tool" ] || { echo "$0: $product/programs/$tool is missing" >&2; exit 1; }
done
rm -rf "$medium"
mkdir -p "$medium"
medium=$(realpath "$medium")

# The setup program and its uninstaller travel beside the archives, not inside the programs archive.
(cd "$product" && zip -q -r -X "$medium/programs.zip" programs -x programs/ovxsetup programs/ovxuninstall)
(cd "$product/programs" && zip -q -X "$medium/uninstall.zip" ovxuninstall)
cp "$product/programs/ovxsetup" "$medium/ovxsetup"

has_files() { [ -d "$1" ] && [ -n "$(find "$1" -type f -print -quit)" ]; }

{
  cat <<'KST'
[Header]
ProgramName=OrvexKy
Registers=OrvexKy
ShortcutMenu=Orvex Ky
Application=programs/orvexky

[Uninstall]
ProgramName=Orvex Ky
MenuName="Uninstall Orvex Ky"
ArchiveFile_0=uninstall.zip
Extract_0=ovxuninstall

[PROGRAMS]
ArchiveFile_0=programs.zip
Extract_0="programs/*.*" "R"
MakeShortCut_0="programs/orvexky" "Orvex Ky"
KST
  for section in plugins:PLUGINS help/en:HELPEN help/fr:HELPFR samples:SAMPLES; do
    folder=${section%%:*}
    name=${section##*:}
    has_files "$product/$folder" || continue
    archive=$(echo "$folder" | tr '/' '-').zip
    (cd "$product" && zip -q -r -X "$medium/$archive" "$folder")
    printf '\n[%s]\nArchiveFile_0=%s\nExtract_0="%s/*.*" "R"\n' "$name" "$archive" "$folder"
  done
} > "$medium/orvexky.kst"
echo "Install medium written to $medium"
