# Our own code builds clean with -Wall -Wextra -Werror under both g++ and clang.
function(tessilo_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Werror)
endfunction()
