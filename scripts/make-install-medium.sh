#!/usr/bin/env bash
# Packs a built product folder into an install medium: ZIP archives of its folders, the uninstaller's
# archive, the install script orvexky.kst and the setup program beside them. Programs and add-ons go on the
# medium stripped; their debug information is kept in the debug folder when one is given, one
# "<file>.debug" per file under the same relative path, each stripped file linked to its own.
# Usage: scripts/make-install-medium.sh <product folder> <medium folder> [<debug folder>]
set -euo pipefail
if [ $# -lt 2 ] || [ $# -gt 3 ]; then
  echo "usage: $0 <product folder> <medium folder> [<debug folder>]" >&2
  exit 2
fi
product=$(realpath "$1")
medium=$2
debug=${3:-}
for tool in ovxsetup ovxuninstall; do
  [ -x "$product/programs/$tool" ] || { echo "$0: $product/programs/$tool is missing" >&2; exit 1; }
done
for tool in strip objcopy; do
  command -v "$tool" > /dev/null || { echo "$0: $tool is missing" >&2; exit 1; }
done
rm -rf "$medium"
mkdir -p "$medium"
medium=$(realpath "$medium")

# A stripped copy of the product, the stage, is what gets packed.
stage=$(mktemp -d "$medium.stage.XXXXXX")
trap 'rm -rf "$stage"' EXIT
cp -a "$product/." "$stage/"
if [ -n "$debug" ]; then
  rm -rf "$debug"
  mkdir -p "$debug"
  debug=$(realpath "$debug")
fi
is_elf() { [ "$(od -An -tx1 -N4 "$1" | tr -d ' \n')" = "7f454c46" ]; }
while IFS= read -r -d '' file; do
  is_elf "$file" || continue
  relative=${file#"$stage"/}
  if [ -n "$debug" ]; then
    mkdir -p "$debug/$(dirname "$relative")"
    objcopy --only-keep-debug "$file" "$debug/$relative.debug"
  fi
  strip --strip-unneeded --remove-section=.comment "$file"
  if [ -n "$debug" ]; then
    objcopy --add-gnu-debuglink="$debug/$relative.debug" "$file"
  fi
done < <(find "$stage" -type f -print0)

# The setup program and its uninstaller travel beside the archives, not inside the programs archive.
(cd "$stage" && zip -q -r -X "$medium/programs.zip" programs -x programs/ovxsetup programs/ovxuninstall)
# The setup program and the uninstaller run from the medium and the uninstall folder, each beside the
# settings store library they load.
(cd "$stage/programs" && zip -q -X "$medium/uninstall.zip" ovxuninstall libovxsettings.so)
cp "$stage/programs/ovxsetup" "$stage/programs/libovxsettings.so" "$medium/"

has_files() { [ -d "$1" ] && [ -n "$(find "$1" -type f -print -quit)" ]; }

{
  # The setup takes the last file that the [Uninstall] section writes for the uninstaller, which the menu
  # entry and the stored uninstall command start: ovxuninstall must be extracted last.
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
Extract_0=libovxsettings.so
Extract_1=ovxuninstall

[PROGRAMS]
ArchiveFile_0=programs.zip
Extract_0="programs/*.*" "R"
MakeShortCut_0="programs/orvexky" "Orvex Ky"
KST
  for section in plugins:PLUGINS help/en:HELPEN help/fr:HELPFR samples:SAMPLES; do
    folder=${section%%:*}
    name=${section##*:}
    has_files "$stage/$folder" || continue
    archive=$(echo "$folder" | tr '/' '-').zip
    (cd "$stage" && zip -q -r -X "$medium/$archive" "$folder")
    printf '\n[%s]\nArchiveFile_0=%s\nExtract_0="%s/*.*" "R"\n' "$name" "$archive" "$folder"
  done
} > "$medium/orvexky.kst"
echo "Install medium written to $medium"
