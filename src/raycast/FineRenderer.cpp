#include "raycast/FineRenderer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "raycast/HitShading.h"

using namespace irr;

namespace {

// Rays per side of a bin of particles and boxes.
const u32 kBinSide = 16;
// The text's bit among a bin's boxes, above the models'.
const u16 kTextBit = 1u << kFineModelSlots;
// Rays per side of a tile that finds its rays' terrain start together, and
// tiles per side of a larger tile that first finds theirs by blocks.
const u32 kTileSide = 8;
const u32 kTilesPerBigTile = 2;
// About this many bands of rows, so that the threads share the picture out
// evenly however the cost varies over it.
const u32 kTargetBands = 128;

const u32 kOpaque = 0xFF000000u;
const f32 kInfinity = std::numeric_limits<f32>::infinity();

// A ray with the reciprocals of its direction, for the box tests: worked
// out once per ray instead of once per box.
struct BoxRay
{
    void aim(const core::vector3df& origin, const core::vector3df& direction)
    {
        const f32 d[3] = {direction.X, direction.Y, direction.Z};
        o[0] = origin.X;
        o[1] = origin.Y;
        o[2] = origin.Z;
        for (s32 a = 0; a < 3; ++a)
        {
            still[a] = d[a] == 0.0f;
            inverse[a] = still[a] ? 0.0f : 1.0f / d[a];
        }
    }

    f32 o[3] = {0, 0, 0};
    f32 inverse[3] = {0, 0, 0};
    bool still[3] = {false, false, false};
};

// The part tMin .. tMax of the ray inside box; false when none of it is.
bool clipToBox(const core::aabbox3df& box, const BoxRay& ray, f32& tMin, f32& tMax)
{
    const f32 low[3] = {box.MinEdge.X, box.MinEdge.Y, box.MinEdge.Z};
    const f32 high[3] = {box.MaxEdge.X, box.MaxEdge.Y, box.MaxEdge.Z};
    f32 enter = tMin, leave = tMax;
    for (s32 a = 0; a < 3; ++a)
    {
        if (ray.still[a])
        {
            if (ray.o[a] < low[a] || ray.o[a] > high[a])
                return false;
            continue;
        }
        const f32 nearFace = (low[a] - ray.o[a]) * ray.inverse[a];
        const f32 farFace = (high[a] - ray.o[a]) * ray.inverse[a];
        enter = std::max(enter, std::min(nearFace, farFace));
        leave = std::min(leave, std::max(nearFace, farFace));
    }
    tMin = enter;
    tMax = leave;
    return enter <= leave;
}

u8 faceOf(const GridHit& hit)
{
    if (hit.normalX)
        return hit.normalX > 0 ? FINE_FACE_POSITIVE_X : FINE_FACE_NEGATIVE_X;
    if (hit.normalY)
        return hit.normalY > 0 ? FINE_FACE_POSITIVE_Y : FINE_FACE_NEGATIVE_Y;
    if (hit.normalZ)
        return hit.normalZ > 0 ? FINE_FACE_POSITIVE_Z : FINE_FACE_NEGATIVE_Z;
    return FINE_INSIDE;
}

FineHit cellHit(const GridHit& walk, const GridView& grid, f32 distance, u8 surface, u8 slot)
{
    FineHit hit;
    hit.distance = distance;
    hit.x = walk.x;
    hit.y = walk.y;
    hit.z = walk.z;
    hit.surface = surface;
    hit.slot = slot;
    hit.face = faceOf(walk);
    hit.value = grid.at(walk.x, walk.y, walk.z);
    return hit;
}

// Distance at which the ray meets the inside of one of the walls, or
// infinity. A wall is one-sided: from outside the window it is not there.
f32 wallDistance(const FineWalls& walls, const core::vector3df& o, const core::vector3df& d)
{
    if (!walls.present)
        return kInfinity;
    f32 nearest = kInfinity;
    const auto within = [](f32 v, f32 low, f32 high) { return v >= low && v <= high; };
    if (d.X < 0.0f && o.X > walls.leftX)
    {
        const f32 t = (walls.leftX - o.X) / d.X;
        if (within(o.Y + d.Y * t, walls.bottomY, walls.topY) &&
            within(o.Z + d.Z * t, walls.frontZ, walls.backZ))
            nearest = std::min(nearest, t);
    }
    if (d.X > 0.0f && o.X < walls.rightX)
    {
        const f32 t = (walls.rightX - o.X) / d.X;
        if (within(o.Y + d.Y * t, walls.bottomY, walls.topY) &&
            within(o.Z + d.Z * t, walls.frontZ, walls.backZ))
            nearest = std::min(nearest, t);
    }
    if (d.Z > 0.0f && o.Z < walls.backZ)
    {
        const f32 t = (walls.backZ - o.Z) / d.Z;
        if (within(o.Y + d.Y * t, walls.bottomY, walls.topY) &&
            within(o.X + d.X * t, walls.leftX, walls.rightX))
            nearest = std::min(nearest, t);
    }
    return nearest;
}

// A walk that starts where the ray enters the volume's shown box starts
// on the face of the cell it hits when the box ends at the volume's side:
// that face, the one on the side the ray comes from, is the face entered.
// A start inside the cell (a box cutting through the volume) keeps none.
void faceAtStart(GridHit& walk, const core::vector3df& from, const core::vector3df& direction)
{
    const f32 o[3] = {from.X, from.Y, from.Z};
    const f32 d[3] = {direction.X, direction.Y, direction.Z};
    const s32 cell[3] = {walk.x, walk.y, walk.z};
    s32 nearestAxis = -1;
    f32 nearest = 1e-3f;
    for (s32 a = 0; a < 3; ++a)
    {
        if (d[a] == 0.0f)
            continue;
        const f32 face = d[a] > 0.0f ? f32(cell[a]) : f32(cell[a] + 1);
        const f32 away = std::fabs(o[a] - face);
        if (away < nearest)
        {
            nearest = away;
            nearestAxis = a;
        }
    }
    if (nearestAxis < 0)
        return;
    const s32 normal = d[nearestAxis] > 0.0f ? -1 : 1;
    walk.normalX = nearestAxis == 0 ? normal : 0;
    walk.normalY = nearestAxis == 1 ? normal : 0;
    walk.normalZ = nearestAxis == 2 ? normal : 0;
}

// The walk through a volume (its cells set up for walks) in its own cells,
// from world point start along world direction.
GridHit walkVolume(const FineVolume& volume, const WalkCells& cells, const core::vector3df& start,
                   const core::vector3df& direction)
{
    core::vector3df turned = direction, from = start;
    volume.worldToCells.rotateVect(turned);
    volume.worldToCells.transformVect(from);
    GridHit walk = walkGridSkipping(cells, from, turned);
    if (walk.hit && walk.normalX == 0 && walk.normalY == 0 && walk.normalZ == 0)
        faceAtStart(walk, from, turned);
    return walk;
}

} // namespace

