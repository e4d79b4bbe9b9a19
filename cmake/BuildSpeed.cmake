# Build speed: the Develop build type, unity batches, precompiled headers shared between
# targets, the mold linker and lighter debug info for test programs. Included before any
# target is made. scripts/build-time.sh measures a clean build.

# Develop, the build type of scripts/build.sh, run.sh, test.sh and CI: everything at -O1
# with line tables only (enough for backtraces and sanitizer reports). Against
# RelWithDebInfo (-O2 -g for the libraries; the test programs were -O1 -g1 already) a clean
# build of the base, platform, records, api and design libraries with the design tests took
# 344 instead of 533 CPU seconds. Benchmark programs keep -O2 here too;
# their figures come from a RelWithDebInfo or Release build, where the code they measure
# is optimised as well (README, "Build types").
# (clang reads -g1 as -gline-tables-only.) A cache entry left empty by an earlier
# configure (which compiled everything at -O0 without line tables) is mended.
if(NOT CMAKE_CXX_FLAGS_DEVELOP)
  set(CMAKE_CXX_FLAGS_DEVELOP "${BC_DEVELOP_CXX_FLAGS}" CACHE STRING "Compiler flags of the Develop build type" FORCE)
endif()
foreach(kind IN ITEMS EXE SHARED MODULE STATIC)
  set(CMAKE_${kind}_LINKER_FLAGS_DEVELOP "" CACHE STRING "Linker flags of the Develop build type")
endforeach()
mark_as_advanced(CMAKE_CXX_FLAGS_DEVELOP CMAKE_EXE_LINKER_FLAGS_DEVELOP CMAKE_SHARED_LINKER_FLAGS_DEVELOP
  CMAKE_MODULE_LINKER_FLAGS_DEVELOP CMAKE_STATIC_LINKER_FLAGS_DEVELOP)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # At -O1 gcc 12 warns of std::optional members "maybe used uninitialized" where they
  # are not (its flow analysis stops short); the optimised build types keep the warning.
  add_compile_options($<$<CONFIG:Develop>:-Wno-maybe-uninitialized>)
endif()

# Unity batches: bc_library, bc_test and bc_bench compile their sources in batches of
# BC_UNITY_BATCH_SIZE files. A file-local name must therefore be unique among its
# neighbours: name helpers after their file instead of repeating a common name.
# The batch files include their sources by paths relative to the project root (not
# CMake's own unity files, which hold absolute paths), so that ccache finds them
# again from a clone of the project in another folder.
option(BC_UNITY "Compile sources in unity batches" ON)
set(BC_UNITY_BATCH_SIZE 8 CACHE STRING "Sources per unity batch")
if(BC_UNITY AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # gcc takes a source included into a batch for a header, and warns of every
  # coroutine frame or lambda type there that uses the file's unnamed namespace.
  add_compile_options(-Wno-subobject-linkage)
endif()

# bc_target_sources(<target> <source>...): adds the sources, the project's .cpp files
# in batches; the batched files stay in the target (for moc and IDEs) as header-only files.
function(bc_target_sources target)
  if(NOT BC_UNITY OR BC_UNITY_BATCH_SIZE LESS 2)
    target_sources(${target} PRIVATE ${ARGN})
    return()
  endif()
  set(result "")
  set(batch "")
  set(batch_files "")
  set(index 0)
  set(dir "${CMAKE_CURRENT_BINARY_DIR}/${target}_unity")
  list(APPEND ARGN "")  # an empty last item flushes the final batch
  foreach(src IN LISTS ARGN)
    set(take OFF)
    if(src MATCHES "\\.cpp$")
      cmake_path(ABSOLUTE_PATH src BASE_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}" NORMALIZE OUTPUT_VARIABLE abs)
      cmake_path(IS_PREFIX PROJECT_SOURCE_DIR "${abs}" NORMALIZE in_project)
      cmake_path(IS_PREFIX CMAKE_BINARY_DIR "${abs}" NORMALIZE in_build)
      if(in_project AND NOT in_build)
        set(take ON)
        cmake_path(RELATIVE_PATH abs BASE_DIRECTORY "${PROJECT_SOURCE_DIR}" OUTPUT_VARIABLE rel)
        list(APPEND batch_files "${src}")
        string(APPEND batch "#include \"${rel}\"\n")
      endif()
    elseif(NOT src STREQUAL "")
      list(APPEND result "${src}")
    endif()
    list(LENGTH batch_files count)
    if(count GREATER_EQUAL BC_UNITY_BATCH_SIZE OR (src STREQUAL "" AND count GREATER 0))
      if(count EQUAL 1)
        list(APPEND result ${batch_files})
      else()
        set(file "${dir}/batch_${index}.cpp")
        file(CONFIGURE OUTPUT "${file}" CONTENT "// Generated: a unity batch of ${target}.\n${batch}" @ONLY)
        set_source_files_properties(${batch_files} PROPERTIES HEADER_FILE_ONLY ON)
        list(APPEND result "${file}" ${batch_files})
        math(EXPR index "${index} + 1")
      endif()
      set(batch "")
      set(batch_files "")
    endif()
  endforeach()
  target_sources(${target} PRIVATE ${result})
  if(index GREATER 0)
    target_include_directories(${target} PRIVATE "${PROJECT_SOURCE_DIR}")
  endif()
endfunction()

# Precompiled headers: off by default. With unity batches few compile units are left,
# and each one mapping the large shared header cost more system time than the parsing
# it saved (a clean build of the whole tree took longer with them than without). gcc
# only (clang rejects a header built with other flags instead of ignoring it, and the
# fuzz build adds per-target sanitizer flags).
option(BC_PCH "Share precompiled Qt, QCoro and GoogleTest headers between targets (gcc)" OFF)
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
    add_link_options(-fuse-ld=mold)
  endif()
endif()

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

# Benchmark programs: -O2 in every optimised build type, Develop included.
function(bc_bench_flags target)
  bc_program_flags(${target})
  target_compile_options(${target} PRIVATE $<$<CONFIG:Develop>:-O2>)
endfunction()

# Test programs: their own code is fixtures and assertions, which -O1 compiles about a
# third faster than -O2 (the heaviest test batch: 98 s against 67 s of CPU; -O0 was
# slower than -O1, for its far larger output). The code under test, in the libraries,
# keeps the build type's flags.
option(BC_TEST_O1 "Compile the test programs' own code with -O1 in optimized builds" ON)
function(bc_test_flags target)
  bc_program_flags(${target})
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
