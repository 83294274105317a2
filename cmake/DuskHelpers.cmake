# dusk_add_test(NAME SOURCES... [LIBS libs...] [LABELS labels...])
# One GoogleTest executable per folder; every TEST becomes its own CTest case,
# carrying the labels. A label also names a target that builds every test of
# it: LABELS threads (the code that runs on several threads, which test.sh
# runs under ThreadSanitizer) adds the program to the target tests_threads.
function(dusk_add_test name)
  if(NOT DUSK_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES} ${T_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE ${T_LIBS} dusk GTest::gtest GTest::gmock GTest::gtest_main)
  # Windows programs run under Wine, which shows the Linux file system as Z:.
  set(source_dir ${PROJECT_SOURCE_DIR})
  if(WIN32 AND CMAKE_CROSSCOMPILING)
    set(source_dir Z:${PROJECT_SOURCE_DIR})
  endif()
  target_compile_definitions(${name} PRIVATE DUSK_SOURCE_DIR="${source_dir}"
    DUSK_TESTDATA_DIR="${source_dir}/../shared/testdata")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 600 LABELS "${T_LABELS}")
  dusk_label_targets(${name} ${T_LABELS})
endfunction()

# dusk_label_targets(TARGET LABELS...)
# Adds TARGET to the target tests_LABEL of each label, made when first named.
function(dusk_label_targets target)
  foreach(label IN LISTS ARGN)
    if(NOT TARGET tests_${label})
      add_custom_target(tests_${label})
    endif()
    add_dependencies(tests_${label} ${target})
  endforeach()
endfunction()

# dusk_add_fuzzer(NAME SOURCE)
# With DUSK_FUZZ the target is a libFuzzer binary; otherwise it is a program
# that replays every file of fuzz/corpus/NAME, registered as a test, so the
# corpus and every regression file run in each configuration.
function(dusk_add_fuzzer name source)
  add_executable(${name} ${source})
  target_link_libraries(${name} PRIVATE dusk)
  if(DUSK_FUZZ)
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  else()
    target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/fuzz/replay_main.cpp)
    if(DUSK_BUILD_TESTS)
      add_test(NAME fuzz_replay.${name}
               COMMAND ${name} ${PROJECT_SOURCE_DIR}/fuzz/corpus/${name})
    endif()
  endif()
endfunction()

# dusk_add_layer(FOLDER [BELOW lower-folders...] [SOURCES files...])
# One folder of dusk/ as an object library of its own, dusk_FOLDER, whose
# objects go into the one dusk library. It sees its own headers and those of
# the folders it names as below it, each through a link to the folder made
# for it in the build tree, and nothing else of the source tree: an include
# that points up does not compile. Usage requirements pass down the chain,
# so naming the folder directly below brings everything under that too.
function(dusk_add_layer folder)
  cmake_parse_arguments(L "" "" "BELOW;SOURCES" ${ARGN})
  set(target dusk_${folder})
  add_library(${target} OBJECT ${L_SOURCES} ${L_UNPARSED_ARGUMENTS})
  set(staged ${PROJECT_BINARY_DIR}/layers/${folder})
  file(MAKE_DIRECTORY ${staged}/dusk)
  file(CREATE_LINK ${PROJECT_SOURCE_DIR}/dusk/${folder} ${staged}/dusk/${folder} SYMBOLIC)
  target_include_directories(${target} PUBLIC ${staged})
  foreach(lower IN LISTS L_BELOW)
    target_link_libraries(${target} PUBLIC dusk_${lower})
  endforeach()
  target_compile_features(${target} PUBLIC cxx_std_20)
  # The Python module is a shared object that links the static library.
  if(BUILD_SHARED_LIBS OR DUSK_BUILD_PYTHON)
    set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON)
  endif()
  # The library is instrumented as well, so that its coverage guides the fuzzers.
  if(DUSK_FUZZ)
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link)
  endif()
  target_sources(dusk PRIVATE $<TARGET_OBJECTS:${target}>)
endfunction()

# dusk_system_library(TARGET LAYER folder PKG_MODULE module | FIND_PACKAGE name LIBS flags)
# A system library the layer of dusk/FOLDER uses: found here, linked by that
# layer and the library, and written into the package files, so that
# consumers of the installed static library find the same one
# (duskConfig.cmake: the same call; dusk.pc: its module, or its flags).
# Global, as the tests and fuzz targets use it too (the decoders' libraries
# encode test pictures).
function(dusk_system_library target)
  cmake_parse_arguments(C "" "LAYER;PKG_MODULE;FIND_PACKAGE;LIBS" "" ${ARGN})
  if(C_PKG_MODULE)
    string(REPLACE "PkgConfig::" "" prefix ${target})
    pkg_check_modules(${prefix} REQUIRED IMPORTED_TARGET GLOBAL ${C_PKG_MODULE})
    set(find "pkg_check_modules(${prefix} REQUIRED IMPORTED_TARGET ${C_PKG_MODULE})")
    set(pc_property DUSK_PC_REQUIRES)
    set(pc_entry ${C_PKG_MODULE})
  else()
    find_package(${C_FIND_PACKAGE} REQUIRED)
    set_target_properties(${target} PROPERTIES IMPORTED_GLOBAL TRUE)
    set(find "find_dependency(${C_FIND_PACKAGE})")
    set(pc_property DUSK_PC_LIBS_PRIVATE)
    set(pc_entry ${C_LIBS})
  endif()
  get_target_property(pc dusk ${pc_property})
  if(pc)
    set(pc_entry "${pc} ${pc_entry}")
  endif()
  set_property(TARGET dusk PROPERTY ${pc_property} "${pc_entry}")
  set_property(TARGET dusk APPEND PROPERTY DUSK_CONFIG_DEPENDENCIES "${find}")
  target_link_libraries(dusk_${C_LAYER} PRIVATE ${target})
  target_link_libraries(dusk PRIVATE ${target})
endfunction()