void FineRenderer::FaceColours::fill(const FinePalette& palette)
{
    // As the mesher colours its faces: the palette colour on top, and each
    // direction turned further from the light above darker.
    const s32 known =
        palette.colours ? std::min(std::max(palette.size, 0), 255) : 0;
    top[0] = frontBack[0] = leftRight[0] = underside[0] = kOpaque;
    for (s32 value = 1; value < 256; ++value)
    {
        const u32 colour = value <= known ? palette.colours[value - 1].color : 0xFFFFFFFFu;
        top[value] = colour;
        frontBack[value] = darkenTowardBlack(colour, 0.9f);
        leftRight[value] = darkenTowardBlack(colour, 0.7f);
        underside[value] = darkenTowardBlack(colour, 0.5f);
    }
}

u32 FineRenderer::FaceColours::of(u8 value, u8 face) const
{
    switch (face)
    {
    case FINE_FACE_POSITIVE_X:
    case FINE_FACE_NEGATIVE_X: return leftRight[value];
    case FINE_FACE_POSITIVE_Z:
    case FINE_FACE_NEGATIVE_Z: return frontBack[value];
    case FINE_FACE_NEGATIVE_Y: return underside[value];
    default: return top[value];
    }
}

FineRenderer::FineRenderer() = default;

void FineRenderer::resize(u32 wide, u32 high, u32 pixelsPerRay)
{
    wide = std::max(wide, 1u);
    high = std::max(high, 1u);
    const u32 side = pixelsPerRay == 2 ? 2 : 1;
    if (wide == pictureWide && high == pictureHigh && side == blockSide)
        return;
    pictureWide = wide;
    pictureHigh = high;
    blockSide = side;
    raysAcross = (wide + side - 1) / side;
    raysDown = (high + side - 1) / side;
    rowsPerBand = std::max(1u, (raysDown + kTargetBands - 1) / kTargetBands);
    bandCount = (raysDown + rowsPerBand - 1) / rowsPerBand;

    const size_t rays = size_t(raysAcross) * raysDown;
    hitTable.assign(rays, FineHit());
    steps.assign(rays, 0);
    bandSteps.assign(bandCount, BandSteps());

    // Each ray passes through the centre of its block of pixels (a block
    // at the far edge may be cut short), as the engine maps a pixel centre
    // to the picture's -1 .. 1.
    columnX.resize(raysAcross);
    for (u32 c = 0; c < raysAcross; ++c)
    {
        const f32 first = f32(c * side), end = f32(std::min((c + 1) * side, wide));
        columnX[c] = (first + end) / f32(wide) - 1.0f;
    }
    rowY.resize(raysDown);
    for (u32 r = 0; r < raysDown; ++r)
    {
        const f32 first = f32(r * side), end = f32(std::min((r + 1) * side, high));
        rowY[r] = 1.0f - (first + end) / f32(high);
    }

    binsAcross = (raysAcross + kBinSide - 1) / kBinSide;
    binsDown = (raysDown + kBinSide - 1) / kBinSide;
    binStart.assign(size_t(binsAcross) * binsDown + 1, 0);
    binBoxes.assign(size_t(binsAcross) * binsDown, 0);

    tilesAcross = (raysAcross + kTileSide - 1) / kTileSide;
    tilesDown = (raysDown + kTileSide - 1) / kTileSide;
    tileStart.assign(size_t(tilesAcross) * tilesDown, 0.0f);
    bigTilesDown = (tilesDown + kTilesPerBigTile - 1) / kTilesPerBigTile;
}

