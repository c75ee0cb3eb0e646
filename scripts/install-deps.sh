#!/usr/bin/env bash
# Installs every Debian package the build, tests, fuzzers and benchmarks need.
# Idempotent and non-interactive: asks apt only for what is missing.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  clang libclang-rt-14-dev
  libsqlite3-dev libssl-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libcairo2-dev libjpeg-dev poppler-utils
  libxlsxwriter-dev python3-xlrd python3-openpyxl
  libcurl4-openssl-dev nlohmann-json3-dev libpugixml-dev libcpp-httplib-dev openssl
  libpq-dev libcrypt-dev postgresql-15 util-linux
  qt6-base-dev qt6-qpa-plugins fonts-dejavu-core
  fonts-liberation
  faketime
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -q
  "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
