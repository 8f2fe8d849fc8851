#!/usr/bin/env bash
# Makes the Debian package from a built tree, as a packager would with `cpack`, in a scratch folder,
# and checks what it installs and what it depends on.
# Usage: deb_package_test.sh BUILD_DIR SCRATCH_DIR
set -euo pipefail
build=$1
scratch=$2

rm -rf "$scratch"
mkdir -p "$scratch"
if ! cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch" >"$scratch/cpack.log" 2>&1; then
  cat "$scratch/cpack.log"
  exit 1
fi
debs=("$scratch"/*.deb)
[[ ${#debs[@]} -eq 1 && -f ${debs[0]} ]] || { echo "expected one .deb in $scratch"; exit 1; }
deb=${debs[0]}

failed=0
listing=$(dpkg-deb --contents "$deb" | awk '{print $NF}')
share=./usr/share
id=org.calvendra.Calvendra
for path in ./usr/bin/calvendra "$share/applications/$id.desktop" \
            "$share/metainfo/$id.metainfo.xml" \
            "$share/icons/hicolor/scalable/apps/$id.svg" \
            "$share"/icons/hicolor/{16x16,24x24,32x32,48x48,256x256}/apps/$id.png; do
  grep -qxF "$path" <<<"$listing" || { echo "the package lacks $path"; failed=1; }
done

# The Qt libraries are there only if dpkg-shlibdeps read the executable's needs.
depends=$(dpkg-deb --field "$deb" Depends | tr -d ' ' | tr ',' '\n' | sed 's/(.*//')
for package in libc6 libqt6core6 libqt6gui6 libqt6widgets6 qt6-qpa-plugins fonts-wqy-microhei; do
  grep -qxF "$package" <<<"$depends" || { echo "no dependency on $package"; failed=1; }
done

if [[ $failed -ne 0 ]]; then
  echo "Depends: $(dpkg-deb --field "$deb" Depends)"
  echo "Contents:"
  echo "$listing"
fi
exit $failed
