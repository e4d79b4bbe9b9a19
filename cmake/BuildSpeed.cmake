# Build speed: the Develop build type, unity batches, precompiled headers shared between
# targets, the mold linker and lighter debug info for test programs. Included before any
# target is made. scripts/build-time.sh measures a clean build.

# Develop, the build type of scripts/build.sh, run.sh, test.sh and CI: everything at -Og
# with line tables only (enough for backtraces and sanitizer reports). Against
# RelWithDebInfo (-O2 -g for the libraries; the test programs were -O1 -g1 already) a clean
# build of the base, platform, records, api and design libraries with the design tests took
# 344 instead of 533 CPU seconds. Benchmark programs keep -O2 here too;
# their figures come from a RelWithDebInfo or Release build, where the code they measure
# is optimised as well (README, "Build types").
# -Og rather than -O1: gcc's -Og leaves out the -O1 passes that cost most compile time and
# least run time (scalar replacement of aggregates, dead store elimination, points-to
# analysis, inlining of functions called once). Unit for unit it compiled 20 to 30 % faster
# (the store's heaviest batch 45 against 34 CPU s, the development backend's 47 against 32,
# a test batch 17.5 against 12.6; scripts/unit-time.py build <unit> --b=-Og).
# (clang reads -g1 as -gline-tables-only, and -Og as -O1.) A cache entry left empty by an
# earlier configure (which compiled everything at -O0 without line tables) is mended, and
# one still at the earlier default of -O1 moves to -Og.
if(NOT CMAKE_CXX_FLAGS_DEVELOP OR CMAKE_CXX_FLAGS_DEVELOP STREQUAL "-O1 -g1 -DNDEBUG")
  set(CMAKE_CXX_FLAGS_DEVELOP "${BC_DEVELOP_CXX_FLAGS}" CACHE STRING "Compiler flags of the Develop build type" FORCE)
endif()
foreach(kind IN ITEMS EXE SHARED MODULE STATIC)
  set(CMAKE_${kind}_LINKER_FLAGS_DEVELOP "" CACHE STRING "Linker flags of the Develop build type")
endforeach()
mark_as_advanced(CMAKE_CXX_FLAGS_DEVELOP CMAKE_EXE_LINKER_FLAGS_DEVELOP CMAKE_SHARED_LINKER_FLAGS_DEVELOP
  CMAKE_MODULE_LINKER_FLAGS_DEVELOP CMAKE_STATIC_LINKER_FLAGS_DEVELOP)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # At -O1 and -Og gcc 12 warns of std::optional members "maybe used uninitialized" where
  # they are not (its flow analysis stops short); the optimised build types keep the warning.
  add_compile_options($<$<CONFIG:Develop>:-Wno-maybe-uninitialized>)
endif()

