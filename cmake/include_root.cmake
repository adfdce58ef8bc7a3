# Include paths that are the architecture. fenmoor_include_root(target scope folder...) gives
# `target` an include root that holds only the named folders of src/, as links in the build
# folder: "screen/video.hpp" resolves for a target that may see the screen, and an include from
# a folder the target may not see fails to compile.
function(fenmoor_include_root target scope)
  set(root ${CMAKE_BINARY_DIR}/include_roots/${target})
  file(MAKE_DIRECTORY ${root})
  file(GLOB old_links LIST_DIRECTORIES true ${root}/*)
  if(old_links)
    file(REMOVE ${old_links})  # removes the links, never what they point to
  endif()
  foreach(folder IN LISTS ARGN)
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${folder} ${root}/${folder} SYMBOLIC)
  endforeach()
  target_include_directories(${target} ${scope} ${root})
endfunction()
