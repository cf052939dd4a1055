# The distribution's hardening flags, as dpkg-buildflags gives them with every
# hardening feature on: stack protector, _FORTIFY_SOURCE, format checks, PIE,
# read-only relocations and immediate binding. The package is made from this
# build (cpack), so it is hardened only when the build is.
#
# Only the hardening flags are taken: the optimisation level and debug
# information stay those of the build type, so the figures of bench/ compare
# like with like. Without dpkg-buildflags (not a Debian system) nothing changes.
option(TROVALIX_HARDENING "Build with the hardening flags of dpkg-buildflags" ON)
find_program(DPKG_BUILDFLAGS dpkg-buildflags)

if(TROVALIX_HARDENING AND DPKG_BUILDFLAGS AND NOT TROVALIX_FUZZ)
  set(hardening_pattern "^(-fstack-protector.*|-fstack-clash-protection|-fcf-protection.*|-D_FORTIFY_SOURCE=.*|-Wformat.*|-Werror=format-security|-fPIE|-pie|-Wl,-z,.*)$")
  foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                            ${DPKG_BUILDFLAGS} --get ${kind}
                    OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE
                    RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "dpkg-buildflags --get ${kind} failed; configure with -DTROVALIX_HARDENING=OFF to build without")
    endif()
    separate_arguments(flags UNIX_COMMAND "${flags}")
    list(FILTER flags INCLUDE REGEX "${hardening_pattern}")
    set(TROVALIX_HARDENING_${kind} ${flags})
  endforeach()

  # _FORTIFY_SOURCE needs the optimiser: a Debug build would only warn about it.
  foreach(flag ${TROVALIX_HARDENING_CPPFLAGS})
    if(flag MATCHES "^-D_FORTIFY_SOURCE=")
      add_compile_options($<$<NOT:$<CONFIG:Debug>>:${flag}>)
    else()
      add_compile_options(${flag})
    endif()
  endforeach()
  add_compile_options(${TROVALIX_HARDENING_CXXFLAGS})
  add_link_options(${TROVALIX_HARDENING_LDFLAGS})
  list(JOIN TROVALIX_HARDENING_CPPFLAGS " " shown_cpp)
  list(JOIN TROVALIX_HARDENING_CXXFLAGS " " shown_cxx)
  list(JOIN TROVALIX_HARDENING_LDFLAGS " " shown_ld)
  message(STATUS "Hardening: ${shown_cpp} ${shown_cxx}; linking: ${shown_ld}")
endif()
