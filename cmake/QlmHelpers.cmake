# Tests build with the application's strictness: an ignored result (a dropped task, a qWaitFor
# whose time-out nobody looks at) is an error, so a wait that times out cannot pass unnoticed.
function(_qlm_test_options target)
  target_compile_options(${target} PRIVATE -Werror=unused-result)
endfunction()

# qlm_add_test_folder(DIR): every DIR/*_test.cpp becomes one test binary, linked with the other .cpp
# files of DIR (the folder's fixtures, built once per folder as a static library), the fixtures of
# the folders above it (a rig of features/backup serves the tests of features/backup/restore), the
# application library and tests/support, and registered with CTest as "<folder>/<name>"
# (tests/core/db/track_repository_test.cpp -> core/db/track_repository). Folders are added parents
# first.
function(qlm_add_test_folder dir)
  file(GLOB tests CONFIGURE_DEPENDS ${dir}/*_test.cpp)
  file(GLOB all_sources CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h)
  set(fixtures ${all_sources})
  if(tests)
    list(REMOVE_ITEM fixtures ${tests})
  endif()
  file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR}/tests ${dir})
  set(parent_fixture_libs "")
  get_filename_component(parent ${rel} DIRECTORY)
  while(parent)
    string(REPLACE "/" "_" parent_lib "fixtures_${parent}")
    if(TARGET ${parent_lib})
      list(APPEND parent_fixture_libs ${parent_lib})
    endif()
    get_filename_component(parent ${parent} DIRECTORY)
  endwhile()
  set(fixture_lib "")
  if(fixtures MATCHES "\\.cpp")
    string(REPLACE "/" "_" fixture_lib "fixtures_${rel}")
    add_library(${fixture_lib} STATIC ${fixtures})
    target_include_directories(${fixture_lib} PUBLIC ${CMAKE_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR}/app ${dir})
    target_compile_definitions(${fixture_lib} PUBLIC QLM_TEST_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
    target_link_libraries(${fixture_lib} PUBLIC app qlm_test_support Qt6::Test Qt6::QuickTest ${parent_fixture_libs})
    _qlm_test_options(${fixture_lib})
    if(rel MATCHES "^host(/|$)")
      target_link_libraries(${fixture_lib} PUBLIC qlm_host)
    endif()
    set(fixtures "")
  endif()
  foreach(test_src IN LISTS tests)
    get_filename_component(stem ${test_src} NAME_WE)
    string(REGEX REPLACE "_test$" "" short ${stem})
    string(REPLACE "/" "_" target "test_${rel}_${short}")
    add_executable(${target} ${test_src} ${fixtures})
    target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR}/app ${dir})
    target_compile_definitions(${target} PRIVATE QLM_TEST_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
    target_link_libraries(${target} PRIVATE app qlm_test_support Qt6::Test Qt6::QuickTest ${fixture_lib}
                          ${parent_fixture_libs})
    _qlm_test_options(${target})
    # The host's code is not in libapp: its tests link the host's library.
    if(rel MATCHES "^host(/|$)")
      target_link_libraries(${target} PRIVATE qlm_host)
    endif()
    # Each test gets a temporary folder of its own, removed when it ends, also when it fails.
    add_test(NAME ${rel}/${short} COMMAND ${CMAKE_SOURCE_DIR}/tests/support/run_in_temp_folder.sh $<TARGET_FILE:${target}>)
    set_tests_properties(${rel}/${short} PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_QUICK_BACKEND=software;QLM_AUDIO_OUTPUT=null"
      TIMEOUT 600)
  endforeach()
endfunction()
