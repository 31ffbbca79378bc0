# The project's static libraries as a shared object (the Python module, the
# benchmarks' in-turn module) can link them: position-independent, and with
# nothing of theirs meant to be interposed, so that calls within a file stay
# open to inlining as in the window's build without it. Each library takes
# them once, however many shared objects ask.
function(tessilo_position_independent)
  foreach(library ${ARGN})
    set_property(TARGET ${library} PROPERTY POSITION_INDEPENDENT_CODE ON)
    get_property(options TARGET ${library} PROPERTY COMPILE_OPTIONS)
    if(NOT "-fno-semantic-interposition" IN_LIST options)
      set_property(TARGET ${library} APPEND PROPERTY COMPILE_OPTIONS -fno-semantic-interposition)
    endif()
  endforeach()
endfunction()
