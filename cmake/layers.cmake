# The layers, as the build enforces them: each library of src sees only its
# own headers and those of the libraries below it.
#
# Each library compiles from an include root of its own in the build tree,
# kez_include/<library>/: a link to every file of its own folder, and a link
# to every header of each folder below it (the libraries it links, directly
# or through another); nothing else. The root is the library's include path,
# and its sources are compiled through their links there, so an include
# names a file only when that file lies in the library's folder or below it,
# in whatever spelling: <game/screens.h> and "game/screens.h" are looked for
# in the root, and "../game/gameflow.h" from kez_include/kez_core/core/
# means kez_include/kez_core/game/, where nothing lies. The links are files,
# never folders: ".." after a folder's link would climb back into src.
# No source moves, and every include keeps its spelling.
set(KEZ_ROOTS ${CMAKE_BINARY_DIR}/kez_include)

# The files of src/<folder>, relative to src, listed once per configure.
function(kez_folder_files out folder)
  get_property(known GLOBAL PROPERTY KEZ_FILES_OF_${folder} SET)
  if(NOT known)
    file(GLOB_RECURSE files CONFIGURE_DEPENDS RELATIVE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/src/${folder}/*)
    set_property(GLOBAL PROPERTY KEZ_FILES_OF_${folder} ${files})
  endif()
  get_property(files GLOBAL PROPERTY KEZ_FILES_OF_${folder})
  set(${out} ${files} PARENT_SCOPE)
endfunction()

# Links the files of src/<folder> into <lib>'s root: all of them, or (HEADERS)
# all but the sources.
function(kez_root_links lib folder)
  cmake_parse_arguments(L "HEADERS" "" "" ${ARGN})
  kez_folder_files(files ${folder})
  set(made_dirs)
  foreach(rel IN LISTS files)
    if(L_HEADERS AND rel MATCHES "\\.cpp$")
      continue()
    endif()
    set(link ${KEZ_ROOTS}/${lib}/${rel})
    set(target ${CMAKE_SOURCE_DIR}/src/${rel})
    set(current "")
    if(IS_SYMLINK ${link})
      file(READ_SYMLINK ${link} current)
    endif()
    if(NOT current STREQUAL target)
      get_filename_component(dir ${link} DIRECTORY)
      if(NOT dir IN_LIST made_dirs)
        file(MAKE_DIRECTORY ${dir})
        list(APPEND made_dirs ${dir})
      endif()
      file(REMOVE ${link})
      file(CREATE_LINK ${target} ${link} SYMBOLIC)
    endif()
    set_property(GLOBAL APPEND PROPERTY KEZ_ROOT_LINKS_${lib} ${link})
  endforeach()
endfunction()

# The sources of src/<folder> (without those named in EXCLUDE, relative to
# the folder) as <lib>'s root holds them: the paths the library compiles.
function(kez_root_sources out lib folder)
  cmake_parse_arguments(S "" "" "EXCLUDE" ${ARGN})
  kez_folder_files(files ${folder})
  set(srcs)
  foreach(rel IN LISTS files)
    if(NOT rel MATCHES "\\.cpp$")
      continue()
    endif()
    string(REGEX REPLACE "^${folder}/" "" inside ${rel})
    if(NOT inside IN_LIST S_EXCLUDE)
      list(APPEND srcs ${KEZ_ROOTS}/${lib}/${rel})
    endif()
  endforeach()
  set(${out} ${srcs} PARENT_SCOPE)
endfunction()

# Gives a library its root: its own folder linked whole, the root as its
# include path (and its users'); the headers of the folders below it are
# linked by kez_layers once every library's links are known.
function(kez_own_root lib folder)
  kez_root_links(${lib} ${folder})
  set_property(TARGET ${lib} PROPERTY KEZ_FOLDER ${folder})
  set_property(GLOBAL PROPERTY KEZ_LIBRARY_OF_${folder} ${lib})
  target_include_directories(${lib} PUBLIC ${KEZ_ROOTS}/${lib})
endfunction()

# The paths the libraries compile the named sources of src from (map/x.cpp...),
# for options of their own.
function(kez_compiled_sources out)
  set(paths)
  foreach(rel IN LISTS ARGN)
    string(REGEX MATCH "^[^/]+" folder ${rel})
    get_property(lib GLOBAL PROPERTY KEZ_LIBRARY_OF_${folder})
    if(NOT lib)
      message(FATAL_ERROR "${rel}: src/${folder} is no library's folder")
    endif()
    list(APPEND paths ${KEZ_ROOTS}/${lib}/${rel})
  endforeach()
  set(${out} ${paths} PARENT_SCOPE)
endfunction()

# The libraries of src that `lib` links, directly or through another.
function(kez_libraries_below out lib)
  get_property(libraries GLOBAL PROPERTY KEZ_LIBRARIES)
  set(below)
  set(todo ${lib})
  while(todo)
    list(POP_FRONT todo from)
    get_target_property(links ${from} LINK_LIBRARIES)
    foreach(to IN LISTS links)
      if(to IN_LIST libraries AND NOT to IN_LIST below AND NOT to STREQUAL lib)
        list(APPEND below ${to})
        list(APPEND todo ${to})
      endif()
    endforeach()
  endwhile()
  list(SORT below)
  set(${out} ${below} PARENT_SCOPE)
endfunction()

# Once every library and its links are declared: each root gets the headers
# of the folders below its library, and loses every link it no longer needs
# (a file removed or moved, a library no longer linked). And the layers as
# the link check reads them (tests/tools/layer_links.sh), in kez_layers.txt:
# "library|its archives|the libraries below it", a program's steps library
# counted as part of the program's.
function(kez_layers)
  get_property(libraries GLOBAL PROPERTY KEZ_LIBRARIES)
  set(manifest "")
  foreach(lib IN LISTS libraries)
    kez_libraries_below(below ${lib})
    set(archives "$<TARGET_FILE:${lib}>")
    if(TARGET ${lib}_steps)
      string(APPEND archives " $<TARGET_FILE:${lib}_steps>")
    endif()
    list(JOIN below " " below_text)
    string(APPEND manifest "${lib}|${archives}|${below_text}\n")
    foreach(low IN LISTS below)
      get_target_property(folder ${low} KEZ_FOLDER)
      kez_root_links(${lib} ${folder} HEADERS)
    endforeach()
    get_property(wanted GLOBAL PROPERTY KEZ_ROOT_LINKS_${lib})
    file(GLOB_RECURSE present LIST_DIRECTORIES false ${KEZ_ROOTS}/${lib}/*)
    # (A dangling link is not followed by the glob, but listed.)
    if(present)
      list(REMOVE_ITEM present ${wanted})
    endif()
    if(present)
      file(REMOVE ${present})
    endif()
  endforeach()
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/kez_layers.txt CONTENT "${manifest}")
endfunction()
