# libpng as a static library for the mingw-w64 cross compiler. Debian ships
# no mingw build of it, and the engine needs it to read target256x256.png.
#
#   make -f libpng.mk SRC=<unpacked libpng> OUT=<prefix> [CC=...] [-jN]
#
# Installs OUT/lib/libpng16.a and OUT/include/{png.h,pngconf.h,pnglibconf.h}.

# make's built-in default (cc) is the host compiler, never wanted here.
ifeq ($(origin CC),default)
CC := x86_64-w64-mingw32-gcc-posix
endif
AR := x86_64-w64-mingw32-ar
CFLAGS := -O2 -DNDEBUG -ffp-contract=off

ifndef SRC
$(error SRC must name the unpacked libpng source)
endif
ifndef OUT
$(error OUT must name the install prefix)
endif

# The library proper: no tools, no tests, no platform-specific SIMD code
# (the prebuilt configuration leaves the optimisations off).
NAMES := png pngerror pngget pngmem pngpread pngread pngrio pngrtran pngrutil \
         pngset pngtrans pngwio pngwrite pngwtran pngwutil
OBJ := $(OUT)/obj/libpng
OBJECTS := $(NAMES:%=$(OBJ)/%.o)

all: $(OUT)/lib/libpng16.a $(OUT)/include/png.h

$(OBJ)/pnglibconf.h: $(SRC)/scripts/pnglibconf.h.prebuilt
	@mkdir -p $(dir $@)
	cp $< $@

$(OBJ)/%.o: $(SRC)/%.c $(OBJ)/pnglibconf.h
	$(CC) $(CFLAGS) -I$(OBJ) -I$(SRC) -c $< -o $@

$(OUT)/lib/libpng16.a: $(OBJECTS)
	@mkdir -p $(dir $@)
	rm -f $@
	$(AR) rcs $@ $^

$(OUT)/include/png.h: $(OBJ)/pnglibconf.h $(SRC)/png.h $(SRC)/pngconf.h
	@mkdir -p $(dir $@)
	cp $(SRC)/png.h $(SRC)/pngconf.h $(OBJ)/pnglibconf.h $(dir $@)

.PHONY: all
