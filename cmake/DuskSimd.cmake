# The instruction sets the library's vector forms are built for, and the one
# place that gives a source file its instruction-set flags.
#
# DUSK_SIMD_TARGETS lists the targets this build compiles forms for (the
# names of SimdTarget in dusk/platform/cpu.h, upper case), and
# DUSK_SIMD_FLAGS_<TARGET> the flags their files get beyond the build's own:
# - x86-64: MMX and SSE2 are part of every x86-64 processor and need no
#   flags; AVX2 gets -mavx2 and is chosen at run time. The Windows compilers
#   do not align the stack for 256-bit registers they spill, so no AVX2 there.
# - 32-bit x86: MMX, chosen at run time on processors that have it.
include(CheckCXXCompilerFlag)
set(DUSK_SIMD_TARGETS "")
if(CMAKE_SYSTEM_PROCESSOR MATCHES "x86_64|AMD64")
  list(APPEND DUSK_SIMD_TARGETS MMX SSE2)
  check_cxx_compiler_flag(-mavx2 DUSK_CXX_HAS_MAVX2)
  if(NOT WIN32 AND DUSK_CXX_HAS_MAVX2)
    list(APPEND DUSK_SIMD_TARGETS AVX2)
    set(DUSK_SIMD_FLAGS_AVX2 -mavx2)
  endif()
elseif(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86|i.86)$")
  list(APPEND DUSK_SIMD_TARGETS MMX)
  set(DUSK_SIMD_FLAGS_MMX -mmmx)
endif()

# dusk_simd_sources(TARGET ISA FILES...)
# Adds FILES, the forms of one family of kernels for instruction set ISA (one
# of MMX, SSE2, AVX2), to TARGET built with that set's flags, when the build
# has forms for it; the sources of TARGET are then told so by the definition
# DUSK_SIMD_<ISA>. Their code must live in the namespace dusk::<isa>: with
# the tests, each file's object is checked for any externally visible
# symbol outside it (cmake/check_simd_symbols.sh), which another object
# could otherwise pick up and run on a processor without the instructions.
function(dusk_simd_sources target isa)
  if(NOT isa IN_LIST DUSK_SIMD_TARGETS)
    return()
  endif()
  target_sources(${target} PRIVATE ${ARGN})
  if(DUSK_SIMD_FLAGS_${isa})
    set_source_files_properties(${ARGN} PROPERTIES COMPILE_OPTIONS "${DUSK_SIMD_FLAGS_${isa}}")
  endif()
  target_compile_definitions(${target} PRIVATE DUSK_SIMD_${isa}=1)
  if(NOT DUSK_BUILD_TESTS)
    return()
  endif()
  string(TOLOWER ${isa} namespace)
  foreach(file IN LISTS ARGN)
    get_filename_component(name ${file} NAME)
    string(REPLACE "." "\\." pattern ${name})
    add_test(NAME SimdSymbols.${name}
      COMMAND sh ${PROJECT_SOURCE_DIR}/cmake/check_simd_symbols.sh ${CMAKE_NM} dusk::${namespace}
              "$<FILTER:$<TARGET_OBJECTS:${target}>,INCLUDE,/${pattern}\\.(o|obj)$>")
  endforeach()
endfunction()
