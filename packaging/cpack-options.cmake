# Read by cpack once per generator: each package takes the components laid out
# for it, and any other generator takes what `cmake --install` installs.
# Archives unpack into one folder named after the package.
if(CPACK_GENERATOR STREQUAL "DEB")
  set(CPACK_COMPONENTS_ALL debian)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
elseif(CPACK_GENERATOR STREQUAL "ZIP" AND CPACK_SYSTEM_NAME MATCHES "^win")
  set(CPACK_COMPONENTS_ALL zip)
  set(CPACK_COMPONENT_INCLUDE_TOPLEVEL_DIRECTORY ON)
else()
  set(CPACK_COMPONENTS_ALL game)
  set(CPACK_COMPONENT_INCLUDE_TOPLEVEL_DIRECTORY ON)
endif()
