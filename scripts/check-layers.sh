#!/usr/bin/env bash
# Fails when a folder includes a header of a layer above it, or when screen folders include each
# other in a loop. Layers, bottom up:
#   platform/  (platform/base/ includes only itself; the engine, platform/db/, only itself and
#              platform/base/; the windowed front end, platform/qt/, sees the form model and the
#              report layer, never a screen)
#   contract/  framework/  binding/  the subsystems' screens  libraries/
#   erp/       the ERP side the libraries run in: the reference database and the host program,
#              which loads the libraries (it sees only platform/ and contract/ of them)
# The screen folders may include one another, but every arrow between two of them points one
# way: folders that include each other, directly or around a ring, are one knot.
# tests/, bench/ and fuzz/ may include anything. Usage: check-layers.sh [ROOT]
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"

screens="orders release services stock printing transport"
# A new layer (the window front end, the server backend) adds its folder here and to the find
# list below, and a case to tests/scripts/check_layers_test.sh.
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
arrows=()    # "from to" for each include from one screen folder into another
between=()   # "from to file include" for the message of a loop
while IFS= read -r -d '' file; do
  ok=$(allowed "$file")
  own=${file%%/*}
  while IFS= read -r inc; do
    top=${inc%%/*}
    rest=${inc#*/}
    sub=$top/${rest%%/*}
    case " $ok " in *" $top "*|*" $sub "*) ;; *)
      echo "$file includes \"$inc\": this layer may include only $ok" >&2
      status=1 ;;
    esac
    case " $screens " in *" $own "*)
      if [ "$top" != "$own" ] && [[ " $screens " == *" $top "* ]]; then
        arrows+=("$own $top")
        between+=("$own $top $file $inc")
      fi ;;
    esac
  done < <(sed -nE 's/^[[:space:]]*#[[:space:]]*include[[:space:]]+"([^"]+\/[^"]+)".*/\1/p' "$file")
done < <(find platform contract framework binding libraries erp $screens \
           \( -name '*.h' -o -name '*.cpp' \) -print0 2>/dev/null)

# tsort orders the folders by their arrows and names the folders of each loop it meets.
if [ ${#arrows[@]} -gt 0 ] &&
   ! loop=$(printf '%s\n' "${arrows[@]}" | sort -u | tsort 2>&1 >/dev/null); then
  knot=" $(sed -nE 's/^tsort: ([^ ]+)$/\1/p' <<<"$loop" | tr '\n' ' ')"
  echo "screen folders include each other in a loop:$knot" >&2
  for b in "${between[@]}"; do
    read -r from to file inc <<<"$b"
    [[ "$knot" == *" $from "* && "$knot" == *" $to "* ]] && echo "  $file includes \"$inc\"" >&2
  done
  status=1
fi

[ $status -eq 0 ] && echo "layers: every include points down, no loop between screen folders"
exit $status
