# The application's layers as libraries, so that the build enforces which layer may include which.
#
# Every layer is a static library over one folder of app/. Sources include headers from the source
# root ("core/db/track.h"), but no layer sees the source root itself: each library's include path
# is a folder of links in the build tree that holds only what it may see.
#   core      sees core/
#   kit       sees shared/ and core/
#   a feature sees its own folder, shared/, core/, and of each feature that it USES only the headers
#             that feature PUBLISHES.
# An include outside that fails to compile. A published header that includes a header of its own
# feature that is not published, or of a feature that its feature does not use, fails to
# configure, and so do features that use each other in a circle (qlm_check_feature_graph). A
# published header that includes another feature's header puts that feature's published headers on
# its consumers' include paths too, so every consumer must USE that feature as well, or configure
# fails naming the consumer, the header and the missing USES. The composition root (app.cpp,
# main.cpp) sees all.

set(QLM_LAYER_LINKS ${CMAKE_BINARY_DIR}/layers)

# Makes ${root}/${rel} a symbolic link to ${target}, creating the folders above it.
function(_qlm_link root rel target)
  get_filename_component(parent ${root}/${rel} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  if(NOT IS_SYMLINK ${root}/${rel})
    file(CREATE_LINK ${target} ${root}/${rel} SYMBOLIC)
  endif()
endfunction()

# Checks that the headers ${headers} of ${dir} (relative to app/) include, of their own feature,
# only headers that are published too, and of other features only those that ${uses} names; the
# features that they include in ${out_features}, and each such include in ${out_reaches} as
# "<published header>><included header>", both relative to app/.
function(_qlm_check_published dir headers uses out_features out_reaches)
  set(features "")
  set(reaches "")
  foreach(h IN LISTS headers)
    if(NOT EXISTS ${QLM_APP_DIR}/${dir}/${h})
      message(FATAL_ERROR "${dir} publishes ${h}, which does not exist")
    endif()
    file(STRINGS ${QLM_APP_DIR}/${dir}/${h} includes REGEX "^#include \"features/")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^#include \"(features/[a-z_]+)/(.*)\".*" "\\1;\\2" parts "${line}")
      list(GET parts 0 owner)
      list(GET parts 1 inner)
      string(REPLACE "features/" "" other ${owner})
      if(owner STREQUAL dir)
        if(NOT inner IN_LIST headers)
          message(FATAL_ERROR "${dir} publishes ${h}, which includes ${inner}: publish ${inner} too, "
                              "or include it only where it is needed, in a .cpp file")
        endif()
      elseif(NOT other IN_LIST uses)
        message(FATAL_ERROR "${dir} publishes ${h}, which includes ${owner}/${inner}, but ${dir} does not USE ${other}")
      else()
        list(APPEND features ${other})
        list(APPEND reaches "${dir}/${h}>${owner}/${inner}")
      endif()
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES features)
  set(${out_features} ${features} PARENT_SCOPE)
  set(${out_reaches} ${reaches} PARENT_SCOPE)
endfunction()