void FineRenderer::trace(const FineScene& traced, const FineCamera& view, WorkerPool& pool)
{
    scene = &traced;
    camera = view;
    frame = FineRayFrame::of(view);
    terrainColours.fill(traced.terrain.palette);
    textColours.fill(traced.text.palette);
    for (s32 m = 0; m < traced.modelCount && m < kFineModelSlots; ++m)
        modelColours[m].fill(traced.models[m].palette);
    sortParticles();
    sortBoxes();
    lighting.prepare(traced);
    terrainCells = walkCellsOf(traced.terrain.grid, traced.terrain.level, traced.terrain.window);
    // Each model and the text walked through the whole of its grid.
    const auto wholeOf = [](const FineVolume& volume) {
        const GridView& grid = volume.grid;
        return walkCellsOf(grid, volume.level, CellBox{{0, 0, 0}, {grid.sizeX, grid.sizeY, grid.sizeZ}});
    };
    textCells = wholeOf(traced.text);
    for (s32 m = 0; m < traced.modelCount && m < kFineModelSlots; ++m)
        modelCells[m] = wholeOf(traced.models[m]);
    for (s32 m = 0; m < traced.modelCount && m < kFineModelSlots; ++m)
        if (m == 0)
            modelsBox = traced.models[m].shownBox;
        else
            modelsBox.addInternalBox(traced.models[m].shownBox);

    if (tileStarts)
    {
        terrainBlocks.build(terrainCells);
        terrainGrownCells.build(terrainCells);
    }
    pool.run(bigTilesDown, [this](unsigned bigTileRow, unsigned) { startTileRow(bigTileRow); });
    pool.run(bandCount, [this](unsigned band, unsigned) { traceBand(band); });

    s64 total = 0;
    for (const BandSteps& band : bandSteps)
        total += band.steps;
    stepCount = s32(std::min<s64>(total, std::numeric_limits<s32>::max()));
    rayCount = s32(std::min<s64>(s64(raysAcross) * raysDown, std::numeric_limits<s32>::max()));
}

