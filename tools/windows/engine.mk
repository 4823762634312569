# The Irrlicht engine as a static library for the mingw-w64 cross compiler,
# with the Direct3D 9 and OpenGL drivers in. The upstream Makefile does not
# fit the repacked Debian source: it lists objects of the bundled libraries
# that the repack removed, and its win32 target leaves Direct3D 9 out.
#
#   make -f engine.mk SRC=<unpacked engine> PNG=<libpng prefix> OUT=<prefix> [-jN]
#
# Installs OUT/lib/libIrrlicht.a and OUT/include/*.h.

# make's built-in default (g++) is the host compiler, never wanted here.
ifeq ($(origin CXX),default)
CXX := x86_64-w64-mingw32-g++-posix
endif
AR := x86_64-w64-mingw32-ar

ifndef SRC
$(error SRC must name the unpacked engine source)
endif
ifndef PNG
$(error PNG must name the prefix holding the cross-built libpng)
endif
ifndef OUT
$(error OUT must name the install prefix)
endif

# IRR_COMPILE_WITH_DX9_DEV_PACK: without it the configuration header drops
# Direct3D 9 under GCC. The engine loads d3d9.dll (and d3dx9_43.dll, for
# shaders only) itself at run time, so no DirectX SDK is needed to link.
# JPEG, bzip2 and LZMA were stripped from the source; zlib and libpng come
# from the system's (cross) libraries. DirectInput is only for joysticks.
DEFINES := -D_IRR_STATIC_LIB_ -DIRR_COMPILE_WITH_DX9_DEV_PACK \
           -DNO_IRR_COMPILE_WITH_DIRECTINPUT_JOYSTICK_ -DNO_IRR_COMPILE_WITH_LIBJPEG_ \
           -DNO_IRR_COMPILE_WITH_BZIP2_ -DNO_IRR_COMPILE_WITH_LZMA_ \
           -DNO_IRR_USE_NON_SYSTEM_ZLIB_ -DNO_IRR_USE_NON_SYSTEM_LIB_PNG_ \
           -D_WIN32 -DWIN32 -D_WINDOWS -DNDEBUG
CXXFLAGS := -O2 -fno-exceptions -fno-rtti -ffp-contract=off -w
INCLUDES := -I$(SRC)/include -I$(SRC)/source/Irrlicht -I$(PNG)/include

SOURCES := $(wildcard $(SRC)/source/Irrlicht/*.cpp) \
           $(wildcard $(SRC)/source/Irrlicht/aesGladman/*.cpp)
ifeq ($(SOURCES),)
$(error no engine sources under $(SRC)/source/Irrlicht)
endif
OBJ := $(OUT)/obj/engine
OBJECTS := $(patsubst $(SRC)/source/Irrlicht/%.cpp,$(OBJ)/%.o,$(SOURCES))

all: $(OUT)/lib/libIrrlicht.a $(OUT)/include/irrlicht.h

$(OBJ)/%.o: $(SRC)/source/Irrlicht/%.cpp
	@mkdir -p $(dir $@)
	$(CXX) $(DEFINES) $(CXXFLAGS) $(INCLUDES) -c $< -o $@

$(OUT)/lib/libIrrlicht.a: $(OBJECTS)
	@mkdir -p $(dir $@)
	rm -f $@
	$(AR) rcs $@ $^

$(OUT)/include/irrlicht.h: $(wildcard $(SRC)/include/*.h)
	@mkdir -p $(dir $@)
	cp $(SRC)/include/*.h $(dir $@)

.PHONY: all
