#!/usr/bin/env bash
# Installs Debian packages when missing: the ones named as arguments, or
# without arguments the ones the build and the tests need.
set -euo pipefail

if (($#)); then
  packages=("$@")
else
  packages=(cmake g++ ninja-build pkg-config libsqlite3-dev sqlite3 libicu-dev
            libgtest-dev libgmock-dev libbenchmark-dev
            qt6-base-dev qt6-qpa-plugins qt6-translations-l10n libxcb1-dev fonts-ipafont-gothic
            xvfb xauth xdotool openbox chromium nlohmann-json3-dev)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
fi
