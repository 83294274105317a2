# The API reference: `cmake --build BUILD --target docs` writes BUILD/docs/html
# from the public headers' comments and fails on any documentation warning.
find_package(Doxygen QUIET)
if(NOT DOXYGEN_FOUND)
  message(STATUS "doxygen not found: no docs target (install doxygen for the API reference)")
  return()
endif()

include(DuskPublicHeaders)
set(DUSK_DOCS_MAINPAGE ${PROJECT_SOURCE_DIR}/docs/mainpage.md)
set(DUSK_DOCS_OUTPUT ${PROJECT_BINARY_DIR}/docs)
set(_dusk_docs_files ${DUSK_DOCS_MAINPAGE} ${PROJECT_BINARY_DIR}/generated/dusk/version.h)
foreach(header IN LISTS DUSK_PUBLIC_HEADERS)
  list(APPEND _dusk_docs_files ${PROJECT_SOURCE_DIR}/${header})
endforeach()
list(TRANSFORM _dusk_docs_files PREPEND "\"" OUTPUT_VARIABLE _dusk_docs_quoted)
list(TRANSFORM _dusk_docs_quoted APPEND "\"")
list(JOIN _dusk_docs_quoted " " DUSK_DOCS_INPUT)

configure_file(${PROJECT_SOURCE_DIR}/docs/Doxyfile.in ${DUSK_DOCS_OUTPUT}/Doxyfile @ONLY)
add_custom_target(docs
  COMMAND Doxygen::doxygen ${DUSK_DOCS_OUTPUT}/Doxyfile
  WORKING_DIRECTORY ${DUSK_DOCS_OUTPUT}
  DEPENDS ${_dusk_docs_files} ${PROJECT_SOURCE_DIR}/docs/Doxyfile.in
          ${PROJECT_SOURCE_DIR}/docs/doxygen-extra.css
  COMMENT "API reference into ${DUSK_DOCS_OUTPUT}/html"
  VERBATIM)

# Installed beside the headers when it was built (the docs target is not part
# of the default build): PREFIX/share/doc/dusk/html.
install(DIRECTORY ${DUSK_DOCS_OUTPUT}/html DESTINATION ${CMAKE_INSTALL_DOCDIR}
  COMPONENT Development OPTIONAL)
