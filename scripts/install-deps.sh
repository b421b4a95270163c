#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, if any is missing.
set -euo pipefail

packages=(
  cmake g++ clang pkg-config make
  libsdl2-dev libbullet-dev libbox2d-dev libglm-dev nlohmann-json3-dev libstb-dev libepoxy-dev libegl-dev
  libgl1-mesa-dri libegl-mesa0 xvfb xdotool fonts-dejavu-core libgtest-dev libbenchmark-dev libgeos-dev
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
