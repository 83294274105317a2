# dusk_add_test(NAME SOURCES... [LIBS libs...])
# One GoogleTest executable per folder; every TEST becomes its own CTest case.
function(dusk_add_test name)
  if(NOT DUSK_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES} ${T_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE ${T_LIBS} dusk GTest::gtest GTest::gmock GTest::gtest_main)
  # Windows programs run under Wine, which shows the Linux file system as Z:.
  set(source_dir ${PROJECT_SOURCE_DIR})
  if(WIN32 AND CMAKE_CROSSCOMPILING)
    set(source_dir Z:${PROJECT_SOURCE_DIR})
  endif()
  target_compile_definitions(${name} PRIVATE DUSK_SOURCE_DIR="${source_dir}"
    DUSK_TESTDATA_DIR="${source_dir}/../shared/testdata")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 600)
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