void FineRenderer::bundleOf(u32 c0, u32 c1, u32 r0, u32 r1, f32& x, f32& y, f32& spread) const
{
    x = 0.5f * (columnX[c0] + columnX[c1]);
    y = 0.5f * (rowY[r0] + rowY[r1]);
    const f32 halfWidth = 0.5f * std::fabs(columnX[c1] - columnX[c0]);
    const f32 halfHeight = 0.5f * std::fabs(rowY[r1] - rowY[r0]);
    spread = beamSpread(halfWidth, halfHeight, frame.spanX, frame.spanY);
}

void FineRenderer::startTileRow(u32 bigTileRow)
{
    // Each bundle's middle ray stands for all of its rays, which stray from
    // it sideways by at most the bundle's spread per unit of distance. A
    // larger tile's start holds for each of its tiles, which go on from it.
    const f32 nearest = camera.nearValue > 0.0f ? camera.nearValue : 0.0f;
    const u32 firstTileRow = bigTileRow * kTilesPerBigTile;
    const u32 endTileRow = std::min(firstTileRow + kTilesPerBigTile, tilesDown);
    const bool known = tileStarts && scene->terrain.grid.cells && terrainBlocks.known();
    if (!known)
    {
        std::fill(&tileStart[size_t(firstTileRow) * tilesAcross],
                  &tileStart[size_t(endTileRow) * tilesAcross], nearest);
        return;
    }
    const FineTerrain& terrain = scene->terrain;
    const core::vector3df gridOrigin(frame.origin.X - f32(terrain.gridOrigin[0]),
                                     frame.origin.Y - f32(terrain.gridOrigin[1]),
                                     frame.origin.Z - f32(terrain.gridOrigin[2]));
    const u32 bigSide = kTileSide * kTilesPerBigTile;
    const u32 firstRow = bigTileRow * bigSide;
    const u32 lastRow = std::min(firstRow + bigSide, raysDown) - 1;
    for (u32 firstColumn = 0; firstColumn < raysAcross; firstColumn += bigSide)
    {
        const u32 lastColumn = std::min(firstColumn + bigSide, raysAcross) - 1;
        f32 x, y, spread;
        bundleOf(firstColumn, lastColumn, firstRow, lastRow, x, y, spread);
        const f32 bigStart = terrainBlocks.safeStart(gridOrigin, frame.direction(x, y), nearest,
                                                     camera.farValue, spread);
        for (u32 tileRow = firstTileRow; tileRow < endTileRow; ++tileRow)
        {
            const u32 r0 = tileRow * kTileSide, r1 = std::min(r0 + kTileSide, raysDown) - 1;
            for (u32 c0 = firstColumn; c0 <= lastColumn; c0 += kTileSide)
            {
                const u32 c1 = std::min(c0 + kTileSide, raysAcross) - 1;
                bundleOf(c0, c1, r0, r1, x, y, spread);
                tileStart[size_t(tileRow) * tilesAcross + c0 / kTileSide] =
                    terrainGrownCells.safeStart(gridOrigin, frame.direction(x, y), bigStart,
                                                camera.farValue, spread);
            }
        }
    }
}

f32 FineRenderer::terrainStartOf(u32 column, u32 row) const
{
    return tileStart[size_t(row / kTileSide) * tilesAcross + column / kTileSide];
}

void FineRenderer::traceBand(u32 band)
{
    const u32 firstRow = band * rowsPerBand;
    const u32 endRow = std::min(firstRow + rowsPerBand, raysDown);
    s64 bandTotal = 0;
    for (u32 row = firstRow; row < endRow; ++row)
    {
        const size_t rowStart = size_t(row) * raysAcross;
        for (u32 column = 0; column < raysAcross; ++column)
        {
            s32 raySteps = 0;
            hitTable[rowStart + column] = traceRay(column, row, raySteps);
            steps[rowStart + column] = raySteps;
            bandTotal += raySteps;
        }
    }
    bandSteps[band].steps = bandTotal;
}

