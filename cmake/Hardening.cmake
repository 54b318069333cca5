# The hardening Debian builds its packages with (dpkg-buildflags with
# hardening=+all): fortified string and memory functions, a stack protector,
# format strings checked, and the relocations read-only, bound at start.
# Not for Windows (its runtime has its own), nor under the sanitizers, whose
# own checks these would get in the way of.
option(ALERTWELL_HARDENING "Build with the usual hardening flags" ON)
if(ALERTWELL_HARDENING AND NOT WIN32 AND NOT MSVC AND NOT ALERTWELL_SANITIZE AND NOT ALERTWELL_FUZZ)
  add_compile_options(-fstack-protector-strong -Wformat -Werror=format-security)
  # Fortifying needs the optimiser: a Debug build would only warn about it.
  add_compile_options($<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE>
                      $<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2>)
  add_link_options(-Wl,-z,relro -Wl,-z,now)
endif()
