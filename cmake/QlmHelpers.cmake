# qlm_add_test_folder(DIR): one test binary per folder of tests/, built from every .cpp in it,
# linked against the application library and registered with CTest under the folder's path.
function(qlm_add_test_folder dir)
  file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(NOT sources)
    return()
  endif()
  file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR}/tests ${dir})
  string(REPLACE "/" "_" name "test_${rel}")
  add_executable(${name} ${sources})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR}/app)
  target_link_libraries(${name} PRIVATE app qlm_test_support Qt6::Test)
  add_test(NAME ${rel} COMMAND ${name})
  set_tests_properties(${rel} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_QUICK_BACKEND=software;QLM_AUDIO_OUTPUT=null;QLM_SOURCE_DIR=${CMAKE_SOURCE_DIR}"
    TIMEOUT 600)
endfunction()