# Makes ${root}/${dir} hold links to exactly the headers ${headers} of app/${dir}: links that an
# earlier configuring made and that are no longer published go.
function(_qlm_link_headers root dir headers)
  file(GLOB_RECURSE linked LIST_DIRECTORIES false RELATIVE ${root}/${dir} ${root}/${dir}/*)
  foreach(h IN LISTS linked)
    if(NOT h IN_LIST headers)
      file(REMOVE ${root}/${dir}/${h})
    endif()
  endforeach()
  foreach(h IN LISTS headers)
    _qlm_link(${root} ${dir}/${h} ${QLM_APP_DIR}/${dir}/${h})
  endforeach()
endfunction()

# Linked into a shared library; a dropped task (core/utils/task.h) is an error.
function(_qlm_library_options target)
  set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON)
  target_compile_options(${target} PRIVATE -Werror=unused-result)
endfunction()

# qlm_layer(<target> <dir> [USES <layers>...]): a static library over app/<dir>, and <target>_use,
# what compiling against it takes (its include root, the layers it uses, its external libraries).
# Layers link one another only through the _use targets: the shared library takes every archive
# once, whole, so no archive is linked twice.
function(qlm_layer target dir)
  cmake_parse_arguments(arg "" "" "USES" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${QLM_APP_DIR}/${dir}/*.cpp ${QLM_APP_DIR}/${dir}/*.h)
  add_library(${target} STATIC ${sources})
  _qlm_library_options(${target})
  _qlm_link(${QLM_LAYER_LINKS}/${target} ${dir} ${QLM_APP_DIR}/${dir})
  add_library(${target}_use INTERFACE)
  target_include_directories(${target}_use INTERFACE ${QLM_LAYER_LINKS}/${target})
  foreach(used IN LISTS arg_USES)
    target_link_libraries(${target}_use INTERFACE ${used}_use)
  endforeach()
  target_link_libraries(${target} PUBLIC ${target}_use)
  qt6_extract_metatypes(${target} __QT_INTERNAL_NO_INSTALL)
  set_property(GLOBAL APPEND PROPERTY QLM_LAYERS ${target})
endfunction()

# qlm_feature(<name> [USES <features>...] [PUBLISHES <headers>...]): the library qlm_<name> over
# app/features/<name>, and qlm_<name>_api, the published headers that other features may include.
function(qlm_feature name)
  cmake_parse_arguments(arg "" "" "USES;PUBLISHES" ${ARGN})
  set(dir features/${name})
  set(target qlm_${name})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${QLM_APP_DIR}/${dir}/*.cpp ${QLM_APP_DIR}/${dir}/*.h)
  # A feature of screens only (QML, no C++) has no library; its USES still bind its QML files.
  if(sources)
    add_library(${target} STATIC ${sources})
    _qlm_library_options(${target})
    _qlm_link(${QLM_LAYER_LINKS}/${target} ${dir} ${QLM_APP_DIR}/${dir})
    target_include_directories(${target} PRIVATE ${QLM_LAYER_LINKS}/${target})
    target_link_libraries(${target} PUBLIC qlm_kit_use)
    foreach(used IN LISTS arg_USES)
      target_link_libraries(${target} PRIVATE qlm_${used}_api)
    endforeach()
    qt6_extract_metatypes(${target} __QT_INTERNAL_NO_INSTALL)
    set_property(GLOBAL APPEND PROPERTY QLM_LAYERS ${target})
  elseif(arg_PUBLISHES)
    message(FATAL_ERROR "${dir} publishes headers but has no C++ sources")
  endif()

  add_library(${target}_api INTERFACE)
  _qlm_check_published(${dir} "${arg_PUBLISHES}" "${arg_USES}" others reaches)
  _qlm_link_headers(${QLM_LAYER_LINKS}/${target}_api ${dir} "${arg_PUBLISHES}")
  target_include_directories(${target}_api INTERFACE ${QLM_LAYER_LINKS}/${target}_api)
  foreach(other IN LISTS others)
    target_link_libraries(${target}_api INTERFACE qlm_${other}_api)
  endforeach()
  set_property(GLOBAL APPEND PROPERTY QLM_FEATURES ${name})
  set_property(GLOBAL PROPERTY QLM_FEATURE_USES_${name} ${arg_USES})
  set_property(GLOBAL PROPERTY QLM_FEATURE_REACHES_${name} ${reaches})
endfunction()

# Stops configuring when a feature USES one that does not exist, when features use each other in
# a circle, naming its features (a circle makes them one library in all but name), or when a
# feature reaches headers of a feature that it does not USE (_qlm_check_reach). Runs after the last
# qlm_feature line.
function(qlm_check_feature_graph)
  get_property(features GLOBAL PROPERTY QLM_FEATURES)
  foreach(f IN LISTS features)
    get_property(uses GLOBAL PROPERTY QLM_FEATURE_USES_${f})
    foreach(used IN LISTS uses)
      if(NOT used IN_LIST features)
        message(FATAL_ERROR "Feature ${f} USES ${used}, which is not a feature")
      endif()
    endforeach()
  endforeach()
  foreach(f IN LISTS features)
    _qlm_visit_feature(${f} "")
  endforeach()
  set(failing "")
  foreach(f IN LISTS features)
    _qlm_check_reach(${f} failing)
  endforeach()
  if(failing)
    message(FATAL_ERROR "Features reach headers of features that they do not USE (see above)")
  endif()
endfunction()

# Reports (as an error that lets configuring go on to the next one) each published header of a
# feature that ${consumer} USES that includes a header of a third feature which ${consumer} does
# not USE: ${consumer} would reach that feature's published headers unannounced. One level is
# enough: the features so reached must be USEd, and their own published headers are then checked
# as USEd ones. Appends ${consumer} to ${out_failed} if anything was reported.
function(_qlm_check_reach consumer out_failed)
  get_property(uses GLOBAL PROPERTY QLM_FEATURE_USES_${consumer})
  set(failed FALSE)
  foreach(used IN LISTS uses)
    get_property(reaches GLOBAL PROPERTY QLM_FEATURE_REACHES_${used})
    foreach(reach IN LISTS reaches)
      string(REPLACE ">" ";" ends "${reach}")
      list(GET ends 0 published)
      list(GET ends 1 included)
      string(REGEX REPLACE "^features/([a-z_]+)/.*" "\\1" other "${included}")
      if(NOT other IN_LIST uses)
        message(SEND_ERROR "Feature ${consumer} USES ${used}, whose published ${published} includes "
                           "${included}: ${consumer} reaches the headers that ${other} publishes, "
                           "but does not USE ${other}. Add ${other} to the USES of ${consumer} in "
                           "app/CMakeLists.txt, or include ${included} in a .cpp file of ${used}")
        set(failed TRUE)
      endif()
    endforeach()
  endforeach()
  if(failed)
    set(${out_failed} ${${out_failed}} ${consumer} PARENT_SCOPE)
  endif()
endfunction()

# Depth-first walk over USES from ${name}; ${path} holds the features on the way to it.
function(_qlm_visit_feature name path)
  get_property(state GLOBAL PROPERTY QLM_FEATURE_VISIT_${name})
  if(state STREQUAL "done")
    return()
  endif()
  list(APPEND path ${name})
  if(state STREQUAL "open")
    list(FIND path ${name} start)
    list(SUBLIST path ${start} -1 circle)
    list(JOIN circle " USES " text)
    message(FATAL_ERROR "Features use each other in a circle: ${text}. Move what they share to core "
                        "or the kit, or let the composition root (app/*.cpp) connect them")
  endif()
  set_property(GLOBAL PROPERTY QLM_FEATURE_VISIT_${name} open)
  get_property(uses GLOBAL PROPERTY QLM_FEATURE_USES_${name})
  foreach(used IN LISTS uses)
    _qlm_visit_feature(${used} "${path}")
  endforeach()
  set_property(GLOBAL PROPERTY QLM_FEATURE_VISIT_${name} done)
endfunction()

# The QML type registration of every layer, compiled into ${module_target} (the QML module
# "Quilmera"). Qt's own registration would see only the module target's sources; this runs the
# registrar over the metatypes of every layer instead. The generated code includes each header that
# declares QML types by its bare name: a folder of one-line forwarding headers in the build tree
# answers those names, so no source folder has to be on an include path for it.
function(qlm_register_layer_qml_types module_target)
  get_property(layers GLOBAL PROPERTY QLM_LAYERS)
  set(forward_dir ${CMAKE_CURRENT_BINARY_DIR}/qml_type_headers)
  file(GLOB_RECURSE headers RELATIVE ${QLM_APP_DIR} CONFIGURE_DEPENDS ${QLM_APP_DIR}/*.h)
  set(names "")
  foreach(h IN LISTS headers)
    file(STRINGS ${QLM_APP_DIR}/${h} qml_lines REGEX "^[ \t]*QML_(ELEMENT|NAMED_ELEMENT|SINGLETON|ANONYMOUS|UNCREATABLE|FOREIGN|VALUE_TYPE|INTERFACE)")
    if(NOT qml_lines)
      continue()
    endif()
    get_filename_component(bare ${h} NAME)
    if(bare IN_LIST names)
      message(FATAL_ERROR "Two headers declare QML types under the name ${bare}; rename one (${h})")
    endif()
    list(APPEND names ${bare})
    file(CONFIGURE OUTPUT ${forward_dir}/${bare} CONTENT "#include \"${h}\"\n")
  endforeach()

  set(inputs "")
  foreach(layer IN LISTS layers)
    get_target_property(json ${layer} INTERFACE_QT_META_TYPES_BUILD_FILE)
    list(APPEND inputs ${json})
  endforeach()
  get_target_property(output_dir ${module_target} QT_QML_MODULE_OUTPUT_DIRECTORY)
  get_target_property(typeinfo ${module_target} QT_QML_MODULE_TYPEINFO)
  set(qmltypes ${output_dir}/${typeinfo})
  set(registration ${CMAKE_CURRENT_BINARY_DIR}/${module_target}_layer_qmltyperegistrations.cpp)
  set(foreign_list ${CMAKE_CURRENT_BINARY_DIR}/${module_target}_layer_foreign_types.txt)
  set_target_properties(${module_target} PROPERTIES QT_CONSUMES_METATYPES TRUE QT_QML_MODULE_PLUGIN_TYPES_FILE ${qmltypes})
  set(foreign "$<REMOVE_DUPLICATES:$<FILTER:$<TARGET_PROPERTY:${module_target},SOURCES>,INCLUDE,metatypes.json$>>")
  file(GENERATE OUTPUT ${foreign_list} CONTENT "$<IF:$<BOOL:${foreign}>,--foreign-types=$<JOIN:${foreign},$<COMMA>>,\n>")
  add_custom_command(
    OUTPUT ${registration} ${qmltypes}
    COMMAND Qt6::qmltyperegistrar --generate-qmltypes=${qmltypes} --import-name=Quilmera
            --major-version=1 --minor-version=0 @${foreign_list} -o ${registration} ${inputs}
    DEPENDS Qt6::qmltyperegistrar ${inputs} ${foreign_list} ${foreign}
    COMMENT "QML type registration of the application's layers"
    VERBATIM)
  target_sources(${module_target} PRIVATE ${registration})
  # As Qt's own registration does: the private headers' folders, listed as the target's own, so
  # that their absence on a machine without Qt's private headers is not an error.
  target_include_directories(${module_target} PRIVATE ${forward_dir}
                             $<TARGET_PROPERTY:Qt6::QmlPrivate,INTERFACE_INCLUDE_DIRECTORIES>)
endfunction()
