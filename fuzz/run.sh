#!/usr/bin/env bash
# fuzz/run.sh SECONDS [TARGET...]: runs each fuzz target (all by default) for
# SECONDS, five at once (ZIRKO_FUZZ_PARALLEL), from its seeds in fuzz/seeds/
# and the corpus it grew before in build-fuzz/corpus/. Fails when any target
# finds a crash, a leak or a time-out; the input is kept in build-fuzz/runs/.
# Then prints each target's executions and the line coverage of its reader,
# measured by running its corpus through the build-fuzz-cov/ build.
# Build first with fuzz/build.sh.
set -uo pipefail
cd "$(dirname "$0")/.."
seconds=${1:?usage: fuzz/run.sh SECONDS [TARGET...]}
shift
if [ $# -gt 0 ]; then targets=("$@"); else
  mapfile -t targets < <(cd fuzz && ls fuzz_*.cpp | sed 's/\.cpp$//'); fi
parallel=${ZIRKO_FUZZ_PARALLEL:-5}
runs=build-fuzz/runs
mkdir -p "$runs"

# The sources of each target's reader, for its coverage figure.
reader() {
  case "${1#fuzz_}" in
    json) echo src/network/jsonparser.cpp ;;
    response) echo src/network/cnetworkresponse.cpp src/network/cxmlflattener.cpp ;;
    httpframing) echo src/network/cwww.cpp src/network/cnetworkreply.cpp ;;
    cacherecord) echo src/network/cdiskcache.cpp src/network/cnetworkrequest.cpp src/core/cstoredvariant.cpp ;;
    sessionid) echo src/network/sessionid.cpp ;;
    settings) echo src/core/configv2.cpp src/core/cinifilecheck.cpp src/core/cstoredvariant.cpp ;;
    tovani) echo src/tasks/ctovanisettings.cpp ;;
    memocache) echo src/tasks/cpreviousmemosmodel.cpp ;;
    notifications) echo src/teamroom/crosternotificationmodel.cpp src/teamroom/crosternotification.cpp ;;
    script) echo src/automated_tests/catm.cpp ;;
    teamsparser) echo src/account/cteamsparser.cpp ;;
    stanzas) echo src/xmpp/*.cpp ;;
    keycomb) echo src/hotkeys/ckeycomb.cpp ;;
    history) echo src/teamroom/history/chistoryrecorddecoder.cpp src/teamroom/history/chistoryengine.cpp ;;
    historyimport) echo src/teamroom/history/chistoryimportthread.cpp ;;
    screensnaps) echo src/screensnap/crecentscreensnapsmodel.cpp ;;
    picturereader) echo src/shared/cpicturereader.cpp src/core/picturecheck.cpp src/core/pngchunks.cpp src/core/pngpixeldata.cpp src/core/jpegscans.cpp src/core/gifcodes.cpp ;;
    picturecost) echo src/core/picturecheck.cpp src/core/budgetedbytes.cpp src/core/pngchunks.cpp src/core/pngpixeldata.cpp src/core/jpegscans.cpp src/core/gifcodes.cpp ;;
    picturefile) echo src/core/cpicturefile.cpp src/core/picturecheck.cpp src/core/pngchunks.cpp src/core/pngpixeldata.cpp src/core/jpegscans.cpp src/core/gifcodes.cpp ;;
  esac
}

run_one() {
  local t=$1 corpus=build-fuzz/corpus/$1
  mkdir -p "$corpus"
  ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1 LSAN_OPTIONS=suppressions=$PWD/fuzz/lsan.supp \
    "build-fuzz/fuzz/$t" -max_total_time="$seconds" -timeout=60 -rss_limit_mb=2560 \
    -print_final_stats=1 -artifact_prefix="$runs/$t-" "$corpus" "fuzz/seeds/${t#fuzz_}" \
    >"$runs/$t.log" 2>&1
  echo $? >"$runs/$t.rc"
}
export -f run_one
export seconds runs
printf '%s\n' "${targets[@]}" | xargs -P "$parallel" -I{} bash -c 'run_one {}'

failed=0
printf '%-18s %-7s %12s  %s\n' target result executions "line coverage of the reader"
for t in "${targets[@]}"; do
  rc=$(cat "$runs/$t.rc" 2>/dev/null || echo 1)
  execs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$runs/$t.log" | grep -o '[0-9]*$' || echo '?')
  result=ok
  [ "$rc" = 0 ] || { result=FAILED; failed=1; }
  coverage='-'
  if [ -x "build-fuzz-cov/fuzz/$t" ]; then
    prof="$runs/$t.profraw"
    rm -f "$prof"
    LLVM_PROFILE_FILE="$prof" "build-fuzz-cov/fuzz/$t" -runs=0 "build-fuzz/corpus/$t" "fuzz/seeds/${t#fuzz_}" \
      >"$runs/$t.cov.log" 2>&1
    llvm-profdata-14 merge -sparse "$prof" -o "$runs/$t.profdata" 2>/dev/null
    coverage=$(llvm-cov-14 report "build-fuzz-cov/fuzz/$t" -instr-profile="$runs/$t.profdata" 2>/dev/null |
      awk -v files="$(reader "$t")" '
        BEGIN { n = split(files, f, " "); for (i = 1; i <= n; i++) want[f[i]] = 1 }
        { for (w in want) if (length($1) >= length(w) && substr($1, length($1) - length(w) + 1) == w)
            printf "%s %s (%d of %d lines)  ", w, $10, $8 - $9, $8 }')
  fi
  printf '%-18s %-7s %12s  %s\n' "${t#fuzz_}" "$result" "$execs" "$coverage"
  [ "$result" = ok ] || grep -m3 -E 'ERROR|SUMMARY|fatal|Test unit written' "$runs/$t.log" | sed 's/^/    /'
done
exit $failed
