# Include paths that are the architecture. fenmoor_include_root(target scope path...) gives
# `target` an include root that holds only the named folders or files of src/, as links in the
# build folder: "screen/video.hpp" resolves for a target that may see the screen, and an include
# from a folder the target may not see fails to compile. A file may be named alone
# ("platform/emulated_pc.hpp"), so that a folder's files can be seen without its subfolders.

# Empties `folder` of the links an earlier configuration made, never touching what they point to.
function(fenmoor_remove_links folder)
  file(GLOB entries LIST_DIRECTORIES true ${folder}/*)
  foreach(entry IN LISTS entries)
    if(IS_SYMLINK ${entry})
      file(REMOVE ${entry})
    elseif(IS_DIRECTORY ${entry})
      fenmoor_remove_links(${entry})
      file(REMOVE_RECURSE ${entry})  # by now an empty folder of our own
    endif()
  endforeach()
endfunction()

function(fenmoor_include_root target scope)
  set(root ${CMAKE_BINARY_DIR}/include_roots/${target})
  file(MAKE_DIRECTORY ${root})
  fenmoor_remove_links(${root})
  foreach(path IN LISTS ARGN)
    if(NOT EXISTS ${PROJECT_SOURCE_DIR}/src/${path})
      message(FATAL_ERROR "fenmoor_include_root(${target}): src/${path} does not exist")
    endif()
    get_filename_component(parent ${root}/${path} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${path} ${root}/${path} SYMBOLIC)
  endforeach()
  target_include_directories(${target} ${scope} ${root})
endfunction()
