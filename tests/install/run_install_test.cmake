cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE ${WORK_DIR})
string(REPLACE "|" ";" EMULATOR "${EMULATOR}")
include(${PROJECT_DIR}/cmake/DuskPublicHeaders.cmake)

# The consumer asks for C++23, newer than the library's C++20; clang 14
# knows it only by its draft name.
if(CXX_ID STREQUAL "Clang")
  set(std_flag -std=c++2b)
else()
  set(std_flag -std=c++23)
endif()

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "failed: ${ARGN}\n${out}\n${err}")
  endif()
endfunction()

# Runs a consumer and checks that it reports the version of the library.
function(run_consumer program)
  execute_process(COMMAND ${EMULATOR} ${program} RESULT_VARIABLE rc OUTPUT_VARIABLE out
    ERROR_VARIABLE err OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT rc EQUAL 0 OR NOT out STREQUAL VERSION)
    message(FATAL_ERROR "${program} gave status ${rc}, output '${out}' (not '${VERSION}')\n${err}")
  endif()
endfunction()

# Exactly the public headers are installed, all under include/dusk/, and
# each compiles on its own with only the prefix's include folder.
function(check_headers prefix)
  file(GLOB_RECURSE installed RELATIVE ${prefix}/include ${prefix}/include/*)
  set(expected ${DUSK_PUBLIC_HEADERS} dusk/version.h)
  list(SORT installed)
  list(SORT expected)
  if(NOT installed STREQUAL expected)
    message(FATAL_ERROR "installed headers:\n${installed}\nexpected:\n${expected}")
  endif()
  foreach(header IN LISTS installed)
    if(header MATCHES "\\.h$" AND NOT header MATCHES "plugin_abi")
      run(${CXX} ${std_flag} -fsyntax-only -I${prefix}/include -x c++ ${prefix}/include/${header})
    endif()
  endforeach()
endfunction()

# Builds the consumer against PREFIX both ways. The pkg-config flags of a
# static library come with --static; a shared library needs none.
function(check_consumer prefix kind)
  set(toolchain "")
  if(TOOLCHAIN)
    set(toolchain -DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN} -DCMAKE_FIND_ROOT_PATH=${prefix})
  endif()
  set(build ${WORK_DIR}/consumer-${kind})
  run(${CMAKE_COMMAND} -S ${SOURCE_DIR}/consumer -B ${build} -G ${GENERATOR}
      -DCMAKE_CXX_COMPILER=${CXX} -DCMAKE_PREFIX_PATH=${prefix} ${toolchain})
  run(${CMAKE_COMMAND} --build ${build})
  run_consumer(${build}/consumer${EXE})

  set(ENV{PKG_CONFIG_PATH} ${prefix}/lib/pkgconfig)
  set(static "")
  if(kind STREQUAL "static")
    set(static --static)
  endif()
  execute_process(COMMAND pkg-config --cflags --libs ${static} dusk
    OUTPUT_VARIABLE flags RESULT_VARIABLE rc OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "pkg-config does not know dusk")
  endif()
  if(flags MATCHES "-std=")
    message(FATAL_ERROR "pkg-config's flags choose a language version: ${flags}")
  endif()
  separate_arguments(flags UNIX_COMMAND "${flags}")
  run(${CXX} ${std_flag} ${SOURCE_DIR}/consumer/main.cpp -o ${WORK_DIR}/consumer_pc-${kind}${EXE} ${flags})
  # The installed example programs build with the same line.
  file(GLOB examples ${prefix}/share/doc/dusk/examples/*.cpp)
  list(LENGTH examples count)
  if(NOT count EQUAL 4)
    message(FATAL_ERROR "installed examples: ${examples}")
  endif()
  foreach(example IN LISTS examples)
    get_filename_component(name ${example} NAME_WE)
    run(${CXX} ${std_flag} ${example} -o ${WORK_DIR}/${name}-${kind}${EXE} ${flags})
  endforeach()
  set(ENV{LD_LIBRARY_PATH} ${prefix}/lib)
  run_consumer(${WORK_DIR}/consumer_pc-${kind}${EXE})
  unset(ENV{LD_LIBRARY_PATH})
endfunction()

# The static library, with the programs, from the build that runs the test.
set(prefix ${WORK_DIR}/static)
run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})
if(NOT EXISTS ${prefix}/bin/dusk-batch${EXE} OR NOT EXISTS ${prefix}/bin/dusk${EXE})
  message(FATAL_ERROR "the programs were not installed")
endif()
check_headers(${prefix})
check_consumer(${prefix} static)

# The shared library, built alone: none of the tests, tools or examples.
if(NOT TOOLCHAIN)
  set(prefix ${WORK_DIR}/shared)
  set(build ${WORK_DIR}/shared-build)
  run(${CMAKE_COMMAND} -S ${PROJECT_DIR} -B ${build} -G ${GENERATOR} -DCMAKE_BUILD_TYPE=Release
      -DCMAKE_C_COMPILER=${CC} -DCMAKE_CXX_COMPILER=${CXX} -DBUILD_SHARED_LIBS=ON
      -DDUSK_BUILD_TESTS=OFF -DDUSK_BUILD_BENCH=OFF -DDUSK_BUILD_TOOLS=OFF
      -DDUSK_BUILD_BATCH_TOOL=OFF -DDUSK_BUILD_EXAMPLES=OFF -DDUSK_BUILD_PYTHON=OFF)
  run(${CMAKE_COMMAND} --build ${build})
  run(${CMAKE_COMMAND} --install ${build} --prefix ${prefix})
  string(REGEX MATCH "^[0-9]+\\.[0-9]+" soversion ${VERSION})
  if(NOT EXISTS ${prefix}/lib/libdusk.so.${soversion} OR EXISTS ${prefix}/lib/libdusk.a
     OR EXISTS ${prefix}/bin)
    message(FATAL_ERROR "the shared build installed something else than libdusk.so.${soversion}")
  endif()
  execute_process(COMMAND readelf -d ${prefix}/lib/libdusk.so OUTPUT_VARIABLE dynamic)
  if(NOT dynamic MATCHES "SONAME\\)[^\n]*\\[libdusk\\.so\\.${soversion}\\]")
    message(FATAL_ERROR "libdusk.so has no SONAME libdusk.so.${soversion}:\n${dynamic}")
  endif()
  check_headers(${prefix})
  check_consumer(${prefix} shared)
  execute_process(COMMAND readelf -d ${WORK_DIR}/consumer_pc-shared OUTPUT_VARIABLE needed)
  if(NOT needed MATCHES "NEEDED\\)[^\n]*\\[libdusk\\.so\\.${soversion}\\]")
    message(FATAL_ERROR "the consumer does not load libdusk.so.${soversion}:\n${needed}")
  endif()
endif()
