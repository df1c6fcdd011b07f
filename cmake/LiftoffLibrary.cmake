# One static library per folder of src/.
#
#   liftoff_library(<name> <folder> [LINKS <library>...] [PRIVATE_LINKS <library>...])
#
# makes the library `liftoff_<name>` from src/<folder>/*.cpp. Its headers are seen as "<folder>/X.h" through
# an include root of its own in the build folder (a link to the one folder), so a source file sees the
# headers of its own folder and of the libraries it LINKS, and nothing else: an include across a layer the
# library does not link is a build error. Third-party libraries go under PRIVATE_LINKS, so they never reach
# the libraries above.

# The sanitizers the libraries are built with (LIFTOFF_SANITIZE, or -fsanitize= in CMAKE_CXX_FLAGS).
set(LIFTOFF_SANITIZER_LINK_OPTIONS)
if(LIFTOFF_SANITIZE)
  list(APPEND LIFTOFF_SANITIZER_LINK_OPTIONS -fsanitize=address,undefined)
endif()
string(REGEX MATCHALL "-fsanitize=[^ ]+" flag_sanitizers "${CMAKE_CXX_FLAGS}")
list(APPEND LIFTOFF_SANITIZER_LINK_OPTIONS ${flag_sanitizers})

function(liftoff_library name folder)
  cmake_parse_arguments(arg "" "" "LINKS;PRIVATE_LINKS" ${ARGN})
  set(target liftoff_${name})
  file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${folder}/*.cpp)
  file(GLOB headers CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${folder}/*.h)
  add_library(${target} STATIC ${sources} ${headers})
  add_library(Liftoff::${name} ALIAS ${target})
  set_target_properties(${target} PROPERTIES EXPORT_NAME ${name})

  set(root ${PROJECT_BINARY_DIR}/include/${name})
  get_filename_component(parent ${root}/${folder} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${folder} ${root}/${folder} SYMBOLIC)
  target_include_directories(${target} PUBLIC $<BUILD_INTERFACE:${root}> $<INSTALL_INTERFACE:include>)

  set(roots ${root})
  foreach(dep IN LISTS arg_LINKS)
    get_property(dep_roots GLOBAL PROPERTY LIFTOFF_ROOTS_${dep})
    list(APPEND roots ${dep_roots})
  endforeach()
  list(REMOVE_DUPLICATES roots)
  set_property(GLOBAL PROPERTY LIFTOFF_ROOTS_${target} ${roots})

  target_link_libraries(${target} PUBLIC ${arg_LINKS} PRIVATE ${arg_PRIVATE_LINKS})
  # A library built with a sanitizer needs its run-time library wherever it is linked: a program that
  # links the installed copy gets the option with it.
  foreach(option IN LISTS LIFTOFF_SANITIZER_LINK_OPTIONS)
    target_link_options(${target} INTERFACE $<INSTALL_INTERFACE:${option}>)
  endforeach()
  install(TARGETS ${target} EXPORT LiftoffTargets ARCHIVE DESTINATION lib)
  install(FILES ${headers} DESTINATION include/${folder})
  set_property(GLOBAL APPEND PROPERTY LIFTOFF_LIBRARIES ${target})
endfunction()

#   liftoff_export_game_libraries(<program>)
#
# links into <program> the whole of every library the downloaded game logic calls (the utilities, UI text
# and widgets, engine helpers, the debugger and the host layer) and exports all their symbols, so game logic
# resolves whatever public function it uses against the program, whether or not the program calls it.
function(liftoff_export_game_libraries target)
  get_property(libraries GLOBAL PROPERTY LIFTOFF_GAME_LIBRARIES)
  target_link_libraries(${target} PRIVATE ${libraries})
  list(TRANSFORM libraries REPLACE "(.+)" "$<TARGET_FILE:\\1>" OUTPUT_VARIABLE archives)
  target_link_options(${target} PRIVATE -Wl,--whole-archive ${archives} -Wl,--no-whole-archive)
  set_target_properties(${target} PROPERTIES ENABLE_EXPORTS ON)
endfunction()
