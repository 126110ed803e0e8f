# Warnings on for our own targets; call xylomet_warnings(target) after creating one.
function(xylomet_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor
                                           -Wcast-align -Wunused -Woverloaded-virtual)
endfunction()