FineHit FineRenderer::traceRay(u32 column, u32 row, s32& raySteps) const
{
    const FineScene& s = *scene;
    const core::vector3df direction = frame.direction(columnX[column], rowY[row]);
    const core::vector3df& origin = frame.origin;
    // Everything nearer than the near plane is cut away: the walks start
    // there. Distances below are from the camera.
    const f32 nearest = camera.nearValue > 0.0f ? camera.nearValue : 0.0f;
    const core::vector3df start = origin + direction * nearest;
    f32 farthest = camera.farValue;
    const u32 bin = (row / kBinSide) * binsAcross + column / kBinSide;
    const u16 boxes = binBoxes[bin];
    // Set up only for a ray that may meet a box.
    BoxRay boxRay;
    if (boxes != 0)
        boxRay.aim(origin, direction);

    // The text is drawn over everything else: a hit on it ends the ray.
    if (boxes & kTextBit)
    {
        f32 t0 = nearest, t1 = farthest;
        if (clipToBox(s.text.shownBox, boxRay, t0, t1))
        {
            const GridHit walk = walkVolume(s.text, textCells, origin + direction * t0, direction);
            raySteps += walk.steps;
            if (walk.hit && t0 + walk.distance <= t1)
                return cellHit(walk, s.text.grid, t0 + walk.distance, FINE_TEXT, 0);
        }
    }

    FineHit best;
    best.distance = farthest;

    const FineTerrain& terrain = s.terrain;
    if (terrain.grid.cells)
    {
        const core::vector3df gridStart(start.X - f32(terrain.gridOrigin[0]),
                                        start.Y - f32(terrain.gridOrigin[1]),
                                        start.Z - f32(terrain.gridOrigin[2]));
        // The tile's start is a distance from the camera; the walk's are
        // from the near plane.
        const f32 tile = tileStart[size_t(row / kTileSide) * tilesAcross + column / kTileSide];
        const GridHit walk = walkGridSkippingFrom(terrainCells, gridStart, direction, tile - nearest);
        raySteps += walk.steps;
        if (walk.hit && nearest + walk.distance <= best.distance)
        {
            best = cellHit(walk, terrain.grid, nearest + walk.distance, FINE_TERRAIN, 0);
            best.x += terrain.gridOrigin[0];
            best.y += terrain.gridOrigin[1];
            best.z += terrain.gridOrigin[2];
        }
    }

    f32 rowEnter = nearest, rowLeave = best.distance;
    const u16 modelBoxes = boxes & (kTextBit - 1);
    const bool nearRow = modelBoxes != 0 && clipToBox(modelsBox, boxRay, rowEnter, rowLeave);
    for (s32 m = 0; nearRow && m < s.modelCount && m < kFineModelSlots; ++m)
    {
        if (!(modelBoxes & (1u << m)))
            continue;
        const FineVolume& model = s.models[m];
        f32 t0 = nearest, t1 = best.distance;
        if (!clipToBox(model.shownBox, boxRay, t0, t1))
            continue;
        const GridHit walk = walkVolume(model, modelCells[m], origin + direction * t0, direction);
        raySteps += walk.steps;
        if (walk.hit && t0 + walk.distance <= t1)
            best = cellHit(walk, model.grid, t0 + walk.distance, FINE_MODEL, u8(m));
    }

    if (s.particleCount > 0 && direction.Z != 0.0f)
    {
        for (u32 i = binStart[bin]; i < binStart[bin + 1]; ++i)
        {
            const u32 index = binItems[i];
            const FineParticle& p = s.particles[index];
            const f32 half = p.size * 0.5f;
            const f32 t = (p.centre.Z - half - origin.Z) / direction.Z;
            if (!(t >= nearest && t < best.distance))
                continue;
            const f32 x = origin.X + direction.X * t, y = origin.Y + direction.Y * t;
            if (x >= p.centre.X - half && x <= p.centre.X + half && y >= p.centre.Y - half &&
                y <= p.centre.Y + half)
            {
                best = FineHit();
                best.distance = t;
                best.x = s32(index);
                best.surface = FINE_PARTICLE;
                best.face = FINE_FACE_NEGATIVE_Z;
            }
        }
    }

    const f32 wall = wallDistance(s.walls, origin, direction);
    if (wall >= nearest && wall < best.distance)
    {
        best = FineHit();
        best.distance = wall;
        best.surface = FINE_WALL;
    }
    return best;
}

