# The instruction sets the library's wide forms are built for.
#
# The AVX2 forms of blit/, effects/ and surface/, each in files of their own
# built with -mavx2 and chosen at run time (HasAvx2). x86-64 only: the 32-bit
# target keeps its MMX forms, and the Windows compilers do not align the
# stack for 256-bit registers they spill.
include(CheckCXXCompilerFlag)
check_cxx_compiler_flag(-mavx2 DUSK_CXX_HAS_MAVX2)
set(DUSK_AVX2_FORMS OFF)
if(CMAKE_SYSTEM_PROCESSOR MATCHES "x86_64|AMD64" AND NOT WIN32 AND DUSK_CXX_HAS_MAVX2)
  set(DUSK_AVX2_FORMS ON)
endif()

# dusk_avx2_sources(TARGET FILES...)
# Adds the files to TARGET built with -mavx2, when the build has the AVX2
# forms; every source of TARGET is told whether it has them.
function(dusk_avx2_sources target)
  if(DUSK_AVX2_FORMS)
    target_sources(${target} PRIVATE ${ARGN})
    set_source_files_properties(${ARGN} PROPERTIES COMPILE_OPTIONS -mavx2)
    target_compile_definitions(${target} PRIVATE DUSK_AVX2_FORMS=1)
  endif()
endfunction()