# gcc collects its garbage whenever its heap has doubled since the last collection (at most from
# 128 MB on): a large batch spends a tenth of its time there (-ftime-report). Collected from 1 GB
# on and only when the heap has grown fivefold, eight units of 7 to 51 CPU s compiled in 136.7
# instead of 155.2 CPU s (each unit's command with and without the parameters, side by side on
# two cores; the application's tests 44.9 against 50.9), the store's 71.6 against 75.6; but their
# peak memory grew by a tenth to a third (the backend's tests 3.03 to 3.74 GB), too much for a
# two-core machine building two such units at once. Collected from 1 GB on as the heap doubles
# (side by side: the store's batch 39.1 against 43.7 CPU s, the design tests 16.8 against 19.7,
# the backend's tests 54.4 against 54.3), the largest unit peaks at 3.32 GB. The code is the same.
option(BC_GCC_FEWER_COLLECTIONS "Let gcc's heap grow further between garbage collections" ON)
if(BC_GCC_FEWER_COLLECTIONS AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  add_compile_options(--param=ggc-min-expand=100 --param=ggc-min-heapsize=1048576)
endif()

# Unity batches: bc_library, bc_test and bc_bench compile their sources in batches of
# BC_UNITY_BATCH_SIZE files (other targets call bc_unity). A file-local name must therefore
# be unique among its neighbours: name helpers after their file instead of repeating a
# common name. The batch files include their sources by paths relative to the project
# root (not CMake's own unity files, which hold absolute paths), so that ccache finds
# them again from a clone of the project in another folder.
# Each batch also includes the moc output of the headers next to its sources (and the
# last batch that of the target's other listed headers), so that moc's code is compiled
# with them instead of in a unit of its own that parses Qt and the standard library once
# more: AUTOMOC sees the include and leaves that header out of mocs_compilation.cpp.
# Which headers need moc is read when CMake configures: until the next configure, a header
# that gains Q_OBJECT is compiled in mocs_compilation.cpp, and one that loses it gets an
# empty moc file (moc says "No relevant classes found").
option(BC_UNITY "Compile sources in unity batches" ON)
# 16 per batch: with moc in the batches, a clean build of the design library and its tests
# took 245 CPU seconds at 8 per batch, 236 at 16 and 219 at 32; 16 keeps most of that gain,
# while an edit recompiles half as many neighbours as at 32. (A build folder still at the
# earlier default of 8 moves to 16.)
set(BC_UNITY_BATCH_SIZE 16 CACHE STRING "Sources per unity batch")
# Did an earlier configure of this build folder run? (Every configure since the batch size moved
# to 16 leaves the entry below; an option given with -D on the first configure does not.)
set(_bc_configured_before OFF)
if(DEFINED CACHE{_BC_UNITY_BATCH_DEFAULT})
  set(_bc_configured_before ON)
endif()
# (BC_PCH is in the cache only where an earlier configure ran.)
if(NOT DEFINED CACHE{_BC_UNITY_BATCH_DEFAULT} AND DEFINED CACHE{BC_PCH} AND BC_UNITY_BATCH_SIZE EQUAL 8)
  set_property(CACHE BC_UNITY_BATCH_SIZE PROPERTY VALUE 16)
endif()
set(_BC_UNITY_BATCH_DEFAULT 16 CACHE INTERNAL "The default BC_UNITY_BATCH_SIZE this build folder was last configured with")
# Targets compiled whole, as one batch, while the batches are of the default size or larger: their
# sources share most of what a batch costs (the store's header and the coroutines, awaiters and
# coders its operations instantiate; the tests' fixtures, the application's client and its replies'
# coders), which each batch compiled again. Each target's batches one after another on one core
# against its one batch on another, at once (CPU s; the machine's load moves single runs by a
# fifth): brindlecot_store 84.9, 90.4 and 88.8 in three batches against 66.4, 85.1 and 77.9 (the
# second run beside a test run), test_devbackend 81.4 and 112.1 in two against 66.0 and 91.0,
# test_app 58.8 and 54.6 in three against 39.7 and 42.5, test_store 45.2, 47.5, 54.8 and 44.1 in two
# against 35.8, 51.2, 37.9 and 37.3, test_planner_desktop 47.8 and 53.0 in two against 37.1 and
# 40.5, brindlecot_planner_desktop 56.0 in four against 43.9. The development backend's library
# gains little (91.4 in three against 85.3 for an 85 s unit; 73.7 in three against 75.4 in two) and
# stays in batches. Then, measured the same way (two runs where the first was close):
# brindlecot_design 34.0 and 32.3 in five batches against 25.1 and 28.9, test_design 34.6 and 46.2
# in four against 27.4 and 36.9, brindlecot_app_ui 23.9 and 36.3 in two against 20.0 and 25.6, brindlecot_scouting 13.0 and 11.0
# in two against 8.8 and 10.2, brindlecot_scouting_ui 24.5 against 19.6, brindlecot_scouting_rally 14.1
# against 11.5, brindlecot_account 11.2 against 8.9, brindlecot_matches_ui 18.2 against 16.1,
# brindlecot_video 14.0, 21.6 and 21.1 in two against 13.3, 19.1 and 16.3. brindlecot_api (9.7 and 11.7
# in two against 8.8 and 12.3) and brindlecot_base (4.3 against 4.5) gain nothing and stay in batches;
# so does the development backend's library (126.9 in three against 116.7 this time, on a busy
# machine: as one unit every edit would cost it a minute and a half). test_screen_audit_checks gains
# (14.8 and 13.6 in two against 8.5 and 11.5) but its sources are being worked on beside this.
# Editing a source of these targets recompiles the whole target (up to a minute of CPU instead of
# half of one; the design library's half a minute instead of seven seconds), and a file-local name
# must be unique in the whole target.
set(BC_UNITY_WHOLE_TARGETS brindlecot_store test_app test_devbackend test_store test_planner_desktop
    brindlecot_planner_desktop brindlecot_design test_design brindlecot_app_ui brindlecot_scouting
    brindlecot_scouting_ui brindlecot_scouting_rally brindlecot_account brindlecot_matches_ui
    brindlecot_video)
# Compile jobs are capped by the machine's memory, not only by its cores: ninja runs one job more
# than there are cores, and near the end of a clean build the whole-target units above compile
# together. Each of them peaks at 1.7 to 3.4 GB (the store's library 3.36 GB, the development
# backend's tests 3.25, the application's tests 3.08, the planner's 2.1 to 2.3, gcc's maximum
# resident size), every other batch at 0.3 to 1.7 GB. A CI machine of 24 GB that ran several
# cores' worth of them at once had gcc killed for memory. So the whole-target units share a pool
# of one job per 7 GB of memory, and every other compile one of one job per 1.5 GB of what the
# heavy pool leaves: on 24 GB three heavy jobs (10.5 GB) and nine others, however many cores.
cmake_host_system_information(RESULT _bc_memory_mb QUERY TOTAL_PHYSICAL_MEMORY)
math(EXPR _bc_heavy_jobs "${_bc_memory_mb} / 7168")
if(_bc_heavy_jobs LESS 1)
  set(_bc_heavy_jobs 1)
endif()
math(EXPR _bc_compile_jobs "(${_bc_memory_mb} - ${_bc_heavy_jobs} * 3584) / 1536")
if(_bc_compile_jobs LESS 1)
  set(_bc_compile_jobs 1)
endif()
set(BC_HEAVY_COMPILE_JOBS ${_bc_heavy_jobs} CACHE STRING "Whole-target units compiled at once (default: by memory)")
set(BC_COMPILE_JOBS ${_bc_compile_jobs} CACHE STRING "Other compile jobs at once (default: by memory)")
set_property(GLOBAL APPEND PROPERTY JOB_POOLS bc_heavy=${BC_HEAVY_COMPILE_JOBS} bc_compile=${BC_COMPILE_JOBS})
set(CMAKE_JOB_POOL_COMPILE bc_compile)
option(BC_UNITY_MOC "Compile moc output in the unity batches" ON)
if(BC_UNITY AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # gcc takes a source included into a batch for a header, and warns of every
  # coroutine frame or lambda type there that uses the file's unnamed namespace.
  add_compile_options(-Wno-subobject-linkage)
endif()

# bc_unity(<target>): at the end of the current directory's CMakeLists.txt, the target's
# .cpp files from the project become unity batches; they stay in the target (for moc
# and IDEs) as header-only files.
function(bc_unity target)
  if(NOT BC_UNITY OR BC_UNITY_BATCH_SIZE LESS 2)
    return()
  endif()
  get_target_property(done ${target} BC_UNITY_DEFERRED)
  if(done)
    return()
  endif()
  set_target_properties(${target} PROPERTIES BC_UNITY_DEFERRED ON)
  cmake_language(EVAL CODE "cmake_language(DEFER CALL _bc_unity_batches [[${target}]])")
endfunction()

# bc_target_sources(<target> <source>...): adds the sources, batched as bc_unity says.
function(bc_target_sources target)
  target_sources(${target} PRIVATE ${ARGN})
  bc_unity(${target})
endfunction()

# Does the header need moc? (AUTOMOC's own test: one of its macros at a line's start.)
function(_bc_needs_moc header out)
  file(STRINGS "${header}" hits REGEX "^[ \t]*Q_(OBJECT|GADGET|NAMESPACE|NAMESPACE_EXPORT)([^A-Za-z0-9_]|$)" LIMIT_COUNT 1)
  if(hits)
    set(${out} ON PARENT_SCOPE)
  else()
    set(${out} OFF PARENT_SCOPE)
  endif()
endfunction()

function(_bc_unity_batches target)
  get_target_property(sources ${target} SOURCES)
  get_target_property(base ${target} SOURCE_DIR)
  set(dir "${CMAKE_CURRENT_BINARY_DIR}/${target}_unity")
  get_target_property(automoc ${target} AUTOMOC)
  if(NOT BC_UNITY_MOC)
    set(automoc OFF)
  endif()
  set(kept "")        # sources left as they are
  set(cpps "")        # the project's .cpp files, in order
  set(headers "")     # the project's headers that need moc, absolute
  foreach(src IN LISTS sources)
    set(take OFF)
    if(NOT src MATCHES "^\\$<" AND src MATCHES "\\.(cpp|h)$")
      cmake_path(ABSOLUTE_PATH src BASE_DIRECTORY "${base}" NORMALIZE OUTPUT_VARIABLE abs)
      cmake_path(IS_PREFIX PROJECT_SOURCE_DIR "${abs}" NORMALIZE in_project)
      cmake_path(IS_PREFIX CMAKE_BINARY_DIR "${abs}" NORMALIZE in_build)
      if(in_project AND NOT in_build AND src MATCHES "\\.cpp$")
        set(take ON)
        list(APPEND cpps "${abs}")
      elseif(in_project AND NOT in_build AND automoc AND EXISTS "${abs}")
        _bc_needs_moc("${abs}" moc)
        if(moc)
          list(APPEND headers "${abs}")
        endif()
      endif()
    endif()
    if(NOT take)
      list(APPEND kept "${src}")
    endif()
  endforeach()
  list(LENGTH cpps total)
  if(total EQUAL 0)
    return()
  endif()
  set(batch_size ${BC_UNITY_BATCH_SIZE})
  if(target IN_LIST BC_UNITY_WHOLE_TARGETS AND BC_UNITY_BATCH_SIZE GREATER_EQUAL 16)
    set(batch_size ${total})
    set_property(TARGET ${target} PROPERTY JOB_POOL_COMPILE bc_heavy)
  endif()
  set(result "${kept}")
  set(index 0)
  set(done_headers "")
  set(batch "")
  set(batch_files "")
  set(mocs "")
  math(EXPR last "${total} - 1")
  foreach(n RANGE ${last})
    list(GET cpps ${n} abs)
    cmake_path(RELATIVE_PATH abs BASE_DIRECTORY "${PROJECT_SOURCE_DIR}" OUTPUT_VARIABLE rel)
    list(APPEND batch_files "${abs}")
    string(APPEND batch "#include \"${rel}\"\n")
    # The header next to the source (AUTOMOC reads it even when the target does not list it).
    cmake_path(REPLACE_EXTENSION abs LAST_ONLY ".h" OUTPUT_VARIABLE header)
    if(automoc AND EXISTS "${header}" AND NOT header IN_LIST done_headers)
      list(FIND headers "${header}" listed)
      if(listed GREATER -1)
        set(moc ON)
      else()
        _bc_needs_moc("${header}" moc)
      endif()
      if(moc)
        list(APPEND mocs "${header}")
        list(APPEND done_headers "${header}")
      endif()
    endif()
    list(LENGTH batch_files count)
    if(count GREATER_EQUAL batch_size OR n EQUAL last)
      if(n EQUAL last AND automoc)
        # The listed headers that have no source of their own in the target.
        foreach(header IN LISTS headers)
          if(NOT header IN_LIST done_headers)
            list(APPEND mocs "${header}")
            list(APPEND done_headers "${header}")
          endif()
        endforeach()
      endif()
      list(LENGTH mocs moc_count)
      if(count EQUAL 1 AND moc_count EQUAL 0)
        list(APPEND result ${batch_files})
      else()
        foreach(header IN LISTS mocs)
          # moc_<name>.cpp with the header's folder from the project root: AUTOMOC finds
          # the header through the target's include path, which has the project root.
          cmake_path(RELATIVE_PATH header BASE_DIRECTORY "${PROJECT_SOURCE_DIR}" OUTPUT_VARIABLE rel)
          cmake_path(GET rel PARENT_PATH rel_dir)
          cmake_path(GET rel STEM LAST_ONLY stem)
          string(APPEND batch "#include \"${rel_dir}/moc_${stem}.cpp\"\n")
        endforeach()
        set(file "${dir}/batch_${index}.cpp")
        set(content "// Generated: a unity batch of ${target}.\n${batch}")
        set(before "")
        if(EXISTS "${file}")
          file(READ "${file}" before)
        endif()
        if(automoc AND NOT before STREQUAL content)
          # AUTOMOC must read the changed batch before it is compiled. It runs again by
          # itself when the target's CMakeLists.txt changed, but not for a batch that is
          # new or changed for another reason (this file, or a header that gained moc).
          file(REMOVE "${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/timestamp")
        endif()
        file(CONFIGURE OUTPUT "${file}" CONTENT "${content}" @ONLY)
        set_source_files_properties(${batch_files} PROPERTIES HEADER_FILE_ONLY ON)
        list(APPEND result "${file}" ${batch_files})
        math(EXPR index "${index} + 1")
      endif()
      set(batch "")
      set(batch_files "")
      set(mocs "")
    endif()
  endforeach()
  set_property(TARGET ${target} PROPERTY SOURCES ${result})
  if(index GREATER 0)
    target_include_directories(${target} PRIVATE "${PROJECT_SOURCE_DIR}")
  endif()
  if(automoc)
    # Every header that needs moc is compiled in a batch now (or there is none), so AUTOMOC's
    # mocs_compilation.cpp is left with no code: without the shared precompiled header, which
    # takes a third of a second to load, the 218 of a whole build compiled in 2.5 CPU s instead
    # of 72 (each file's command with and without it, side by side on three cores). Should a
    # header gain moc before the next configure, its code compiles there correctly, only
    # parsing Qt's headers itself.
    get_target_property(autogen_dir ${target} AUTOGEN_BUILD_DIR)
    if(NOT autogen_dir)
      set(autogen_dir "${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen")
    endif()
    set_source_files_properties("${autogen_dir}/mocs_compilation.cpp" PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
  endif()
endfunction()

# Precompiled headers (gcc): the Qt, QCoro, standard library and GoogleTest headers that
# nearly every unit includes are parsed once per kind of target (below) instead of once per
# unity batch. Two cold Develop builds side by side on the same four cores, two jobs each (one
# build alone moves by tens of per cent with the machine's load): the compiles took 2,263
# instead of 2,432 CPU s, 48 of them building the shared headers, and the whole builds 2,450
# instead of 2,620 (wall 1,459 against 1,528 s). Small batches compile in about 0.6 of their
# time, the largest in 0.95 to 1.0. System time stays as it was (171 against 166 s); an earlier tree's build
# had lost more to mapping the headers than it saved. The code is the same (text within a
# few bytes), so the tests run as before. ccache keeps hitting from other clones: the shared
# header is compiled from the same text and hashed by its content. gcc only (clang rejects a
# header built with other flags instead of ignoring it, and the fuzz build adds per-target
# sanitizer flags). A build folder configured while the default was off moves to on once.
set(_bc_pch_default OFF)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  set(_bc_pch_default ON)
endif()
if(_bc_configured_before AND NOT DEFINED CACHE{_BC_PCH_DEFAULT} AND DEFINED CACHE{BC_PCH} AND NOT BC_PCH
   AND _bc_pch_default)
  set_property(CACHE BC_PCH PROPERTY VALUE ON)
endif()
set(_BC_PCH_DEFAULT ${_bc_pch_default} CACHE INTERNAL "The default BC_PCH this build folder was last configured with")
option(BC_PCH "Share precompiled Qt, QCoro and GoogleTest headers between targets (gcc)" ${_bc_pch_default})
if(BC_PCH AND NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  set(BC_PCH OFF)
endif()

# Test and benchmark programs keep line tables (enough for backtraces and
# sanitizer reports) but not full variable info, which costs most of their compile time.
option(BC_TEST_FULL_DEBUG_INFO "Full debug info (-g) in test and benchmark programs" OFF)

# mold links far faster than ld.bfd; used when installed (scripts/packages.txt lists it).
option(BC_MOLD "Link with mold when it is installed" ON)
if(BC_MOLD AND NOT BC_FUZZ)
  find_program(BC_MOLD_PROGRAM mold)
  if(BC_MOLD_PROGRAM)
    # The compiler's cold parts (.text.unlikely) and start-up code kept apart from the rest,
    # as ld.bfd's own layout does: the code a start runs sits on fewer pages, so a program
    # maps less of itself (about 2 MB less resident signed in).
    add_link_options(-fuse-ld=mold -Wl,-z,keep-text-section-prefix)
  endif()
endif()

# The application's optimised link (bc_start_layout): its code in start order, and its
# relative relocations packed. mold can do neither here, so these programs link with lld;
# the Develop build and the other programs link as before.
#
# Code in start order: the code is laid out in the order the application's starts first
# run it (cmake/code-order.txt, made by tools/code-order.sh), so that a start runs code
# from fewer pages of the program file and maps less of it. Every function of the
# libraries (bc_code_sections) and of these programs gets a section of its own in
# optimised builds, for the linker to place; test programs compile as before. A function
# the list lacks only lands after the listed ones, and a listed name that no longer exists
# is skipped.
option(BC_CODE_ORDER "Lay out the application's code in start order in optimised builds" ON)
# Packed relative relocations (DT_RELR): the loader reads about 10 KB of them instead of
# 660 KB. glibc (2.36 and later) loads such a program only when it names the glibc version
# that brought them in; lld 14 does not add that name (later linkers do, with
# -z pack-relative-relocs), so a generated source of the program refers to that version's
# symbol. Checked when CMake configures: without it the relocations stay as they are.
option(BC_PACKED_RELOCATIONS "Pack the application's relative relocations in optimised builds" ON)
set(BC_CODE_ORDER_FILE "${PROJECT_SOURCE_DIR}/cmake/code-order.txt")
set(_bc_lld OFF)
if((BC_CODE_ORDER OR BC_PACKED_RELOCATIONS) AND NOT BC_FUZZ AND NOT BC_SANITIZE
   AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  find_program(BC_LLD_PROGRAM ld.lld)
  if(BC_LLD_PROGRAM)
    set(_bc_lld ON)
  endif()
endif()
set(_bc_optimised "$<CONFIG:RelWithDebInfo,Release,MinSizeRel>")
set(_bc_code_order OFF)
if(_bc_lld AND BC_CODE_ORDER AND EXISTS "${BC_CODE_ORDER_FILE}")
  set(_bc_code_order ON)
endif()

# bc_code_sections(<target>): its functions in sections of their own, for the application's
# code order (optimised builds).
function(bc_code_sections target)
  if(_bc_code_order)
    target_compile_options(${target} PRIVATE $<${_bc_optimised}:-ffunction-sections>)
  endif()
endfunction()
set(_bc_packed_relocations OFF)
if(_bc_lld AND BC_PACKED_RELOCATIONS)
  set(_bc_relr_source "${CMAKE_BINARY_DIR}/generated/PackedRelocations.cpp")
  set(_bc_relr_code [=[
// Generated (cmake/BuildSpeed.cmake): names the glibc version that loads packed relative
// relocations, so that the loader accepts them.
extern "C" const char GLIBC_ABI_DT_RELR;
__attribute__((used)) static const void* const bc_packed_relocations_need = &GLIBC_ABI_DT_RELR;
]=])
  # Linked and run: a program with a relative relocation that the loader must take packed.
  include(CheckCXXSourceRuns)
  set(CMAKE_REQUIRED_LINK_OPTIONS -fuse-ld=lld -Wl,--pack-dyn-relocs=relr)
  check_cxx_source_runs("${_bc_relr_code}
static int bc_value;
int* volatile bc_pointer = &bc_value;
int main() { return *bc_pointer; }" BC_HAVE_PACKED_RELOCATIONS)
  unset(CMAKE_REQUIRED_LINK_OPTIONS)
  if(BC_HAVE_PACKED_RELOCATIONS)
    set(_bc_packed_relocations ON)
    file(CONFIGURE OUTPUT "${_bc_relr_source}" CONTENT "${_bc_relr_code}")
    set_source_files_properties("${_bc_relr_source}" PROPERTIES SKIP_AUTOGEN ON)
  endif()
endif()

# bc_start_layout(<target>): the application's optimised link, as above (when lld is
# installed).
function(bc_start_layout target)
  if(NOT _bc_code_order AND NOT _bc_packed_relocations)
    return()
  endif()
  # keep-text-section-prefix as with mold above; lld's threads kept to the build's -j3.
  target_link_options(${target} PRIVATE
    $<${_bc_optimised}:-fuse-ld=lld>
    $<${_bc_optimised}:-Wl,-z,keep-text-section-prefix>
    $<${_bc_optimised}:-Wl,--threads=3>)
  if(_bc_code_order)
    bc_code_sections(${target})
    target_link_options(${target} PRIVATE
      $<${_bc_optimised}:-Wl,--symbol-ordering-file=${BC_CODE_ORDER_FILE}>
      $<${_bc_optimised}:-Wl,--no-warn-symbol-ordering>)
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS $<${_bc_optimised}:${BC_CODE_ORDER_FILE}>)
  endif()
  if(_bc_packed_relocations)
    target_sources(${target} PRIVATE $<${_bc_optimised}:${_bc_relr_source}>)
    target_link_options(${target} PRIVATE $<${_bc_optimised}:-Wl,--pack-dyn-relocs=relr>)
  endif()
endfunction()

set(BC_PCH_CORE
  <algorithm> <array> <atomic> <chrono> <cmath> <exception> <functional> <limits> <map>
  <memory> <mutex> <optional> <stdexcept> <string> <type_traits> <utility> <variant> <vector>
  <QByteArray> <QCoreApplication> <QDateTime> <QDir> <QEvent> <QFile> <QFileInfo> <QHash>
  <QJsonArray> <QJsonDocument> <QJsonObject> <QJsonValue> <QList> <QLocale> <QMap> <QObject>
  <QPointer> <QProperty> <QSet> <QString> <QStringList> <QTimeZone> <QTimer> <QUrl> <QUuid>
  <QVariant>
  <QCoro/QCoroTask> <QCoro/QCoroSignal>)
set(BC_PCH_UI
  <QAbstractButton> <QAccessible> <QApplication> <QBoxLayout> <QFontMetricsF> <QImage>
  <QLabel> <QPainter> <QScrollArea> <QWidget>)
set(BC_PCH_TEST <gtest/gtest.h> <gmock/gmock.h>)

if(BC_PCH)
  # -Winvalid-pch: a target whose flags no longer match its shared header says so
  # instead of silently parsing every header again.
  add_compile_options(-Winvalid-pch)
endif()

# Flags of test and benchmark programs (and of the precompiled headers they reuse).
function(bc_program_flags target)
  if(BC_TEST_FULL_DEBUG_INFO)
    target_compile_options(${target} PRIVATE $<$<CONFIG:Develop>:-g>)
  elseif(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE $<$<CONFIG:RelWithDebInfo,Debug>:-g1>)
  endif()
endfunction()

# Benchmark programs: the build type's level. Their figures for a person come from an
# optimised build (RelWithDebInfo at -O2, Release at -O3; see README.md); in Develop
# only their smoke pass runs under ctest, which -Og serves as well: their objects compile in
# about 113 s of CPU instead of 147.
function(bc_bench_flags target)
  bc_program_flags(${target})
endfunction()

# Test programs: their own code is fixtures and assertions, which -O1 compiles about a
# third faster than -O2 (the heaviest test batch: 98 s against 67 s of CPU; -O0 was
# slower than -O1, for its far larger output). The code under test, in the libraries,
# keeps the build type's flags.
option(BC_TEST_O1 "Compile the test programs' own code with -O1 in optimized builds" ON)
function(bc_test_flags target)
  bc_program_flags(${target})
  # A warning in a test is a fault of the test: the build stops on it.
  target_compile_options(${target} PRIVATE -Werror)
  if(BC_TEST_O1 AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # At -O1 gcc 12 warns of std::optional members "maybe used uninitialized" where
    # they are not (its flow analysis stops short); -O2 and the libraries keep the warning.
    target_compile_options(${target} PRIVATE $<$<CONFIG:RelWithDebInfo,Release>:-O1 -Wno-maybe-uninitialized>)
  endif()
endfunction()

# One precompiled header per kind of target. gcc only accepts a header built with
# the same code model, so libraries (-fPIC) and programs (-fPIE) have their own.
# The provider targets compile one empty source; the others reuse their header.
set(_bc_pch_dir "${CMAKE_BINARY_DIR}/pch")
function(_bc_pch_provider kind)
  cmake_parse_arguments(ARG "PROGRAM" "" "HEADERS;LIBS" ${ARGN})
  set(target brindlecot_pch_${kind})
  set(source "${_bc_pch_dir}/${kind}.cpp")
  if(ARG_PROGRAM)
    file(CONFIGURE OUTPUT "${source}" CONTENT "int main() { return 0; }\n")
    add_executable(${target} "${source}")
    if(kind MATCHES "^test")
      bc_test_flags(${target})
    else()
      bc_bench_flags(${target})
    endif()
  else()
    file(CONFIGURE OUTPUT "${source}" CONTENT "// Compiles the shared precompiled header.\n")
    add_library(${target} OBJECT "${source}")
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD OFF AUTOMOC OFF AUTORCC OFF)
  target_link_libraries(${target} PRIVATE ${ARG_LIBS})
  target_precompile_headers(${target} PRIVATE ${ARG_HEADERS})
endfunction()

if(BC_PCH)
  _bc_pch_provider(core HEADERS ${BC_PCH_CORE} LIBS Qt6::Core QCoro6::Core)
  _bc_pch_provider(ui HEADERS ${BC_PCH_CORE} ${BC_PCH_UI} LIBS Qt6::Core Qt6::Gui Qt6::Widgets QCoro6::Core)
  if(BC_BUILD_TESTS)
    _bc_pch_provider(test PROGRAM HEADERS ${BC_PCH_CORE} ${BC_PCH_TEST}
      LIBS Qt6::Core QCoro6::Core GTest::gtest GTest::gmock)
    _bc_pch_provider(test_ui PROGRAM HEADERS ${BC_PCH_CORE} ${BC_PCH_UI} ${BC_PCH_TEST}
      LIBS Qt6::Core Qt6::Gui Qt6::Widgets QCoro6::Core GTest::gtest GTest::gmock)
  endif()
  if(BC_BUILD_BENCH)
    _bc_pch_provider(bench PROGRAM HEADERS ${BC_PCH_CORE} <benchmark/benchmark.h>
      LIBS Qt6::Core QCoro6::Core benchmark::benchmark)
  endif()
endif()

# bc_use_pch(<target> <kind>): kind is core or ui (libraries), test, test_ui or bench (programs).
function(bc_use_pch target kind)
  if(BC_PCH AND TARGET brindlecot_pch_${kind})
    target_precompile_headers(${target} REUSE_FROM brindlecot_pch_${kind})
  endif()
endfunction()
