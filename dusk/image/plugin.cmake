# The plug-in kind of the decoder, and its tests.
target_sources(dusk_image PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/plugin_blocks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/plugin_folders.cpp
  ${CMAKE_CURRENT_LIST_DIR}/plugin_kind.cpp)

dusk_add_test(plugin_blocks_test ${CMAKE_CURRENT_LIST_DIR}/plugin_blocks_test.cpp)

# The tests that install the test plug-ins (tests/support/plugins); the batch
# test runs the whole tool.
dusk_add_test(plugin_kind_test ${CMAKE_CURRENT_LIST_DIR}/plugin_kind_test.cpp)
dusk_add_test(plugin_batch_test ${CMAKE_CURRENT_LIST_DIR}/plugin_batch_test.cpp LABELS threads)
dusk_add_test(plugin_folders_test ${CMAKE_CURRENT_LIST_DIR}/plugin_folders_test.cpp LABELS threads)
if(DUSK_BUILD_TESTS)
  foreach(test plugin_kind_test plugin_batch_test plugin_folders_test)
    target_compile_definitions(${test} PRIVATE
      DUSK_PPM_PLUGIN="$<TARGET_FILE:ppm_plugin>"
      DUSK_PPM_PLUGIN_WITHOUT_GET_PICTURE="$<TARGET_FILE:ppm_plugin_without_get_picture>"
      DUSK_LIAR_PLUGIN="$<TARGET_FILE:liar_plugin>")
    add_dependencies(${test} ppm_plugin ppm_plugin_without_get_picture liar_plugin)
  endforeach()
endif()