bool FineRenderer::raysCovered(const core::vector3df* corners, u32 cornerCount,
                               u32* range) const
{
    // The corners projected, one ray of margin around them. A shape
    // reaching behind the camera may cover any ray.
    f32 lowX = kInfinity, highX = -kInfinity, lowY = kInfinity, highY = -kInfinity;
    u32 behind = 0;
    for (u32 corner = 0; corner < cornerCount; ++corner)
    {
        const core::vector3df v = corners[corner] - frame.origin;
        const f32 depth = v.dotProduct(frame.forward);
        if (!(depth > 0.0f))
        {
            ++behind;
            continue;
        }
        const f32 x = v.dotProduct(frame.side) / (depth * frame.spanX);
        const f32 y = v.dotProduct(frame.upward) / (depth * frame.spanY);
        lowX = std::min(lowX, x);
        highX = std::max(highX, x);
        lowY = std::min(lowY, y);
        highY = std::max(highY, y);
    }
    if (behind == cornerCount)
        return false;
    range[0] = 0;
    range[1] = raysAcross - 1;
    range[2] = 0;
    range[3] = raysDown - 1;
    if (behind == 0 && std::isfinite(lowX) && std::isfinite(highX) && std::isfinite(lowY) &&
        std::isfinite(highY))
    {
        // Picture x, y to rays: the inverse of the rays' placement.
        const auto toRays = [](f32 v, u32 pixels, u32 side) {
            return v * 0.5f * f32(pixels) / f32(side);
        };
        const f32 c0 = toRays(lowX + 1.0f, pictureWide, blockSide) - 1.0f;
        const f32 c1 = toRays(highX + 1.0f, pictureWide, blockSide) + 1.0f;
        const f32 r0 = toRays(1.0f - highY, pictureHigh, blockSide) - 1.0f;
        const f32 r1 = toRays(1.0f - lowY, pictureHigh, blockSide) + 1.0f;
        if (c1 < 0.0f || r1 < 0.0f || c0 > f32(raysAcross) || r0 > f32(raysDown))
            return false;
        range[0] = c0 > 0.0f ? u32(c0) : 0;
        range[1] = c1 < f32(raysAcross - 1) ? u32(c1) : raysAcross - 1;
        range[2] = r0 > 0.0f ? u32(r0) : 0;
        range[3] = r1 < f32(raysDown - 1) ? u32(r1) : raysDown - 1;
    }
    return true;
}

void FineRenderer::sortBoxes()
{
    // Each bin notes the boxes its rays may meet, so that the rays of the
    // others test none of them: bit m for model m, kTextBit for the text.
    const FineScene& s = *scene;
    std::fill(binBoxes.begin(), binBoxes.end(), u16(0));
    const auto mark = [this](const core::aabbox3df& box, u16 bit) {
        core::vector3df corners[8];
        box.getEdges(corners);
        u32 range[4];
        if (!raysCovered(corners, 8, range))
            return;
        for (u32 by = range[2] / kBinSide; by <= range[3] / kBinSide; ++by)
            for (u32 bx = range[0] / kBinSide; bx <= range[1] / kBinSide; ++bx)
                binBoxes[by * binsAcross + bx] |= bit;
    };
    for (s32 m = 0; m < s.modelCount && m < kFineModelSlots; ++m)
        mark(s.models[m].shownBox, u16(1u << m));
    if (s.textShown)
        mark(s.text.shownBox, kTextBit);
}

