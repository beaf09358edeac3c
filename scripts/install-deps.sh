#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing the
# program need, and only those that are missing.
set -euo pipefail

packages=(
  # build
  g++ cmake ninja-build pkg-config ccache
  qt6-base-dev qt6-base-dev-tools libgl-dev qt6-multimedia-dev
  libxlsxwriter-dev libzip-dev libfreexl-dev libzint-dev libpq-dev libsqlite3-dev libssl-dev
  # run: database drivers, fonts for the Chinese texts (reports are set in
  # WenQuanYi Micro Hei, whose PDF text copies back as the characters
  # printed), Qt's own texts in Chinese, a virtual display, a screenshot
  # tool to look at it and xdotool to type and click there; pg_dump and
  # pg_restore back up and restore the sets of a database server; xdg-utils opens help files and links in the
  # desktop's programs
  libqt6sql6-sqlite libqt6sql6-psql postgresql-client xdg-utils fonts-noto-cjk fonts-wqy-microhei fonts-dejavu-core qt6-translations-l10n
  xvfb xauth imagemagick xdotool
  # tests and benchmarks; zbar-tools scans the printed barcodes; sqlite3
  # writes into a set as a user's session would
  googletest libgtest-dev libgmock-dev libbenchmark-dev poppler-utils zbar-tools python3 sqlite3
  # scripts/format.sh lays out the sources
  clang-format
)

missing=()
for p in "${packages[@]}"; do
  if [ "$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null || true)" != "installed" ]; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
echo "Installing: ${missing[*]}"
if ! $sudo apt-get install -y --no-install-recommends "${missing[@]}"; then
  # A fresh machine has no package lists yet.
  $sudo apt-get update
  $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi
