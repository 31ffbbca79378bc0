#!/bin/sh
# tessilo-cli under valgrind memcheck on every file of the seed corpus: no
# invalid read or write, no uninitialised value used, no definite or
# indirect leak. The tool may refuse a file (status 1); valgrind's own
# status 99 marks an error.
#
#   valgrind_cli.sh VALGRIND TESSILO_CLI CORPUS_DIRECTORY
set -eu
valgrind=$1
cli=$2
corpus=$3

work=$(mktemp -d "${TMPDIR:-/tmp}/tessilo-valgrind-XXXXXX")
trap 'rm -rf "$work"' EXIT

count=0
failed=0
for file in "$corpus"/*; do
    count=$((count + 1))
    status=0
    "$valgrind" --quiet --error-exitcode=99 --leak-check=full \
        --errors-for-leak-kinds=definite,indirect --track-origins=yes \
        "$cli" "$file" --grey hls2 --bin local --op thin2 --op denoise --histogram \
        --output "$work/out.bmp" >/dev/null 2>"$work/log" || status=$?
    case $status in
    0 | 1) ;;
    *)
        echo "$file: status $status" >&2
        cat "$work/log" >&2
        failed=1
        ;;
    esac
done
if [ "$count" -eq 0 ]; then
    echo "no seed files in $corpus" >&2
    exit 1
fi
echo "$count files checked"
exit $failed
