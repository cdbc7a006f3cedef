# Compile options shared by every target of the project.
add_library(project_options INTERFACE)
target_compile_options(project_options INTERFACE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor
                       -Wold-style-cast -Wcast-align -Woverloaded-virtual)
# -Wnull-dereference is left out: under the sanitizers' instrumentation GCC 12 reports it for moved-from
# smart pointers that cannot be null.
if(WARNINGS_AS_ERRORS)
  target_compile_options(project_options INTERFACE -Werror)
endif()
target_include_directories(project_options INTERFACE ${PROJECT_SOURCE_DIR})

if(SANITIZE)
  add_compile_options(-fsanitize=${SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=${SANITIZE})
endif()

# project_module(NAME DIR DEPS...) builds one engine/framework folder as a static library.
function(project_module name)
  cmake_parse_arguments(PM "" "" "DEPS;SYSTEM" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(sources)
    add_library(${name} STATIC ${sources})
    target_link_libraries(${name} PUBLIC project_options ${PM_DEPS} ${PM_SYSTEM})
  else()
    # A folder whose sources are still headers only.
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE project_options ${PM_DEPS} ${PM_SYSTEM})
  endif()
endfunction()
