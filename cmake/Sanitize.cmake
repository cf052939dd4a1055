# TROVALIX_SANITIZE: sanitizers to build everything with, as -fsanitize takes
# them ("thread"; "address,undefined"). Empty, the default, builds without.
# Set in a build folder of its own (scripts/tsan.sh): objects built with and
# without a sanitizer do not link together.
set(TROVALIX_SANITIZE "" CACHE STRING "Sanitizers to build with, as -fsanitize= takes them (empty: none)")
if(TROVALIX_SANITIZE)
  # Frame pointers and line tables make the reports' stacks whole.
  add_compile_options(-fsanitize=${TROVALIX_SANITIZE} -fno-omit-frame-pointer -g)
  add_link_options(-fsanitize=${TROVALIX_SANITIZE})
endif()
