# Warnings on for our own targets; call xylomet_warnings(target) after creating one.
function(xylomet_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor
                                           -Wcast-align -Wunused -Woverloaded-virtual)
  # The system's COM interfaces are structs without a protected destructor.
  if(WIN32)
    target_compile_options(${target} PRIVATE -Wno-non-virtual-dtor)
  endif()
endfunction()
