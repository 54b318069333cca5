#!/usr/bin/env bash
# Fails when a layer includes a header of a layer it must not know. Each
# folder of src/ may include, besides the standard library and Qt where it
# is allowed (check-system-headers.sh watches the system's headers):
#   model     itself
#   codegen   model
#   delivery  model, codegen
#   platform  model, delivery (the interfaces it implements)
#   ui        model, codegen, delivery; platform/ only through the
#             interfaces the program hands it at start
#   app       every layer: it wires them together
#   check-layers.sh        (from anywhere in the tree)
set -euo pipefail
cd "$(dirname "$0")/.."

declare -A allowed=(
  [model]="model"
  [codegen]="codegen model"
  [delivery]="delivery model codegen"
  [platform]="platform model delivery"
  [ui]="ui model codegen delivery"
  [app]="app model codegen delivery platform ui"
)

# ui/ files that still include platform/ headers, as FILE:HEADER. They go
# when the clipboard adapter and the other platform concerns move wholly
# into platform/; no new ones may join them.
known_exceptions=(
  src/ui/HelpLauncher.cpp:platform/PageViewer.h
  src/ui/MainWindow.cpp:platform/PlatformServices.h
  src/ui/QtClipboard.cpp:platform/PlatformServices.h
  src/ui/ReadBackAction.cpp:platform/PlatformServices.h
  src/ui/SingleInstance.cpp:platform/LockFileProbe.h
  src/ui/StartupRead.cpp:platform/ProcessSetup.h
  src/ui/TypingCommandFocus.h:platform/FocusOffers.h
  src/ui/TypingCommandActivation.h:platform/ClickActivation.h
  src/ui/TemplateListOrder.cpp:platform/CollatorSortKeys.h
)

is_known() {
  local entry
  for entry in "${known_exceptions[@]}"; do [ "$entry" = "$1" ] && return 0; done
  return 1
}

faults=()
used=()
for layer in model codegen delivery platform ui app; do
  [ -d "src/$layer" ] || continue
  # FILE:LINE:#include "FOLDER/..." for every include of a folder of src/.
  while IFS= read -r hit; do
    file=${hit%%:*}
    header=$(sed -E 's/.*#[[:space:]]*include[[:space:]]*"([^"]+)".*/\1/' <<<"$hit")
    folder=${header%%/*}
    [ -d "src/$folder" ] || continue  # a header of the build, such as a generated one
    [[ " ${allowed[$layer]} " == *" $folder "* ]] && continue
    if is_known "$file:$header"; then
      used+=("$file:$header")
      continue
    fi
    faults+=("$hit")
  done < <(grep -rnE --include='*.cpp' --include='*.h' \
             '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[A-Za-z0-9_]+/' "src/$layer" || true)
done

for entry in "${known_exceptions[@]}"; do
  [[ " ${used[*]} " == *" $entry "* ]] ||
    echo "note: $entry is no longer included; remove it from the known exceptions in $0"
done

if [ ${#faults[@]} -gt 0 ]; then
  echo "Includes across the layers (see the rules at the top of $0):" >&2
  printf '%s\n' "${faults[@]}" >&2
  exit 1
fi
echo "Layers: every include within the rules (${#known_exceptions[@]} known ui/ -> platform/ exceptions)"