void FineRenderer::sortParticles()
{
    // Each particle goes into every bin its square may cover on the
    // picture.
    const FineScene& s = *scene;
    const u32 binCount = binsAcross * binsDown;
    std::fill(binStart.begin(), binStart.end(), 0u);
    const u32 count = s.particleCount > 0 ? u32(s.particleCount) : 0;
    if (particleBins.size() < size_t(count) * 4)
        particleBins.resize(size_t(count) * 4);
    for (u32 i = 0; i < count; ++i)
    {
        const FineParticle& p = s.particles[i];
        const f32 half = p.size * 0.5f;
        core::vector3df corners[4];
        for (u32 corner = 0; corner < 4; ++corner)
            corners[corner] = core::vector3df(p.centre.X + (corner & 1 ? half : -half),
                                              p.centre.Y + (corner & 2 ? half : -half),
                                              p.centre.Z - half);
        u32* bins = &particleBins[size_t(i) * 4];
        u32 range[4];
        if (!(p.size > 0.0f) || !raysCovered(corners, 4, range))
        {
            bins[0] = 1;  // an empty range
            bins[1] = 0;
            continue;
        }
        bins[0] = range[0] / kBinSide;
        bins[1] = range[1] / kBinSide;
        bins[2] = range[2] / kBinSide;
        bins[3] = range[3] / kBinSide;
        for (u32 by = bins[2]; by <= bins[3]; ++by)
            for (u32 bx = bins[0]; bx <= bins[1]; ++bx)
                ++binStart[by * binsAcross + bx + 1];
    }
    for (u32 b = 0; b < binCount; ++b)
        binStart[b + 1] += binStart[b];
    if (binItems.size() < binStart[binCount])
        binItems.resize(binStart[binCount]);
    // Fill each bin from its start, in particle order; the starts move up
    // to the next bin's and are moved back after.
    for (u32 i = 0; i < count; ++i)
    {
        const u32* bins = &particleBins[size_t(i) * 4];
        if (bins[0] > bins[1])
            continue;
        for (u32 by = bins[2]; by <= bins[3]; ++by)
            for (u32 bx = bins[0]; bx <= bins[1]; ++bx)
                binItems[binStart[by * binsAcross + bx]++] = i;
    }
    for (u32 b = binCount; b > 0; --b)
        binStart[b] = binStart[b - 1];
    binStart[0] = 0;
}

void FineRenderer::shade(u32* pixels, u32 pitch, WorkerPool& pool)
{
    if (!pixels)
        return;
    pool.run(bandCount, [this, pixels, pitch](unsigned band, unsigned) {
        shadeBand(band, pixels, pitch);
    });
}

void FineRenderer::shadeBand(u32 band, u32* pixels, u32 pitch) const
{
    const u32 firstRow = band * rowsPerBand;
    const u32 endRow = std::min(firstRow + rowsPerBand, raysDown);
    for (u32 row = firstRow; row < endRow; ++row)
    {
        const FineHit* hits = &hitTable[size_t(row) * raysAcross];
        u32* out = pixels + size_t(row) * blockSide * pitch;
        if (blockSide == 1)
        {
            for (u32 column = 0; column < raysAcross; ++column)
                out[column] = colourOf(hits[column], column, row);
            continue;
        }
        const bool secondRow = row * 2 + 1 < pictureHigh;
        for (u32 column = 0; column < raysAcross; ++column)
        {
            const u32 colour = colourOf(hits[column], column, row);
            const u32 x = column * 2;
            const bool secondColumn = x + 1 < pictureWide;
            out[x] = colour;
            if (secondColumn)
                out[x + 1] = colour;
            if (secondRow)
            {
                out[pitch + x] = colour;
                if (secondColumn)
                    out[pitch + x + 1] = colour;
            }
        }
    }
}

u32 FineRenderer::colourOf(const FineHit& hit, u32 column, u32 row) const
{
    if (scene && scene->light != LightMode::Flat &&
        (hit.surface == FINE_TERRAIN || hit.surface == FINE_MODEL))
        return litColourOf(hit, column, row);
    switch (hit.surface)
    {
    case FINE_TERRAIN:
    {
        // The terrain's faces darken toward the floor by the height of their
        // cells' centres: a top by its layer, a side along its height, where
        // the ray meets it.
        const u32 colour = terrainColours.of(hit.value, hit.face);
        const s32 height = scene->terrain.shadingHeight > 0 ? scene->terrain.shadingHeight : 64;
        const f32 perCell = 2.0f / f32(height);
        const bool flat = hit.face == FINE_FACE_POSITIVE_Y || hit.face == FINE_FACE_NEGATIVE_Y ||
                          hit.face == FINE_INSIDE;
        f32 y;
        if (flat)
            y = f32(hit.y);
        else
        {
            const core::vector3df direction = frame.direction(columnX[column], rowY[row]);
            y = frame.origin.Y + direction.Y * hit.distance;
        }
        return darkenTowardBlack(colour, y * perCell + 0.25f) | kOpaque;
    }
    case FINE_MODEL: return modelColours[hit.slot].of(hit.value, hit.face) | kOpaque;
    case FINE_TEXT: return textColours.of(hit.value, hit.face) | kOpaque;
    case FINE_PARTICLE: return scene->particles[hit.x].colour | kOpaque;
    case FINE_WALL: return kOpaque;
    default: return (scene ? scene->background : 0u) | kOpaque;
    }
}
