#include "DataFiles.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "SeededRandom.h"
#include "ValueNoise.h"
#include "VoxelCanvas.h"

using namespace irr;

// The four landscapes the M key cycles through, 256 by 64 by 256 cells.
// The program merges the colours of every heightmap it has shown into one
// palette next to white, and the mesher packs values into 5 bits, so all
// four draw from one table of fewer than 31 colours. The terrain is shaded
// darker toward its lowest layers, so land mostly lies above height 16.
//
// Two places are kept low on every map: the emitter columns (32, 80) and
// (96, 32), whose particles must start in the air at height 32, and the row
// at z = 64 where the models stand.

namespace {

const int kSizeX = 256, kSizeY = 64, kSizeZ = 256;

enum Shade
{
    WATER_DEEP, WATER_SHALLOW, SAND, GRASS_LIGHT, GRASS, GRASS_DARK, LEAVES, BARK,
    EARTH, EARTH_DARK, ROCK, ROCK_DARK, SNOW, CLAY_RED, CLAY_ORANGE, CLAY_YELLOW,
    DRY_GRASS, WHEAT, ROAD, PALM_LEAVES, SHADE_COUNT
};

// Colours as shown (after the program's lightening).
const int kShades[SHADE_COUNT][3] = {
    {128, 150, 216}, {150, 186, 234}, {240, 228, 172}, {184, 222, 132}, {158, 204, 128},
    {140, 182, 128}, {128, 164, 128}, {176, 142, 128}, {200, 168, 134}, {176, 148, 130},
    {188, 184, 180}, {160, 156, 154}, {250, 250, 252}, {222, 152, 128}, {234, 184, 138},
    {242, 214, 152}, {212, 212, 144}, {238, 222, 142}, {216, 202, 172}, {150, 196, 128},
};

const double kEmitters[2][2] = {{32.0, 80.0}, {96.0, 32.0}};
const double kModelRowZ = 64.0;

double smoothstep(double t)
{
    t = std::clamp(t, 0.0, 1.0);
    return t * t * (3.0 - 2.0 * t);
}

double lerp(double a, double b, double t)
{
    return a + (b - a) * t;
}

double distanceTo(double x, double z, double px, double pz)
{
    return std::sqrt((x - px) * (x - px) + (z - pz) * (z - pz));
}

// Brings the ground down to at most level within inner cells of the point,
// blending back to h by outer cells.
double lowerNear(double h, double x, double z, double px, double pz, double level, double inner,
                 double outer)
{
    const double t = smoothstep((distanceTo(x, z, px, pz) - inner) / (outer - inner));
    return std::min(h, lerp(std::min(h, level), h, t));
}

// A map being built: the ground height of every column (cells below it are
// solid), the water level, and the canvas with its palette.
class Landscape
{
public:
    Landscape() : canvas(kSizeX, kSizeY, kSizeZ), height(size_t(kSizeX) * kSizeZ, 1.0) {}

    double& h(int x, int z) { return height[size_t(x + kSizeX * z)]; }
    int ground(int x, int z) const
    {
        const int hx = std::clamp(x, 0, kSizeX - 1), hz = std::clamp(z, 0, kSizeZ - 1);
        return int(height[size_t(hx + kSizeX * hz)]);
    }

    // The largest step to a neighbouring column.
    int slope(int x, int z) const
    {
        const int here = ground(x, z);
        int steepest = 0;
        for (const int* d : {kLeft, kRight, kNear, kFar})
            steepest = std::max(steepest, std::abs(ground(x + d[0], z + d[1]) - here));
        return steepest;
    }

    u8 shade(Shade s) { return canvas.addColor(kShades[s][0], kShades[s][1], kShades[s][2]); }

    // Keeps every column between 1 and 62 cells and the reserved places low.
    void clampHeights()
    {
        for (int z = 0; z < kSizeZ; ++z)
            for (int x = 0; x < kSizeX; ++x)
                h(x, z) = std::clamp(std::floor(h(x, z)), 1.0, 62.0);
    }

    // Fills column (x, z): surface on top, subsoil under it to depth cells,
    // then bedrock; water from the ground up to the water level.
    void fillColumn(int x, int z, u8 surface, u8 subsoil, int depth, u8 bedrock)
    {
        const int g = ground(x, z);
        for (int y = 0; y < g; ++y)
            canvas.set(x, y, z, y == g - 1 ? surface : y >= g - 1 - depth ? subsoil : bedrock);
        if (waterLevel > g)
        {
            const u8 water = shade(waterLevel - g > 4 ? WATER_DEEP : WATER_SHALLOW);
            for (int y = g; y < waterLevel; ++y)
                canvas.set(x, y, z, water);
        }
    }

