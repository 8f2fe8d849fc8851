#!/usr/bin/env bash
# Builds, installs and packages the program as a packager would: with BUILD_TESTING off, so with Qt
# alone, in a scratch folder. Checks that no test tool was even looked for, and what the Debian
# package installs and depends on.
# Usage: deb_package_test.sh SOURCE_DIR SCRATCH_DIR
set -euo pipefail
source=$1
scratch=$2
build=$scratch/build

rm -rf "$scratch"
mkdir -p "$scratch"
run() {  # <log name> <command...>: quiet unless it fails
  "${@:2}" >"$scratch/$1.log" 2>&1 || { cat "$scratch/$1.log"; exit 1; }
}
# Finding any of these would fail the configuration, as it would on a machine without them.
run configure cmake -S "$source" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DBUILD_TESTING=OFF -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON \
  -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON -DCMAKE_DISABLE_FIND_PACKAGE_Qt6Test=ON
if grep -E '^(SPIN_EXECUTABLE|GTest_DIR|benchmark_DIR|Qt6Test_DIR)[:=]' "$build/CMakeCache.txt"; then
  echo "a tool of the tests was looked for"
  exit 1
fi
run build cmake --build "$build"
run install cmake --install "$build" --prefix "$scratch/install"
[[ -x $scratch/install/bin/calvendra ]] || { echo "nothing installed the program"; exit 1; }
run cpack cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch"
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
