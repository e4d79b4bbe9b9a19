# Every area of src/ is its own static library so that one area's build never
# waits on (or breaks) another's. `brindlecot_core` and `brindlecot_ui` gather them.

add_library(brindlecot_core INTERFACE)
add_library(brindlecot_ui INTERFACE)

# Adds every immediate sub-folder of the current source dir that has a CMakeLists.txt.
function(bc_add_subdirectories)
  file(GLOB children LIST_DIRECTORIES true RELATIVE "${CMAKE_CURRENT_SOURCE_DIR}" "${CMAKE_CURRENT_SOURCE_DIR}/*")
  list(SORT children)
  foreach(child IN LISTS children)
    if(IS_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}/${child}" AND EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt")
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

# bc_library(<name> [UI] SOURCES ... [DEPENDS ...])
# Creates target brindlecot_<name>; non-UI libraries may not link Qt Widgets.
function(bc_library name)
  cmake_parse_arguments(ARG "UI" "" "SOURCES;DEPENDS" ${ARGN})
  set(target brindlecot_${name})
  add_library(${target} STATIC)
  bc_code_sections(${target})
  bc_target_sources(${target} ${ARG_SOURCES})
  target_include_directories(${target} PUBLIC "${PROJECT_SOURCE_DIR}/src")
  target_link_libraries(${target} PUBLIC Qt6::Core QCoro6::Core ${ARG_DEPENDS})
  if(ARG_UI)
    target_link_libraries(${target} PUBLIC Qt6::Gui Qt6::Widgets)
    target_link_libraries(brindlecot_ui INTERFACE ${target})
    bc_use_pch(${target} ui)
  else()
    target_link_libraries(brindlecot_core INTERFACE ${target})
    bc_use_pch(${target} core)
  endif()
endfunction()

