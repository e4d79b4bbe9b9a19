#!/usr/bin/env bash
# The test suite under AddressSanitizer, UndefinedBehaviorSanitizer and LeakSanitizer,
# in build-asan/ (or $BUILD_DIR).
#
#   scripts/test-sanitized.sh                  the whole suite
#   scripts/test-sanitized.sh store api        only these ctest entries (and their programs)
#   scripts/test-sanitized.sh store -- -V      what follows -- goes to ctest
#   scripts/test-sanitized.sh --dry-run NAME…  the programs each named entry needs, from the
#                                              build folder as it is; nothing is configured
#                                              or built
#   scripts/test-sanitized.sh --plan [NAME…]   the steps a run takes (which programs it
#                                              builds, which entries it runs with them, which
#                                              programs it then deletes), from the build
#                                              folder as it is; nothing is built
#
# An entry's programs are found in its command (the test program itself, or the one an
# X server or a network namespace runs): every word of it that the build makes.
#
# A sanitized test program holds every library it links, with their debug information, and
# takes 0.8 to 1.7 GB: all of them together would take some 60 GB. So the run goes program
# by program: it builds one test program (and whatever else its entries run), runs the
# entries that need it, and deletes the programs no later entry needs. The libraries' objects
# stay, about 10 GB. KEEP_PROGRAMS=1 keeps every program (the whole 60 GB), so that a later
# run relinks nothing.
#
# $JOBS bounds the build's parallel jobs, $TEST_JOBS the tests run at once (default: every
# core for both).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(realpath -m "${BUILD_DIR:-$root/build-asan}")"

dry_run=0
plan_only=0
if [ "${1:-}" = "--dry-run" ]; then
  dry_run=1
  shift
elif [ "${1:-}" = "--plan" ]; then
  plan_only=1
  shift
