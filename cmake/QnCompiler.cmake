# Warnings and sanitizers for every target of the tree.
set(QN_SANITIZE "" CACHE STRING "Sanitizers to build with: empty, 'address;undefined' or 'thread'")

add_compile_options(-Wall -Wextra)

if(QN_SANITIZE)
  list(JOIN QN_SANITIZE "," _qn_sanitizers)
  add_compile_options(-fsanitize=${_qn_sanitizers} -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=${_qn_sanitizers})
endif()

find_program(QN_CCACHE ccache)
if(QN_CCACHE)
  set(CMAKE_C_COMPILER_LAUNCHER ${QN_CCACHE})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${QN_CCACHE})
endif()
