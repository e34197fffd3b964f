#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when any is missing.
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config lld clang libclang-rt-14-dev
  libgtest-dev libgmock-dev libbenchmark-dev libpng-dev zip unzip
  qt6-base-dev libgl-dev zlib1g-dev libfreetype-dev libfontconfig-dev
  fonts-dejavu-core fonts-liberation
  imagemagick pngcheck libjpeg-turbo-progs libtiff-tools netpbm libwmf-bin python3-pil giflib-tools
  libtiff-dev libjpeg62-turbo-dev libimage-exiftool-perl libxml2-utils libvips-tools
  xvfb xauth locales xdotool xclip libxcb-keysyms1-dev desktop-file-utils
  libsane-dev sane-utils poppler-utils
  mate-backgrounds time
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo=""; [ "$(id -u)" = 0 ] || sudo=sudo
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
fi
