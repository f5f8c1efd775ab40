# Build helpers shared by every area and test folder.

set(ZIRKO_AREAS
  core log automated_tests network shared account tracker xmpp teamroom teamroom/history
  screensnap screensnap/drawing_tools shorturl settings hotkeys notifications
  audio tasks tickets update ffmpeg camera app tools/ctextbrowser)

set(ZIRKO_QT_MODULES Core Gui Widgets Network Xml DBus X11Extras Qml Quick QuickWidgets Svg)
set(ZIRKO_QT_LIBS)
foreach(module IN LISTS ZIRKO_QT_MODULES)
  list(APPEND ZIRKO_QT_LIBS Qt5::${module})
endforeach()

# zirko_area(<name> [QT <module>...] [LIBS ...]): one static library made of
# every source, header, form and resource file of the calling folder. QT
# names the Qt modules the area itself uses (Core always): only those are
# linked, so the program loads no module that no area needs. The headers of
# every module stay visible, since an area may include another area's
# headers. An area that names none links them all.
function(zirko_area name)
  cmake_parse_arguments(A "" "" "QT;LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c
    ${CMAKE_CURRENT_SOURCE_DIR}/*.h ${CMAKE_CURRENT_SOURCE_DIR}/*.ui
    ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  string(REPLACE "/" "_" target "zirko_${name}")
  add_library(${target} STATIC ${sources})
  # Linked into the application's module as well as into the tests.
  set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON)
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR})
  if(A_QT)
    set(qt Qt5::Core)
    foreach(module IN LISTS A_QT)
      list(APPEND qt Qt5::${module})
    endforeach()
    foreach(lib IN LISTS ZIRKO_QT_LIBS)
      target_include_directories(${target} PRIVATE $<TARGET_PROPERTY:${lib},INTERFACE_INCLUDE_DIRECTORIES>)
    endforeach()
  else()
    set(qt ${ZIRKO_QT_LIBS} qt5keychain ${X11_LIBRARIES})
  endif()
  target_link_libraries(${target} PUBLIC ${qt} Threads::Threads ${CMAKE_DL_LIBS} ${A_LIBS})
  set_property(GLOBAL APPEND PROPERTY ZIRKO_AREA_TARGETS ${target})
endfunction()

# zirko_all: every area library, linked as one group so that areas may call
# each other in any direction.
function(zirko_finish_areas)
  get_property(targets GLOBAL PROPERTY ZIRKO_AREA_TARGETS)
  add_library(zirko_all INTERFACE)
  list(JOIN targets "," joined)
  if(targets)
    target_link_libraries(zirko_all INTERFACE "$<LINK_GROUP:RESCAN,${joined}>")
    foreach(t IN LISTS targets)
      target_link_libraries(zirko_all INTERFACE ${t})
    endforeach()
  endif()
  target_sources(zirko_all INTERFACE $<TARGET_OBJECTS:zirko_resources>)
  target_link_libraries(zirko_all INTERFACE Qt5::Core)
  target_include_directories(zirko_all INTERFACE ${CMAKE_SOURCE_DIR}/src)
endfunction()

# zirko_test(<name> SOURCES ... [LIBS ...] [WRAP ...] [LABELS ...] [TIMEOUT s]):
# a QtTest executable run by tests/support/run-test.sh with its own HOME and
# config folder. WRAP names a launcher (for example the D-Bus session wrapper).
function(zirko_test name)
  cmake_parse_arguments(T "" "TIMEOUT" "SOURCES;LIBS;WRAP;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE zirko_all Qt5::Test ${T_LIBS})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR})
  target_compile_definitions(${name} PRIVATE
    ZIRKO_SOURCE_DIR="${CMAKE_SOURCE_DIR}" ZIRKO_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}"
    ZIRKO_BINARY_DIR="${CMAKE_BINARY_DIR}")
  add_test(NAME ${name} COMMAND ${CMAKE_SOURCE_DIR}/tests/support/run-test.sh ${T_WRAP} $<TARGET_FILE:${name}>)
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  set_tests_properties(${name} PROPERTIES TIMEOUT ${T_TIMEOUT})
  if(T_LABELS)
    set_tests_properties(${name} PROPERTIES LABELS "${T_LABELS}")
  endif()
endfunction()

# zirko_auto_tests(<area>): every tst_<x>.cpp of the calling folder becomes
# the test tst_<area>_<x>.
function(zirko_auto_tests area)
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tst_*.cpp)
  string(REPLACE "/" "_" prefix "${area}")
  foreach(src IN LISTS tests)
    get_filename_component(base ${src} NAME_WE)
    string(REGEX REPLACE "^tst_" "" base ${base})
    zirko_test(tst_${prefix}_${base} SOURCES ${src} ${ARGN})
  endforeach()
endfunction()
