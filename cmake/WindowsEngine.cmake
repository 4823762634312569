# What the engine needs on Windows beyond its own library.
#
# A static engine (the one tools/windows/build.sh cross-compiles) brings in
# libpng, zlib and the system libraries its device and drivers call; its
# headers must see _IRR_STATIC_LIB_ or they declare the API as imported from
# a DLL. The engine's SDK instead ships a DLL and its import library, which
# need nothing more: copy the SDK's Irrlicht.dll next to tessara.exe.

if(CMAKE_CROSSCOMPILING)
  set(_tessara_static_default ON)
else()
  set(_tessara_static_default OFF)
endif()
option(IRRLICHT_STATIC "IRRLICHT_LIBRARY is a static engine library (not the SDK's DLL)"
       ${_tessara_static_default})

if(IRRLICHT_STATIC)
  # libpng is cross-built next to the engine's library, not in the sysroot.
  get_filename_component(_tessara_engine_lib_dir ${IRRLICHT_LIBRARY} DIRECTORY)
  find_library(IRRLICHT_PNG_LIBRARY NAMES libpng16.a png16
               HINTS ${_tessara_engine_lib_dir} NO_CMAKE_FIND_ROOT_PATH
               DOC "libpng, which the static engine reads PNG images with")
  if(NOT IRRLICHT_PNG_LIBRARY)
    message(FATAL_ERROR "A static engine needs libpng16: set IRRLICHT_PNG_LIBRARY")
  endif()
  # zlib by name: under -static the linker takes libz.a from the sysroot
  # rather than the import library of a zlib1.dll.
  set_property(TARGET Irrlicht::Irrlicht APPEND PROPERTY
               INTERFACE_COMPILE_DEFINITIONS _IRR_STATIC_LIB_)
  set_property(TARGET Irrlicht::Irrlicht APPEND PROPERTY
               INTERFACE_LINK_LIBRARIES ${IRRLICHT_PNG_LIBRARY} z opengl32 gdi32 winmm)
endif()

# Under GNU C++ the engine's configuration header leaves Direct3D 9 out
# unless this is defined; the program asks that header which drivers the
# engine has (IrrlichtDevice::isDriverSupported) and would skip Direct3D 9.
# Both engines it links with (the cross-built one and the SDK's DLL) have it.
set_property(TARGET Irrlicht::Irrlicht APPEND PROPERTY
             INTERFACE_COMPILE_DEFINITIONS IRR_COMPILE_WITH_DX9_DEV_PACK)
