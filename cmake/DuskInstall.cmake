include(CMakePackageConfigHelpers)

install(TARGETS dusk EXPORT duskTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} NAMELINK_COMPONENT Development
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})

# The public headers, named one by one (the API reference is made from the
# same list): what dusk/dusk.h includes, and the plug-in interface. Every
# other header of the source tree is the library's own.
include(DuskPublicHeaders)
foreach(header IN LISTS DUSK_PUBLIC_HEADERS)
  get_filename_component(folder ${header} DIRECTORY)
  install(FILES ${PROJECT_SOURCE_DIR}/${header}
    DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/${folder} COMPONENT Development)
endforeach()
install(FILES ${PROJECT_BINARY_DIR}/generated/dusk/version.h
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/dusk COMPONENT Development)

install(EXPORT duskTargets NAMESPACE dusk::
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/dusk)
# The system libraries (the decoders', libdeflate), found as the build found them
# (dusk_system_library in cmake/DuskHelpers.cmake).
get_target_property(DUSK_CONFIG_DEPENDENCIES dusk DUSK_CONFIG_DEPENDENCIES)
if(NOT DUSK_CONFIG_DEPENDENCIES)
  set(DUSK_CONFIG_DEPENDENCIES "")
endif()
list(JOIN DUSK_CONFIG_DEPENDENCIES "\n  " DUSK_CONFIG_DEPENDENCIES)
configure_package_config_file(cmake/duskConfig.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/duskConfig.cmake
  INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/dusk)
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/duskConfigVersion.cmake
  COMPATIBILITY SameMinorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/duskConfig.cmake
              ${CMAKE_CURRENT_BINARY_DIR}/duskConfigVersion.cmake
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/dusk)

# pkg-config: the private libraries are the ones the image decoders link.
get_target_property(DUSK_PC_REQUIRES dusk DUSK_PC_REQUIRES)
if(NOT DUSK_PC_REQUIRES)
  set(DUSK_PC_REQUIRES "")
endif()
get_target_property(DUSK_PC_LIBS_PRIVATE dusk DUSK_PC_LIBS_PRIVATE)
if(NOT DUSK_PC_LIBS_PRIVATE)
  set(DUSK_PC_LIBS_PRIVATE "")
endif()
# The system libraries of the target: the DLLs the platform layer calls on
# Windows, with a static runtime as this build links its own programs. A
# shared library brings its own; a static one needs them on the link line
# (pkg-config --static).
if(WIN32)
  set(DUSK_PC_LIBS_PRIVATE "${DUSK_PC_LIBS_PRIVATE} -lgdi32 -lole32 -loleaut32 -luuid -lpthread -static")
else()
  set(DUSK_PC_LIBS_PRIVATE "${DUSK_PC_LIBS_PRIVATE} -lpthread -ldl")
endif()
# The prefix is found relative to the .pc file, so the package can be moved.
file(RELATIVE_PATH DUSK_PC_TO_PREFIX /${CMAKE_INSTALL_LIBDIR}/pkgconfig /)
configure_file(cmake/dusk.pc.in ${CMAKE_CURRENT_BINARY_DIR}/dusk.pc @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/dusk.pc
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

# The example programs, for a user who has the installed library only.
install(FILES examples/stretched_sprite.cpp examples/alpha_sprite.cpp examples/effects.cpp
              examples/archive_read.cpp
  DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples COMPONENT Development)
