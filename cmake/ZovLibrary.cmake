# One static library per folder of src/, layered in this order: a library may link only
# libraries of folders listed before its own. A link against a later folder is refused
# at configure time, so a layering mistake never reaches the compiler.
set(ZOV_LAYERS platform protocol comm driver model shell panels editors groupops reports bench app)

# zov_check_layers(<folder> <dependency folders>...)
function(zov_check_layers name)
  list(FIND ZOV_LAYERS ${name} self)
  if(self EQUAL -1)
    message(FATAL_ERROR "zov_${name}: '${name}' is not a folder of the layout")
  endif()
  foreach(dep IN LISTS ARGN)
    list(FIND ZOV_LAYERS ${dep} other)
    if(other EQUAL -1)
      message(FATAL_ERROR "zov_${name}: '${dep}' is not a folder of the layout")
    endif()
    if(other GREATER_EQUAL self)
      message(FATAL_ERROR "zov_${name} may not link zov_${dep}: ${dep}/ is not listed before ${name}/")
    endif()
  endforeach()
endfunction()

# zov_library(<folder> [DEPENDS <folders>...] [LIBS <other libraries>...] [MAIN <file>])
# Builds zov_<folder> from the sources of the current folder and its sub-folders; an empty folder gets a
# placeholder. MAIN names the folder's source of main(): the program compiles it, the library does not,
# so that the tests linking the library bring their own main().
function(zov_library name)
  cmake_parse_arguments(ARG "" "MAIN" "DEPENDS;LIBS" ${ARGN})
  zov_check_layers(${name} ${ARG_DEPENDS})
  # A folder's sub-folders (src/bench/calibration/) belong to the folder's library.
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  if(ARG_MAIN)
    list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_MAIN})
  endif()
  if(NOT sources)
    set(placeholder ${CMAKE_CURRENT_BINARY_DIR}/zov_${name}_placeholder.cpp)
    file(WRITE ${placeholder} "// zov_${name} has no sources yet.\nnamespace { [[maybe_unused]] int zov_${name}_placeholder; }\n")
    set(sources ${placeholder})
  endif()
  add_library(zov_${name} STATIC ${sources})
  target_compile_options(zov_${name} PRIVATE ${ZOV_FUZZ_INSTRUMENTATION})
  target_include_directories(zov_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  foreach(dep IN LISTS ARG_DEPENDS)
    target_link_libraries(zov_${name} PUBLIC zov_${dep})
  endforeach()
  if(ARG_LIBS)
    target_link_libraries(zov_${name} PUBLIC ${ARG_LIBS})
  endif()
endfunction()
