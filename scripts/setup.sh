#!/usr/bin/env bash
# Installs the Debian packages that the build, the tests and the client need, when any is missing.
set -euo pipefail
packages=(g++ clang clang-format clang-tidy cmake ninja-build libgtest-dev libgmock-dev libbenchmark-dev
          libcurl4-openssl-dev libssl-dev libxml2-dev libicu-dev nlohmann-json3-dev libcpp-httplib-dev libpng-dev zlib1g-dev)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then exit 0; fi
if [ "$(id -u)" -ne 0 ]; then
  echo "Missing packages. Run as root:"
  echo "  apt-get update && apt-get install -y ${missing[*]}"
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq "${missing[@]}"
