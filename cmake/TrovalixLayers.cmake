# trovalix_library(NAME FOLDER [LINKS lib...] [QT component...] [SOURCES file...] [EXCLUDE name...])
#
# A static library of the sources directly in src/FOLDER (not its sub-folders),
# linking the Trovalix libraries named after LINKS and the Qt components named
# after QT. The libraries it links must be declared before it, so the folders
# can form no circle. Every build checks that its sources include headers only
# from FOLDER and from the folders of the libraries it links, directly or
# through them: an include that runs upward stops the build.
function(trovalix_library name folder)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "LINKS;QT;SOURCES;EXCLUDE")
  set(dir ${PROJECT_SOURCE_DIR}/src/${folder})
  file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h ${dir}/*.qrc)
  set(checked ${sources})
  foreach(excluded ${arg_EXCLUDE})
    list(REMOVE_ITEM sources ${dir}/${excluded})
  endforeach()

  add_library(${name} STATIC ${sources} ${arg_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  set(allowed ${folder})
  foreach(lib ${arg_LINKS})
    get_property(below GLOBAL PROPERTY TROVALIX_FOLDERS_${lib})
    if(NOT below)
      message(FATAL_ERROR "${name} links ${lib}, which is not declared before it")
    endif()
    list(APPEND allowed ${below})
  endforeach()
  list(REMOVE_DUPLICATES allowed)
  set_property(GLOBAL PROPERTY TROVALIX_FOLDERS_${name} ${allowed})
  target_link_libraries(${name} PUBLIC ${arg_LINKS})
  foreach(component ${arg_QT})
    target_link_libraries(${name} PUBLIC Qt6::${component})
  endforeach()

  string(REPLACE ";" "," allowed_text "${allowed}")
  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/layers/${name}.checked)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DFOLDER=${folder} -DSOURCE_DIR=${PROJECT_SOURCE_DIR}/src
            -DALLOWED=${allowed_text} -DSTAMP=${stamp} -P ${PROJECT_SOURCE_DIR}/cmake/CheckLayers.cmake
    DEPENDS ${checked} ${PROJECT_SOURCE_DIR}/cmake/CheckLayers.cmake
    COMMENT "Checking the includes of src/${folder}"
    VERBATIM)
  add_custom_target(${name}_layers DEPENDS ${stamp})
  add_dependencies(${name} ${name}_layers)
endfunction()