    VoxelCanvas canvas;
    std::vector<double> height;
    int waterLevel = 0;  // cells below this height and above the ground hold water

private:
    static constexpr int kLeft[2] = {-1, 0}, kRight[2] = {1, 0}, kNear[2] = {0, -1}, kFar[2] = {0, 1};
};

// Lowers the emitter columns and the model row on a finished height field.
void keepReservedPlacesLow(Landscape& land, double emitterLevel, double rowLevel)
{
    for (int z = 0; z < kSizeZ; ++z)
        for (int x = 0; x < kSizeX; ++x)
        {
            double v = land.h(x, z);
            for (const double* e : kEmitters)
                v = lowerNear(v, x, z, e[0], e[1], emitterLevel, 5.0, 22.0);
            const double t = smoothstep((std::fabs(z - kModelRowZ) - 6.0) / 18.0);
            v = std::min(v, lerp(std::min(v, rowLevel), v, t));
            land.h(x, z) = v;
        }
}

// A tree standing on column (x, z): a trunk and a round crown.
void plantTree(Landscape& land, int x, int z, int trunk, double crown, u8 bark, u8 leaves)
{
    const int g = land.ground(x, z);
    const double top = g + trunk + crown;
    if (top >= kSizeY - 1)
        return;
    land.canvas.ellipsoid(x, g + trunk + crown * 0.6, z, crown, crown * 0.9, crown, leaves);
    land.canvas.box(x, g, z, x, g + trunk, z, bark);
}

// A palm: a leaning trunk and fronds hanging in eight directions.
void plantPalm(Landscape& land, int x, int z, int lean, u8 bark, u8 leaves)
{
    const int g = land.ground(x, z);
    const int trunk = 6;
    if (g + trunk + 2 >= kSizeY)
        return;
    for (int i = 0; i < trunk; ++i)
        land.canvas.set(x + (i * lean) / trunk, g + i, z, bark);
    const int cx = x + lean, cy = g + trunk;
    land.canvas.box(cx, cy, z, cx, cy, z, leaves);
    const int directions[8][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {-1, 1}, {1, -1}, {-1, -1}};
    for (const int* d : directions)
        for (int i = 1; i <= 3; ++i)
            land.canvas.set(cx + d[0] * i, cy - (i == 3 ? 1 : 0), z + d[1] * i, leaves);
}

bool farFromReservedPlaces(int x, int z, double margin)
{
    if (std::fabs(z - kModelRowZ) < margin)
        return false;
    for (const double* e : kEmitters)
        if (distanceTo(x, z, e[0], e[1]) < margin)
            return false;
    return true;
}

// Rolling green hills with fields, a river, a dirt road along the model row
// and scattered trees.
PlainVolume makeRollingHills()
{
    Landscape land;
    land.waterLevel = 16;
    const ValueNoise hills(101), detail(102), wander(103), fields(104);
    for (int z = 0; z < kSizeZ; ++z)
        for (int x = 0; x < kSizeX; ++x)
        {
            double v = 16.0 + 34.0 * hills.fractal(x, z, 110.0, 4);
            // A river winding across the map, well behind the model row.
            const double riverZ = 170.0 + 70.0 * (wander.sample(x, 0.0, 90.0) - 0.5);
            const double bank = smoothstep((std::fabs(z - riverZ) - 3.0) / 14.0);
            v = lerp(12.0, v, bank);
            land.h(x, z) = v;
        }
    keepReservedPlacesLow(land, 24.0, 26.0);
    land.clampHeights();

    const u8 grass = land.shade(GRASS), grassLight = land.shade(GRASS_LIGHT);
    const u8 dry = land.shade(DRY_GRASS), wheat = land.shade(WHEAT), earth = land.shade(EARTH);
    const u8 earthDark = land.shade(EARTH_DARK), road = land.shade(ROAD), sand = land.shade(SAND);
    const u8 rock = land.shade(ROCK);
    for (int z = 0; z < kSizeZ; ++z)
        for (int x = 0; x < kSizeX; ++x)
        {
            const int g = land.ground(x, z);
            const int s = land.slope(x, z);
            const double roadZ = kModelRowZ + 10.0 * (wander.sample(x, 500.0, 70.0) - 0.5);
            u8 top = g >= 42 ? dry : g >= 30 ? grassLight : grass;
            if (fields.sample(x, z, 36.0) > 0.72 && s <= 1)
                top = wheat;
            if (s >= 3)
                top = earth;
            if (g <= land.waterLevel + 1)
                top = sand;
            if (std::fabs(z - roadZ) <= 1.6)
                top = road;
            land.fillColumn(x, z, top, s >= 3 ? earthDark : earth, 3, rock);
        }

    const u8 leaves = land.shade(LEAVES), bark = land.shade(BARK);
    SeededRandom random(0x4111);
    for (int i = 0; i < 420; ++i)
    {
        const int x = random.range(3, kSizeX - 4), z = random.range(3, kSizeZ - 4);
        const int g = land.ground(x, z);
        if (g <= land.waterLevel + 2 || land.slope(x, z) > 1 || !farFromReservedPlaces(x, z, 16.0))
            continue;
        if (detail.sample(x, z, 50.0) < 0.45)  // trees gather in copses
            continue;
        plantTree(land, x, z, random.range(2, 3), 1.6 + random.unit() * 1.2, bark, leaves);
    }
    return land.canvas.volume;
}

// Snow-capped ridges and rock faces above green valleys with lakes; the
// models stand in the broad valley along the row.
PlainVolume makeMountains()
{
    Landscape land;
    land.waterLevel = 17;
    const ValueNoise ridges(201), base(202), wander(203);
    for (int z = 0; z < kSizeZ; ++z)
        for (int x = 0; x < kSizeX; ++x)
        {
            const double r = ridges.ridged(x, z, 120.0, 5);
            double v = 10.0 + 58.0 * std::pow(r, 2.2) + 10.0 * base.fractal(x, z, 60.0, 3);
            const double valleyZ = kModelRowZ + 16.0 * (wander.sample(x, 0.0, 100.0) - 0.5);
            const double open = smoothstep((std::fabs(z - valleyZ) - 10.0) / 40.0);
            v = lerp(18.0 + 6.0 * base.sample(x, z, 40.0), v, open);
            land.h(x, z) = v;
        }
    keepReservedPlacesLow(land, 22.0, 26.0);
    land.clampHeights();

    const u8 grass = land.shade(GRASS), grassDark = land.shade(GRASS_DARK), rock = land.shade(ROCK);
    const u8 rockDark = land.shade(ROCK_DARK), snow = land.shade(SNOW), earth = land.shade(EARTH_DARK);
    const u8 sand = land.shade(SAND);
    for (int z = 0; z < kSizeZ; ++z)
        for (int x = 0; x < kSizeX; ++x)
        {
            const int g = land.ground(x, z);
            const int s = land.slope(x, z);
            u8 top = g >= 30 ? grassDark : grass;
            if (g >= 40 || s >= 3)
                top = s >= 5 ? rockDark : rock;
            if (g >= 54 && s <= 3)
                top = snow;
            if (g <= land.waterLevel + 1)
                top = sand;
            land.fillColumn(x, z, top, s >= 3 ? rockDark : earth, s >= 3 ? 1 : 2, rock);
        }

    const u8 leaves = land.shade(LEAVES), bark = land.shade(BARK);
    SeededRandom random(0x4222);
    for (int i = 0; i < 500; ++i)
    {
        const int x = random.range(3, kSizeX - 4), z = random.range(3, kSizeZ - 4);
        const int g = land.ground(x, z);
        if (g <= land.waterLevel + 1 || g > 34 || land.slope(x, z) > 1 || !farFromReservedPlaces(x, z, 14.0))
            continue;
        plantTree(land, x, z, 2, 1.3 + random.unit() * 0.8, bark, leaves);
    }
    return land.canvas.volume;
}

// An archipelago: sandy beaches and green islands with palms in a shallow
// sea, and one long island under the model row.
PlainVolume makeIslands()
{
    Landscape land;
    land.waterLevel = 16;
    const ValueNoise shape(301), detail(302);
    for (int z = 0; z < kSizeZ; ++z)
        for (int x = 0; x < kSizeX; ++x)
        {
            const double n = shape.fractal(x, z, 80.0, 5, 0.55);
            double v = std::max(4.0, 16.0 + 70.0 * (n - 0.45));
            // The long island: a low ridge along the row, tapering at both ends.
            const double width = 4.0 + 6.0 * detail.sample(x, 900.0, 30.0);
            const double across = 1.0 - smoothstep((std::fabs(z - kModelRowZ) - width) / 10.0);
            const double along = smoothstep((x - 8.0) / 16.0) * smoothstep((kSizeX - 8.0 - x) / 16.0);
            v = std::max(v, 8.0 + (12.0 + 6.0 * detail.sample(x, z, 24.0)) * across * along);
            land.h(x, z) = v;
        }
    keepReservedPlacesLow(land, 24.0, 26.0);
    land.clampHeights();

    const u8 sand = land.shade(SAND), grass = land.shade(GRASS_LIGHT), grassMid = land.shade(GRASS);
    const u8 rock = land.shade(ROCK), earth = land.shade(EARTH);
    for (int z = 0; z < kSizeZ; ++z)
        for (int x = 0; x < kSizeX; ++x)
        {
            const int g = land.ground(x, z);
            const int s = land.slope(x, z);
            u8 top = g <= land.waterLevel + 2 ? sand : g >= 30 ? grassMid : grass;
            if (s >= 4 || g >= 38)
                top = rock;
            land.fillColumn(x, z, top, g <= land.waterLevel + 2 ? sand : earth, 2, rock);
        }

    const u8 palm = land.shade(PALM_LEAVES), bark = land.shade(BARK);
    SeededRandom random(0x4333);
    for (int i = 0; i < 900; ++i)
    {
        const int x = random.range(4, kSizeX - 5), z = random.range(4, kSizeZ - 5);
        const int g = land.ground(x, z);
        if (g <= land.waterLevel || g > land.waterLevel + 10 || land.slope(x, z) > 1 ||
            !farFromReservedPlaces(x, z, 13.0))
            continue;
        plantPalm(land, x, z, random.range(-1, 1), bark, palm);
    }
    return land.canvas.volume;
}

// A canyon land of flat-topped terraces whose cliffs show bands of red,
// orange and yellow clay; the models stand on a wide terrace.
PlainVolume makeTerraces()
{
    Landscape land;
    const ValueNoise mesas(401), edges(402);
    const double floorLevel = 14.0, step = 5.0;
    for (int z = 0; z < kSizeZ; ++z)
        for (int x = 0; x < kSizeX; ++x)
        {
            const double raw = 8.0 + 56.0 * mesas.fractal(x, z, 100.0, 4);
            const double ragged = raw + 2.5 * (edges.sample(x, z, 7.0) - 0.5);
            const double v = floorLevel + step * std::floor(std::max(0.0, ragged - floorLevel) / step);
            land.h(x, z) = v;
        }
    // The row's terrace and the emitters' canyon floor are whole steps.
    keepReservedPlacesLow(land, floorLevel, floorLevel + 2.0 * step);
    for (double& v : land.height)
        v = floorLevel + step * std::round((v - floorLevel) / step);
    land.clampHeights();

    const u8 bands[4] = {land.shade(CLAY_RED), land.shade(CLAY_ORANGE), land.shade(CLAY_YELLOW),
                         land.shade(EARTH)};
    const u8 sand = land.shade(SAND), dry = land.shade(DRY_GRASS), rock = land.shade(ROCK_DARK);
    const u8 tops[3] = {dry, bands[1], bands[2]};
    for (int z = 0; z < kSizeZ; ++z)
        for (int x = 0; x < kSizeX; ++x)
        {
            const int g = land.ground(x, z);
            for (int y = 0; y < g - 1; ++y)
                land.canvas.set(x, y, z, y < 8 ? rock : bands[(y / 2) % 4]);
            const int level = (g - int(floorLevel)) / int(step);
            land.canvas.set(x, g - 1, z, level == 0 ? sand : g >= 44 ? dry : tops[level % 3]);
        }
    return land.canvas.volume;
}

struct HeightmapFile
{
    const char* name;
    PlainVolume (*make)();
};

const HeightmapFile kHeightmaps[] = {
    {"hm1.vxo", makeRollingHills},
    {"hm2.vxo", makeMountains},
    {"hm3.vxo", makeIslands},
    {"hm4.vxo", makeTerraces},
};

} // namespace

bool writeHeightmaps(const std::string& folder)
{
    for (const HeightmapFile& map : kHeightmaps)
    {
        const std::string path = folder + "/data/" + map.name;
        if (!writeVxoFile(path.c_str(), map.make()))
        {
            std::fprintf(stderr, "tessara-datagen: cannot write %s\n", path.c_str());
            return false;
        }
    }
    return true;
}
