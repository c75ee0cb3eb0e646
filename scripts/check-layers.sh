#!/usr/bin/env bash
# Fails when a folder includes a header of a layer above it. Layers, bottom up:
#   platform/  (platform/base/ includes only itself; the engine, platform/db/, only itself and
#              platform/base/; the windowed front end, platform/qt/, sees the form model and the
#              report layer, never a screen)
#   contract/  framework/  binding/  the subsystems' screens  libraries/
#   erp/       the ERP side the libraries run in: the reference database and the host program,
#              which loads the libraries (it sees only platform/ and contract/ of them)
# tests/, bench/ and fuzz/ may include anything.
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"

screens="orders release services stock printing transport"
allowed() {  # folder -> allowed include prefixes (a folder, or a folder and its subfolder)
  case "$1" in
    platform/base/*) echo "platform/base" ;;
    platform/db/*)  echo "platform/base platform/db" ;;
    platform/qt/*)  echo "platform" ;;
    platform/*)     echo "platform" ;;
    contract/*)     echo "platform contract" ;;
    framework/*)    echo "platform framework" ;;
    binding/*)      echo "platform contract framework binding" ;;
    libraries/*)    echo "platform contract framework binding $screens libraries" ;;
    erp/*)          echo "platform contract erp" ;;
    *)              echo "platform contract framework binding $screens" ;;
  esac
}

status=0
while IFS= read -r -d '' file; do
  ok=$(allowed "$file")
  while IFS= read -r inc; do
    top=${inc%%/*}
    rest=${inc#*/}
    sub=$top/${rest%%/*}
    case " $ok " in *" $top "*|*" $sub "*) ;; *)
      echo "$file includes \"$inc\": this layer may include only $ok" >&2
      status=1 ;;
    esac
  done < <(sed -nE 's/^[[:space:]]*#[[:space:]]*include[[:space:]]+"([^"]+\/[^"]+)".*/\1/p' "$file")
done < <(find platform contract framework binding libraries erp $screens \
           \( -name '*.h' -o -name '*.cpp' \) -print0 2>/dev/null)

[ $status -eq 0 ] && echo "layers: every include points down"
exit $status
