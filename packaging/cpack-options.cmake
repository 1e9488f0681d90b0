# Read by cpack once per generator: each package takes the components laid out
# for it, and any other generator takes what `cmake --install` installs.
if(CPACK_GENERATOR STREQUAL "DEB")
  set(CPACK_COMPONENTS_ALL debian)
elseif(CPACK_GENERATOR STREQUAL "ZIP" AND CPACK_SYSTEM_NAME MATCHES "^win")
  set(CPACK_COMPONENTS_ALL zip)
else()
  set(CPACK_COMPONENTS_ALL game)
endif()