fi
tests=()
while [ $# -gt 0 ] && [ "$1" != "--" ]; do
  tests+=("$1")
  shift
done
[ "${1:-}" = "--" ] && shift

# Leaks count: only what Qt and the system libraries keep on their own is suppressed,
# each with its reason, in scripts/lsan-suppressions.txt.
# Stack use after return too: a signal connected to a lambda that holds a helper's local
# by reference writes into a stack that has moved on, which nothing else reports.
# Allocation stacks are unwound by frame pointers. Qt and the system libraries are built
# without them, where that unwinder stops, so a suppression naming one of their inner frames
# would match only now and then: the tests that show or play video through Qt Multimedia
# record whole stacks instead (bc_whole_allocation_stacks in their CMakeLists.txt adds
# fast_unwind_on_malloc=0 to these options). That costs many times over on every allocation,
# so no other test does.
# Dynamic TLS is left untracked: gcc 12's runtime at times records a dynamic TLS block of the
# main thread with a wild start and size, and the leak check then crashes reading it
# ("Tracer caught signal 11"; under load, in a third of the whole-stack runs and now and then
# in the others). Static TLS is still scanned, and scanning less can only report more leaks,
# never hide one.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:detect_stack_use_after_return=1:intercept_tls_get_addr=0}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$root/scripts/lsan-suppressions.txt:print_suppressions=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
# The X server tests draw without OpenGL: the video window then paints through a raster
# backing store, as in the offscreen tests. Through Mesa, two things went wrong here. Its
# llvmpipe driver compiles shaders with LLVM, which registers their unwind tables with
# libgcc; libgcc allocates while it holds its unwinder lock, and the media tests'
# whole-stack unwinding takes that lock again: the program deadlocked on its first video
# frame. Its softpipe driver draws without compiling, but so slowly under the sanitizers
# that, with several runs at once, the main thread took longer than the one second Qt
# Multimedia's video sink waits for it to start its surface ("Failed to start video surface
# due to main thread blocked."), and the video stayed black at its start. Nothing of ours
# draws through OpenGL; the normal suite still does.
export QT_XCB_GL_INTEGRATION="${QT_XCB_GL_INTEGRATION:-none}"

# Prints "<entry><TAB><program>…" for every ctest entry of the configured build folder: the
# generated test files are read by CMake itself, with add_test() only printing its command.
entry_commands() {
  local lister
  lister="$(mktemp "${TMPDIR:-/tmp}/test-entries.XXXXXX.cmake")"
  cat >"$lister" <<'CMAKE'
function(add_test name)
  message("${name}\t${ARGN}")
endfunction()
function(set_tests_properties)
endfunction()
macro(subdirs dir)
  if(EXISTS "${CMAKE_CURRENT_LIST_DIR}/${dir}/CTestTestfile.cmake")
    include("${CMAKE_CURRENT_LIST_DIR}/${dir}/CTestTestfile.cmake")
  endif()
endmacro()
include("${BUILD}/CTestTestfile.cmake")
CMAKE
  cmake -DBUILD="$build" -P "$lister" 2>&1
  local status=$?
  rm -f "$lister"
  return $status
}

# The build outputs (relative to the build folder) that the named entries run; fails for
# a name that is no ctest entry.
entry_targets() {
  local commands name line found word relative
  commands="$(entry_commands)" || { echo "test-sanitized: cannot read the ctest entries of $build" >&2; return 1; }
  for name in "$@"; do
    found=0
    while IFS=$'\t' read -r entry line; do
      [ "$entry" = "$name" ] || continue
      found=1
      local words=()
      IFS=';' read -r -a words <<<"$line"
      local outputs=()
      for word in "${words[@]}"; do
        case "$word" in
          "$build"/*) relative="${word#"$build"/}" ;;
          *) continue ;;
        esac
        # Only what the build makes: an entry's output files (a screenshot) are left out.
        ninja -C "$build" -t query "$relative" >/dev/null 2>&1 && outputs+=("$relative")
      done
      printf '%s\t%s\n' "$name" "${outputs[*]}"
    done <<<"$commands"
    if [ "$found" -eq 0 ]; then
      echo "test-sanitized: no ctest entry is named $name" >&2
      return 1
    fi
  done
}

# Every ctest entry of the build folder, in its order.
all_entries() {
  local commands
  commands="$(entry_commands)" || { echo "test-sanitized: cannot read the ctest entries of $build" >&2; return 1; }
  cut -f1 <<<"$commands"
}

# The run's steps for the entries on standard input ("<entry><TAB><outputs>", as
# entry_targets prints them), one line each: "build<TAB><outputs>", "run<TAB><entries>",
# "delete<TAB><outputs>". The entries that need the same first program run together; a
# program is deleted once no later entry needs it; entries that run only a script come last.
plan_steps() {
  local names=() needs=() line name outputs
  while IFS=$'\t' read -r name outputs; do
    names+=("$name")
    needs+=("$outputs")
  done
  local count=${#names[@]} done_=() i j
  for ((i = 0; i < count; i++)); do done_+=(0); done
  local built=()
  for ((i = 0; i < count; i++)); do
    [ "${done_[i]}" -eq 0 ] && [ -n "${needs[i]}" ] || continue
    local first="${needs[i]%% *}" group=() outputs_=()
    for ((j = i; j < count; j++)); do
      [ "${done_[j]}" -eq 0 ] || continue
      case " ${needs[j]} " in *" $first "*) ;; *) continue ;; esac
      group+=("${names[j]}")
      done_[j]=1
      local output
      for output in ${needs[j]}; do
        case " ${outputs_[*]} " in *" $output "*) ;; *) outputs_+=("$output") ;; esac
      done
    done
    printf 'build\t%s\n' "${outputs_[*]}"
    printf 'run\t%s\n' "${group[*]}"
    local output gone=()
    for output in "${outputs_[@]}"; do
      local later=0
      for ((j = 0; j < count; j++)); do
        [ "${done_[j]}" -eq 0 ] || continue
        case " ${needs[j]} " in *" $output "*) later=1; break ;; esac
      done
      [ "$later" -eq 1 ] || gone+=("$output")
    done
    [ ${#gone[@]} -eq 0 ] || printf 'delete\t%s\n' "${gone[*]}"
  done
  local scripts=()
  for ((i = 0; i < count; i++)); do
    [ "${done_[i]}" -eq 0 ] && scripts+=("${names[i]}")
  done
  [ ${#scripts[@]} -eq 0 ] || printf 'run\t%s\n' "${scripts[*]}"
}

if [ "$dry_run" -eq 1 ]; then
  entry_targets "${tests[@]}"
  exit
fi
if [ "$plan_only" -eq 1 ]; then
  [ ${#tests[@]} -gt 0 ] || mapfile -t tests < <(all_entries)
  entry_targets "${tests[@]}" | plan_steps
  exit
fi

jobs=()
if [ -n "${JOBS:-}" ]; then
  jobs=(-j "$JOBS")
  export CMAKE_BUILD_PARALLEL_LEVEL="$JOBS"
fi
"$root/scripts/setup-debian.sh"
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-Develop}" \
  -DBC_SANITIZE=ON -DBC_BUILD_BENCH=OFF >/dev/null
[ ${#tests[@]} -gt 0 ] || mapfile -t tests < <(all_entries)
mapping="$(entry_targets "${tests[@]}")" || exit 1
steps="$(plan_steps <<<"$mapping")"

# Each step's entries run in a private home, checked afterwards; a failing step does not stop
# the run, whose status then lists every entry that failed.
failed=()
status=0
while IFS=$'\t' read -r step words; do
  case "$step" in
    build)
      read -r -a targets <<<"$words"
      if ! cmake --build "$build" "${jobs[@]}" --target "${targets[@]}" </dev/null; then
        echo "test-sanitized: could not build ${words}" >&2
        exit 1
      fi
      ;;
    run)
      read -r -a entries <<<"$words"
      escaped=()
      for entry in "${entries[@]}"; do escaped+=("${entry//./\\.}"); done
      pattern="$(IFS='|'; echo "${escaped[*]}")"
      rm -f "$build/Testing/Temporary/LastTestsFailed.log"
      if ! "$root/scripts/private-home.sh" "$root/scripts/with-secret-service.sh" \
        ctest --test-dir "$build" --output-on-failure --parallel "${TEST_JOBS:-$(nproc)}" \
        -R "^($pattern)\$" "$@" </dev/null; then
        status=1
        if [ -f "$build/Testing/Temporary/LastTestsFailed.log" ]; then
          mapfile -t -O "${#failed[@]}" failed < <(cut -d: -f2 "$build/Testing/Temporary/LastTestsFailed.log")
        else
          failed+=("(the run of ${words} left something behind)")
        fi
      fi
      ;;
    delete)
      [ -n "${KEEP_PROGRAMS:-}" ] && continue
      read -r -a outputs <<<"$words"
      for output in "${outputs[@]}"; do rm -f -- "$build/$output"; done
      ;;
  esac
done <<<"$steps"
if [ "$status" -ne 0 ]; then
  echo "test-sanitized: failed:" >&2
  printf '  %s\n' "${failed[@]}" >&2
fi
exit "$status"
