# Finds the Irrlicht 1.8 engine and defines the imported target
# Irrlicht::Irrlicht. Debian's libirrlicht-dev is found by default; point
# the cache variables IRRLICHT_INCLUDE_DIR and IRRLICHT_LIBRARY at another
# SDK to build elsewhere.
find_path(IRRLICHT_INCLUDE_DIR irrlicht.h PATH_SUFFIXES irrlicht
          DOC "Folder holding irrlicht.h")
find_library(IRRLICHT_LIBRARY NAMES Irrlicht DOC "The Irrlicht engine library")

include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(Irrlicht
  REQUIRED_VARS IRRLICHT_LIBRARY IRRLICHT_INCLUDE_DIR
  REASON_FAILURE_MESSAGE "install libirrlicht-dev, or set IRRLICHT_INCLUDE_DIR and IRRLICHT_LIBRARY")

if(Irrlicht_FOUND AND NOT TARGET Irrlicht::Irrlicht)
  add_library(Irrlicht::Irrlicht UNKNOWN IMPORTED)
  set_target_properties(Irrlicht::Irrlicht PROPERTIES
    IMPORTED_LOCATION ${IRRLICHT_LIBRARY}
    INTERFACE_INCLUDE_DIRECTORIES ${IRRLICHT_INCLUDE_DIR})
endif()
