#!/usr/bin/env bash
# Fetches a Debian source package at the version given and unpacks it, patches applied, into
# DEST/PACKAGE, for building a library again with other flags. The machine's apt sources list
# binary packages only, so a private list names the same archives as deb-src; the machine's
# own apt state is left alone.
# usage: scripts/debian_source.sh PACKAGE VERSION DEST
#        scripts/debian_source.sh --newest PACKAGE...   prints "PACKAGE VERSION", the newest
#                                                        version in the archives, for each
#   PT_APT_SOURCES (default: ${XDG_CACHE_HOME:-~/.cache}/patrol-town/apt-sources) keeps the list
#   and the index it reads, fetched again once a day.
set -euo pipefail
newest=0
[ "${1:-}" = --newest ] && { newest=1; shift; }
if ((newest ? $# < 1 : $# != 3)); then
  echo "usage: $0 PACKAGE VERSION DEST | --newest PACKAGE..." >&2
  exit 2
fi
state="${PT_APT_SOURCES:-${XDG_CACHE_HOME:-$HOME/.cache}/patrol-town/apt-sources}"
mkdir -p "$state/parts" "$state/lists/partial" "$state/cache/archives/partial"

# As root, apt fetches as root into these folders that its own user cannot write.
sandbox=()
[ "$(id -u)" -eq 0 ] && sandbox=(-o APT::Sandbox::User=root)
apt_options=(-o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts="$state/parts"
  -o Dir::State::Lists="$state/lists" -o Dir::Cache="$state/cache")
apt_src() {
  apt-get -q "${sandbox[@]}" "${apt_options[@]}" "$@"
}

# The machine's archives, as deb-src: deb822 files get their Types line changed, one-line
# entries their first word.
list="$state/parts/machine-src.sources"
{
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -e "$f" ] || continue
    sed -e 's/^Types:.*$/Types: deb-src/' "$f"
    echo
  done
} >"$list.new"
mv "$list.new" "$list"
{
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -e "$f" ] || continue
    sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$f"
  done
} >"$state/parts/machine-src.list"
# The index is fetched again when the archives change, and once a day.
cat "$list" "$state/parts/machine-src.list" >"$state/wanted"
if ! cmp -s "$state/wanted" "$state/fetched" || [ -z "$(find "$state/fetched" -mmin -1440)" ]; then
  apt_src update -qq
  mv "$state/wanted" "$state/fetched"
fi

if ((newest)); then
  for package in "$@"; do
    version="$(apt-cache "${apt_options[@]}" showsrc "$package" 2>/dev/null | awk '/^Version:/ {print $2}' | sort -V | tail -1)"
    if [ -z "$version" ]; then
      echo "$0: no source of $package in the archives" >&2
      exit 1
    fi
    echo "$package $version"
  done
  exit 0
fi

package="$1" version="$2" dest="$3"
mkdir -p "$dest"
work="$(mktemp -d "$dest/.fetch.XXXXXX")"
trap 'rm -rf "$work"' EXIT
(cd "$work" && apt_src source --download-only -qq "$package=$version" >/dev/null)
dsc="$(find "$work" -maxdepth 1 -name "${package}_*.dsc" | head -1)"
if [ -z "$dsc" ]; then
  echo "$0: no source of $package $version in the archives" >&2
  exit 1
fi
rm -rf "${dest:?}/$package"
# The archive's signature is checked by apt against the lists it fetched; the keyring of the
# package's uploader is not installed here.
dpkg-source --no-check -x "$dsc" "$dest/$package" >/dev/null
rm -f "$dest/${package}_"*
