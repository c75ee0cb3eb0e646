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
  qt6-base-dev qt6-qpa-plugins qt6-translations-l10n fonts-dejavu-core locales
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

# The regional settings of a Brazilian desk, which the demo, the tour and their tests run under.
if ! locale -a 2>/dev/null | grep -qix 'pt_BR.utf8'; then
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" localedef -i pt_BR -c -f UTF-8 pt_BR.UTF-8
fi
