#!/usr/bin/env bash
# Installs the build dependencies with apt-get when any is missing (Debian 12, as root).
set -euo pipefail

packages=(
  cmake ninja-build g++ binutils pkg-config
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  zlib1g-dev qt6-base-dev
  libcli11-dev nlohmann-json3-dev
  clang libclang-rt-14-dev
  # the still-image tests compare with these converters and checkers
  netpbm pngcheck giflib-tools libjpeg-turbo-progs libtiff-tools
  libpng-dev libjpeg62-turbo-dev libimagequant-dev  # the still-image and palette benchmarks' peers
  # media input's tests: AVI files made by GStreamer, a PE32+ made by the MinGW binutils
  gstreamer1.0-tools gstreamer1.0-plugins-base binutils-mingw-w64-x86-64
  # sound input's rate converter is compared with this one
  sox
  # the player's sound output (ALSA's headers only; never its plugins package)
  libasound2-dev
  # the batch editor's runner across machines, and the sshd its test starts
  # on a loopback port of its own (the system's ssh service is not used)
  parallel rsync openssh-client openssh-server
)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# GStreamer's AVI muxer and demuxer and its JPEG elements come in a package
# that depends on a library whose name starts with "libav", which we never
# install: the two plugins are taken out of that package without installing
# it (or anything it depends on) into a folder of their own, which the AVI
# tests name in GST_PLUGIN_PATH.
gst_plugins=/opt/zet-gst-plugins
if [ ! -e "$gst_plugins/libgstavi.so" ]; then
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  unpack=$(mktemp -d)
  (cd "$unpack" && { apt-get download -qq -o APT::Sandbox::User=root gstreamer1.0-plugins-good ||
    { "${sudo_cmd[@]}" apt-get update -qq && apt-get download -qq -o APT::Sandbox::User=root gstreamer1.0-plugins-good; }; } >/dev/null)
  dpkg-deb -x "$unpack"/gstreamer1.0-plugins-good_*.deb "$unpack/root"
  "${sudo_cmd[@]}" mkdir -p "$gst_plugins"
  "${sudo_cmd[@]}" cp "$unpack"/root/usr/lib/*/gstreamer-1.0/libgst{avi,jpeg}.so "$gst_plugins/"
  rm -rf "$unpack"
fi
