# The plug-in kind of the decoder, and the plug-ins its tests install.
target_sources(dusk PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/plugin_blocks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/plugin_kind.cpp)

dusk_add_test(plugin_blocks_test ${CMAKE_CURRENT_LIST_DIR}/plugin_blocks_test.cpp)

if(DUSK_BUILD_TESTS)
  # Plug-ins include only the interface header and export only its three functions.
  function(dusk_test_plugin name source)
    add_library(${name} MODULE ${source})
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
    set_target_properties(${name} PROPERTIES C_VISIBILITY_PRESET hidden)
    target_compile_definitions(${name} PRIVATE ${ARGN})
    # Windows plug-ins export their stdcall functions by their plain names.
    if(WIN32)
      target_link_options(${name} PRIVATE -Wl,--kill-at)
    endif()
  endfunction()
  dusk_test_plugin(ppm_plugin ${CMAKE_CURRENT_LIST_DIR}/test_plugins/ppm_plugin.c)
  dusk_test_plugin(ppm_plugin_without_get_picture ${CMAKE_CURRENT_LIST_DIR}/test_plugins/ppm_plugin.c
    PPM_PLUGIN_WITHOUT_GET_PICTURE)
  dusk_test_plugin(liar_plugin ${CMAKE_CURRENT_LIST_DIR}/test_plugins/liar_plugin.c)
endif()

# The tests that install the plug-ins; the batch test runs the whole tool.
dusk_add_test(plugin_kind_test ${CMAKE_CURRENT_LIST_DIR}/plugin_kind_test.cpp)
dusk_add_test(plugin_batch_test ${CMAKE_CURRENT_LIST_DIR}/plugin_batch_test.cpp)
if(DUSK_BUILD_TESTS)
  foreach(test plugin_kind_test plugin_batch_test)
    target_compile_definitions(${test} PRIVATE
      DUSK_PPM_PLUGIN="$<TARGET_FILE:ppm_plugin>"
      DUSK_PPM_PLUGIN_WITHOUT_GET_PICTURE="$<TARGET_FILE:ppm_plugin_without_get_picture>"
      DUSK_LIAR_PLUGIN="$<TARGET_FILE:liar_plugin>")
    add_dependencies(${test} ppm_plugin ppm_plugin_without_get_picture liar_plugin)
  endforeach()
endif()