# bc_test(<area> [GUI] SOURCES ... [LIBS ...] [LABELS ...])
# One test executable per area, run inside the Qt event loop; GUI tests get a
# QApplication on the offscreen platform.
function(bc_test area)
  cmake_parse_arguments(ARG "GUI" "TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  set(target test_${area})
  add_executable(${target})
  bc_target_sources(${target} ${ARG_SOURCES})
  if(ARG_GUI)
    target_link_libraries(${target} PRIVATE brindlecot_test_main_gui)
    bc_use_pch(${target} test_ui)
  else()
    target_link_libraries(${target} PRIVATE brindlecot_test_main)
    bc_use_pch(${target} test)
  endif()
  bc_test_flags(${target})
  target_link_libraries(${target} PRIVATE brindlecot_test_support ${ARG_LIBS} GTest::gtest GTest::gmock)
  add_test(NAME ${area} COMMAND ${target})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 600)
  endif()
  set_tests_properties(${area} PROPERTIES
    TIMEOUT ${ARG_TIMEOUT}
    LABELS "${ARG_LABELS}"
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8;BRINDLECOT_TEST=1")
endfunction()

# bc_test_costs(<test> <seconds> [<test> <seconds> ...]): about what each test takes on two
# cores beside the rest of the suite (ctest --parallel 2), as its COST. In a build folder that
# has no timings of its own yet (a clean clone, as CI builds), ctest starts the costliest tests
# first, so that a long one does not start near the end and leave the other core idle until
# it is done; once it has run the suite, ctest goes by the times it measured itself
# (Testing/Temporary/CTestCostData.txt). A test this build does not have (one that needs
# Xvfb, say) is passed over.
function(bc_test_costs)
  set(pairs ${ARGN})
  list(LENGTH pairs count)
  math(EXPR odd "${count} % 2")
  if(odd)
    message(FATAL_ERROR "bc_test_costs: every test needs its seconds (${ARGN})")
  endif()
  while(pairs)
    list(POP_FRONT pairs test seconds)
    if(TEST ${test})
      set_tests_properties(${test} PROPERTIES COST ${seconds})
    endif()
  endwhile()
endfunction()

# bc_whole_allocation_stacks(<test>...): under the sanitizers, these tests record every
# allocation's whole stack (slow: each allocation unwinds through DWARF tables). Only programs
# that show or play video through Qt Multimedia and GStreamer need it: the leaks those
# libraries keep for the process are suppressed by frames deep inside them
# (scripts/lsan-suppressions.txt), past where the fast frame-pointer unwinder stops. Every
# other test unwinds fast.
# Their waits for what the screens show are bounded six times longer (testsupport::scaledWait):
# the in-process development backend allocates heavily, and four sanitized copies on two cores
# took longer than the usual bounds to answer.
# Their time-outs grow with the waits (to at most 20 minutes), so that a wait that fails
# reports where it stood before the time-out ends the program; call this after setting one.
function(bc_whole_allocation_stacks)
  if(BC_SANITIZE)
    set_property(TEST ${ARGN} APPEND PROPERTY ENVIRONMENT_MODIFICATION
                 "ASAN_OPTIONS=string_append::fast_unwind_on_malloc=0"
                 "BC_TEST_WAIT_SCALE=set:6")
    foreach(test IN LISTS ARGN)
      get_test_property(${test} TIMEOUT timeout)
      if(timeout)
        math(EXPR scaled "${timeout} * 6")
        if(scaled GREATER 1200)
          set(scaled 1200)
        endif()
        if(scaled GREATER timeout)
          set_tests_properties(${test} PROPERTIES TIMEOUT ${scaled})
        endif()
      endif()
    endforeach()
  endif()
endfunction()

# bc_bench(<name> SOURCES ... [LIBS ...] [SMOKE_ENVIRONMENT VAR=value ...]): a Google
# Benchmark program, also run once as a short smoke pass under ctest, with
# BRINDLECOT_BENCH_SMOKE=1 (bench/SmokePass.h) and the SMOKE_ENVIRONMENT in its environment.
function(bc_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;SMOKE_ENVIRONMENT" ${ARGN})
  set(target bench_${name})
  add_executable(${target})
  bc_target_sources(${target} ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE ${ARG_LIBS} benchmark::benchmark)
  bc_use_pch(${target} bench)
  bc_bench_flags(${target})
  if(BC_BUILD_TESTS)
    add_test(NAME bench_${name}_smoke COMMAND ${target} --benchmark_min_time=0.01)
    set(environment QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8 BRINDLECOT_BENCH_SMOKE=1 ${ARG_SMOKE_ENVIRONMENT})
    set_tests_properties(bench_${name}_smoke PROPERTIES LABELS bench TIMEOUT 300
      ENVIRONMENT "${environment}")
  endif()
endfunction()

# bc_fuzz(<name> SOURCES ... [LIBS ...]): a libFuzzer target with -DBC_FUZZ=ON and clang
# (see scripts/fuzz.sh). In the normal build with tests (and BC_FUZZ_SEEDS) it is built
# without libFuzzer instead, so that it keeps compiling, and the test fuzz_<name>_seeds runs
# it once over its seeds (fuzz/<area>/corpus/<name>/, or the area's corpus/ when it has no
# folder of its own).
function(bc_fuzz name)
  # CORO: the target's code runs coroutines, which clang 14 cannot combine with UBSan's
  # function check in a fuzzer build.
  cmake_parse_arguments(ARG "CORO" "" "SOURCES;LIBS" ${ARGN})
  set(target fuzz_${name})
  if(NOT BC_FUZZ)
    if(NOT BC_BUILD_TESTS OR NOT BC_FUZZ_SEEDS)
      return()
    endif()
    # The replaying main() is compiled once for every target, and each target's sources are
    # compiled in unity batches (cmake/BuildSpeed.cmake): the libFuzzer build below compiles
    # them one by one, with the fuzzer's instrumentation.
    if(NOT TARGET brindlecot_fuzz_replay_main)
      add_library(brindlecot_fuzz_replay_main STATIC ${PROJECT_SOURCE_DIR}/fuzz/FuzzReplayMain.cpp)
      set_target_properties(brindlecot_fuzz_replay_main PROPERTIES AUTOMOC OFF AUTORCC OFF)
    endif()
    add_executable(${target} ${ARG_SOURCES})
    bc_unity(${target})
    bc_use_pch(${target} core)
    target_link_libraries(${target} PRIVATE brindlecot_fuzz_replay_main ${ARG_LIBS})
    set(corpus "${CMAKE_CURRENT_SOURCE_DIR}/corpus")
    if(IS_DIRECTORY "${corpus}/${name}")
      set(corpus "${corpus}/${name}")
    endif()
    add_test(NAME ${target}_seeds COMMAND ${target} "${corpus}")
    set_tests_properties(${target}_seeds PROPERTIES LABELS fuzz TIMEOUT 120
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8")
    return()
  endif()
  if(NOT TARGET fuzz_all)
    add_custom_target(fuzz_all)
  endif()
  add_executable(${target} ${ARG_SOURCES})
  add_dependencies(fuzz_all ${target})
  target_compile_options(${target} PRIVATE -fsanitize=fuzzer)
  target_link_options(${target} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${target} PRIVATE ${ARG_LIBS})
  if(ARG_CORO AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    target_compile_options(${target} PRIVATE -fno-sanitize=function)
  endif()
endfunction()

# bc_store_state(<target> <header>): the accessors that the header's BC_STATE lines declare
# (src/store/StoreState.h) are defined in a source generated from the header at build time
# and compiled once, in <target>.
function(bc_store_state target header)
  cmake_path(ABSOLUTE_PATH header BASE_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}" NORMALIZE OUTPUT_VARIABLE abs)
  cmake_path(RELATIVE_PATH abs BASE_DIRECTORY "${PROJECT_SOURCE_DIR}/src" OUTPUT_VARIABLE include)
  cmake_path(GET abs STEM LAST_ONLY stem)
  set(script "${PROJECT_SOURCE_DIR}/cmake/StoreStateDefinitions.cmake")
  set(out "${CMAKE_CURRENT_BINARY_DIR}/${stem}_state.cpp")
  add_custom_command(OUTPUT "${out}"
    COMMAND "${CMAKE_COMMAND}" "-DHEADER=${abs}" "-DINCLUDE=${include}" "-DOUTPUT=${out}" -P "${script}"
    DEPENDS "${abs}" "${script}"
    COMMENT "Generating the state accessors of ${include}"
    VERBATIM)
  set_source_files_properties("${out}" PROPERTIES SKIP_AUTOGEN ON)
  target_sources(${target} PRIVATE "${out}")
endfunction()

# bc_on_demand_module(<target> OUTPUT_NAME <file name> SOURCES <source>... LINK <library>...
#                     [INCLUDE_SRC] [FOR <owner> PATH_HEADER <header> PATH_MACRO <macro>])
# A library the program opens on first use (base/OnDemandLibrary.h), installed beside it as
# lib<file name>.so. With FOR, <owner> is built after it and includes <header>, which defines
# <macro> as the path of the built module. INCLUDE_SRC lets its sources include the project's.
function(bc_on_demand_module target)
  cmake_parse_arguments(ARG "INCLUDE_SRC" "OUTPUT_NAME;FOR;PATH_HEADER;PATH_MACRO" "SOURCES;LINK" ${ARGN})
  add_library(${target} MODULE ${ARG_SOURCES})
  if(ARG_INCLUDE_SRC)
    target_include_directories(${target} PRIVATE "${PROJECT_SOURCE_DIR}/src")
  endif()
  target_link_libraries(${target} PRIVATE ${ARG_LINK})
  set_target_properties(${target} PROPERTIES PREFIX "lib" OUTPUT_NAME "${ARG_OUTPUT_NAME}")
  install(TARGETS ${target} LIBRARY DESTINATION lib/brindlecot)
  if(ARG_FOR)
    set(generated "${CMAKE_CURRENT_BINARY_DIR}/generated")
    file(GENERATE OUTPUT "${generated}/${ARG_PATH_HEADER}"
      CONTENT "#define ${ARG_PATH_MACRO} \"$<TARGET_FILE:${target}>\"\n")
    target_include_directories(${ARG_FOR} PRIVATE "${generated}")
    add_dependencies(${ARG_FOR} ${target})
  endif()
endfunction()
