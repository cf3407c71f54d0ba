#!/bin/sh
# Fails when a subsystem includes a header of a subsystem above it (or of a folder
# missing from the order). The order, bottom first:
LAYERS="platform position eval movegen search frontend"
cd "$(dirname "$0")/.."

# Prints file:line: text for every include of src/ that does not point down.
grep -n '^#include "[a-z_]*/' src/*/*.h src/*/*.cpp | awk -v layers="$LAYERS" '
    BEGIN { n = split(layers, order, " "); for (i = 1; i <= n; i++) rank[order[i]] = i }
    {
        split($0, path, "/"); from = path[2]
        target = $0; sub(/^[^"]*"/, "", target); sub(/\/.*/, "", target)
        if (!(from in rank) || !(target in rank) || rank[target] > rank[from]) {
            print $0 "   <- " from " may include only what lies below it"
            bad = 1
        }
    }
    END { exit bad }'
status=$?
[ $status -eq 0 ] && echo "layers: every include points down ($LAYERS)"
exit $status
