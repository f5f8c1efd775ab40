# Build helpers shared by every area and test folder.

# The areas of src/, bottom to top (README.md, "Layout"): each is one library
# (static, or shared with ZIRKO_SHARED_AREAS) that links only the lower areas
# it names.
set(ZIRKO_AREAS
  core
  log network shared
  account
  audio ffmpeg camera hotkeys automated_tests notifications tasks tracker settings
  screensnap/drawing_tools screensnap shorturl tickets update xmpp
  teamroom/history teamroom
  app)

# zirko_area(<name> [DEPENDS <area>...] [QT <module>...] [LIBS ...]): one
# library made of every source, header, form and resource file of the
# calling folder. DEPENDS names the lower areas it uses, QT the Qt modules
# (Core always), LIBS other libraries; all are linked PUBLIC, so whoever links
# an area gets what it stands on, and nothing above it.
#
# Headers are included as "<area>/<file>.h". Each area has an include root of
# its own in the build tree, areas/<target>/, holding one link named after the
# area to its folder; only that root is put on the path, for the area and for
# whoever links it, and src/ itself is on nobody's. An include from a lower
# area into a higher one therefore fails to compile.
function(zirko_area name)
  cmake_parse_arguments(A "" "" "DEPENDS;QT;LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c
    ${CMAKE_CURRENT_SOURCE_DIR}/*.h ${CMAKE_CURRENT_SOURCE_DIR}/*.ui
    ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  zirko_area_target(target ${name})
  if(ZIRKO_SHARED_AREAS)
    add_library(${target} SHARED ${sources})
    # An area must not lean on a symbol of an area above it.
    target_link_options(${target} PRIVATE -Wl,--no-undefined)
  else()
    add_library(${target} STATIC ${sources})
  endif()
  # Linked into the application's module as well as into the tests.
  set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON)

  zirko_area_root(root ${name})
  get_filename_component(parent ${root}/${name} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${root}/${name} SYMBOLIC)
  target_include_directories(${target} PUBLIC ${root})

  set(links Qt5::Core)
  foreach(module IN LISTS A_QT)
    list(APPEND links Qt5::${module})
  endforeach()
  foreach(area IN LISTS A_DEPENDS)
    zirko_area_target(lower ${area})
    list(APPEND links ${lower})
    set_property(GLOBAL APPEND PROPERTY ZIRKO_AREA_DEPENDS "${name}:${area}")
  endforeach()
  target_link_libraries(${target} PUBLIC ${links} Threads::Threads ${CMAKE_DL_LIBS} ${A_LIBS})
endfunction()

# zirko_area_target(<var> <area>): the library of an area ("teamroom/history"
# is zirko_teamroom_history).
function(zirko_area_target var area)
  string(REPLACE "/" "_" target "zirko_${area}")
  set(${var} ${target} PARENT_SCOPE)
endfunction()

# zirko_area_root(<var> <area>): the area's include root in the build tree.
function(zirko_area_root var area)
  zirko_area_target(target ${area})
  set(${var} ${CMAKE_BINARY_DIR}/areas/${target} PARENT_SCOPE)
endfunction()

# After every area: each DEPENDS names an area of the build, and one listed
# below the area in ZIRKO_AREAS. zirko_all is the whole program (app reaches
# every area) with the embedded resources, for the module, benchmarks, fuzz
# targets and the tests' helpers; zirko_embedded is the resources alone.
function(zirko_finish_areas)
  get_property(pairs GLOBAL PROPERTY ZIRKO_AREA_DEPENDS)
  foreach(pair IN LISTS pairs)
    string(REPLACE ":" ";" pair "${pair}")
    list(GET pair 0 upper)
    list(GET pair 1 lower)
    zirko_area_target(target ${lower})
    list(FIND ZIRKO_AREAS ${upper} upper_index)
    list(FIND ZIRKO_AREAS ${lower} lower_index)
    if(NOT TARGET ${target} OR lower_index GREATER_EQUAL upper_index)
      message(FATAL_ERROR "Area ${upper} depends on ${lower}, which is no area below it")
    endif()
  endforeach()

  add_library(zirko_embedded INTERFACE)
  target_sources(zirko_embedded INTERFACE $<TARGET_OBJECTS:zirko_resources>)
  add_library(zirko_all INTERFACE)
  target_link_libraries(zirko_all INTERFACE zirko_app zirko_embedded)
endfunction()

# zirko_test(<name> SOURCES ... [LIBS ...] [WRAP ...] [LABELS ...] [TIMEOUT s]):
# a QtTest executable run by zirko_run_test (its own HOME, config folder and
# resolver), linked with the embedded resources and LIBS (the areas it
# tests, zirko_testsupport). WRAP names a launcher (for example the D-Bus
# session wrapper). It finds its folders at run time (tests/common/testpaths.h):
# no path of the checkout or the build tree is compiled into it.
function(zirko_test name)
  cmake_parse_arguments(T "" "TIMEOUT" "SOURCES;LIBS;WRAP;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES} ${CMAKE_SOURCE_DIR}/tests/common/withoutopengl.cpp)
  target_link_libraries(${name} PRIVATE zirko_embedded zirko_testpaths Qt5::Test ${T_LIBS})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR})
  add_dependencies(${name} testresolver)
  zirko_run_test(${name} ${T_WRAP} $<TARGET_FILE:${name}>)
  if(T_TIMEOUT)
    set_tests_properties(${name} PROPERTIES TIMEOUT ${T_TIMEOUT})
  endif()
  if(T_LABELS)
    set_tests_properties(${name} PROPERTIES LABELS "${T_LABELS}")
  endif()
endfunction()

# zirko_run_test(<name> <command>...): the test <name> runs the command (a
# test program of the build, with launchers before it) through
# tests/support/run-test.sh: in a sandbox of its own, with the tests' own
# resolver preloaded, within 300 s. Other variables join its ENVIRONMENT
# with set_property(... APPEND ...), which keeps the resolver's.
function(zirko_run_test name)
  add_test(NAME ${name} COMMAND ${CMAKE_SOURCE_DIR}/tests/support/run-test.sh ${ARGN})
  set_tests_properties(${name} PROPERTIES TIMEOUT 300
    ENVIRONMENT "ZIRKO_TEST_RESOLVER=$<TARGET_FILE:testresolver>")
endfunction()

# zirko_auto_tests(<area> ...): every tst_<x>.cpp of the calling folder
# becomes the test tst_<area>_<x>, linked with the area of that name (when
# there is one) and what follows as for zirko_test.
function(zirko_auto_tests area)
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tst_*.cpp)
  string(REPLACE "/" "_" prefix "${area}")
  zirko_area_target(tested ${area})
  if(NOT TARGET ${tested})
    set(tested)
  endif()
  foreach(src IN LISTS tests)
    get_filename_component(base ${src} NAME_WE)
    string(REGEX REPLACE "^tst_" "" base ${base})
    zirko_test(tst_${prefix}_${base} SOURCES ${src} ${ARGN})
    target_link_libraries(tst_${prefix}_${base} PRIVATE ${tested})
  endforeach()
endfunction()
