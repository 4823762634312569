// addVolume and addSlice: a region of a volume becomes its visible faces,
// equal neighbours merged into runs along rows, identical runs in
// consecutive rows stacked into rectangles, one quad per rectangle.
//
// Visibility is decided a whole row at a time. addVolume first turns the
// solid cells of the region, and of a one-cell border around it, into rows
// of bits along x (regionBits). A face is visible where a cell is solid and
// its neighbour across the face is not, so a row of visible top, bottom, front or
// back faces is one row of bits AND-NOT the neighbouring row, and a row of
// visible left or right faces is a row AND-NOT itself shifted by one cell.
// Left and right slices run across these rows (their mask rows lie along
// z), so their few visible faces are first sorted into rows of their own,
// and their cells copied, eight slices at a time, into rows along z.
// Only cells with a visible face are then looked at one by one: the buried
// and the empty parts of a volume cost a few word operations per row.
//
// A region too large for those tables (the scratch's tableLimit) is meshed one
// mask row at a time: each row's runs are matched against the runs of the
// row before, a run that starts a stack takes the next quad of the mesh at
// once, and the quad's corners are written when its stack ends. Quads thus
// come out in the same order as from the tables, and the scratch is two
// lists of runs.
//
// Lit, a face's key is its value and the light levels of its four corners
// (voxel/LightRule.h), and faces merge only where their keys agree, so a
// quad's corners have the levels of its cells' corners.
//
// The file reads top down: the two entry points, the slice that both run,
// the two ways of meshing a slice, then the helpers they use.

#include "voxel/CubeMesh.h"
#include "voxel/GreedyMesher.h"
#include "voxel/LightRule.h"
#include "voxel/SharedVertices.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <type_traits>
#include <utility>
#include <vector>
#ifdef _MSC_VER
#include <intrin.h>
#endif
#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

using namespace irr;

namespace {

// The part of a requested region that lies inside the volume, with its
// solid cells as rows of bits when it is meshed from the tables. Local
// coordinates count from first.
struct Region
{
    s32 volumeSize[3];
    const u8* cells;

    s32 first[3];    // volume cell at the clipped region's first corner
    s32 count[3];    // cells of the clipped region along x, y, z; all 0 when it is empty
    s32 skipped[3];  // requested cells before first, outside the volume
    bool byRows;     // too large for the tables: meshed one mask row at a time
    // Meshed row by row: which of kSliceBlock slices of direction
    // blockFace, from blockFirst on, have a visible face (bit i for slice
    // blockFirst + i), so that the others are stepped over.
    static constexpr s32 kSliceBlock = 4096;
    u32 blockFace;
    s32 blockFirst;
    u64 blockSlices[kSliceBlock / 64];

    // Solid cells, rows along x of rowWords words: local layers 0 to
    // count y (one above the region) by rows -1 to count z (one in front,
    // one behind). Bits beyond the volume are 0.
    size_t rowWords;
    u64* solid;
    // Per row of the region: bit 0 set when the cell before its first cell
    // is solid, bit 1 when the cell after its last one is.
    u64* rowEnds;
    // Visible faces of one side direction (sideFace), rows along z of
    // sideWords words: rows (local y) by slices (local x), so that the
    // faces sorted out of one layer land close together.
    u32 sideFace;
    size_t sideWords;
    u64* sideRows;
    // The cells of kSideBlock left or right slices from local x
    // sideBlockFirst on (-1 before the first), each slice's cells in rows
    // along z, local (y, z) at y * count z + z, the slices sideCellStride
    // bytes apart. Read from the volume, a slice's cells along z lie a
    // whole row of the volume apart, each in a cache line of its own.
    static constexpr s32 kSideBlock = 8;
    s32 sideBlockFirst;
    size_t sideCellStride;
    u8* sideCells;
    // Lit: the solid cells of local layers -1 to count y, rows -1 to count z,
    // once more in rows along z (bit z + 1) of acrossWords words, slice by
    // slice (local x), where the left and right faces are many enough to
    // pay for the copy; otherwise null.
    bool acrossChosen;  // whether the copy was considered yet
    size_t acrossWords;
    u64* solidAcross;

    bool empty() const { return count[0] == 0; }

    const u64* solidRow(s32 y, s32 z) const
    {
        return solid + (size_t(y) * size_t(count[2] + 2) + size_t(z + 1)) * rowWords;
    }
    u64 rowEndsOf(s32 y, s32 z) const { return rowEnds[size_t(y) * size_t(count[2]) + size_t(z)]; }
    u64* sideRow(s32 x, s32 y) const
    {
        return sideRows + (size_t(y) * size_t(count[0]) + size_t(x)) * sideWords;
    }
    const u8* sideCellsOf(s32 x) const { return sideCells + size_t(x - sideBlockFirst) * sideCellStride; }
    // The volume cell at local (x, y, z); it must lie inside the volume.
    const u8* cellAt(s32 x, s32 y, s32 z) const
    {
        const size_t vx = size_t(first[0] + x), vy = size_t(first[1] + y), vz = size_t(first[2] + z);
        return cells + vx + size_t(volumeSize[0]) * (vz + size_t(volumeSize[2]) * vy);
    }
};

// Colours of the values 0 to colourCount - 1 before height shading: top
// faces, front and back faces, left and right faces, bottoms. Values from
// colourCount - 1 on share the last entry, the colour of a value beyond
// the palette.
struct FaceColours
{
    video::SColor top[257], frontBack[257], leftRight[257], underside[257];
    s32 colourCount;
};

// The settings and arguments one slice is meshed with.
struct SliceJob
{
    const Region* region;
    core::vector3df world;  // mesh position of the centre of the clipped region's first cell
    f32 h;                  // half the cube size
    bool heightShading;
    bool lit;               // keys carry corner light; colours by the light rule
    f32 shadePerCell;       // height shading's brightening per cell of height
    bool keepFrontSlice;    // the front faces of requested slice 0 are all kept
    const FaceColours* colours;
    CubeMeshBuffer* mesh;
    MesherScratch* scratch;  // the builder's
};

void prepareRegion(Region& region, const core::vector3df& readOrigin, const core::vector3di& regionSize,
                   const core::vector3di& volumeSize, const u8* cells, MesherScratch& scratch);
void prepareColours(FaceColours& colours, const video::SColor* palette, s32 paletteSize, u32 faces,
                    bool lit, BlendMemory& blends);
SliceJob jobFor(CubeMeshBuilder& builder, const Region& region, const FaceColours& colours,
               const core::vector3df& worldOrigin, CubeMeshBuffer& mesh);
void meshSliceOf(const SliceJob& job, Region& region, CubeFace direction, s32 s);
int sliceAxisOf(CubeFace direction);
void endOfCall(MesherScratch& scratch);

} // namespace

void CubeMeshBuilder::addVolume(const core::vector3df& readOrigin,
                                const core::vector3df& worldOrigin,
                                const core::vector3di& regionSize,
                                const core::vector3di& volumeSize,
                                const u8* cells, const video::SColor* palette,
                                CubeMeshBuffer& mesh, u32 faces, s32 paletteSize)
{
    core::vector3df origin = worldOrigin;
    if (centred)
    {
        origin.X -= regionSize.X * 0.5f;
        origin.Y -= regionSize.Y * 0.5f;
        origin.Z -= regionSize.Z * 0.5f;
    }
    for (u32& start : faceStart)
        start = mesh.vertexCount;
    Region region;
    prepareRegion(region, readOrigin, regionSize, volumeSize, cells, scratch);
    if (!region.empty())
    {
        FaceColours colours;
        prepareColours(colours, palette, paletteSize, faces, lit, scratch.blends);
        const SliceJob job = jobFor(*this, region, colours, origin, mesh);
        const CubeFace order[6] = {FACE_TOP, FACE_FRONT, FACE_BACK, FACE_UNDERSIDE, FACE_LEFT, FACE_RIGHT};
        for (int i = 0; i < 6; ++i)
        {
            const CubeFace direction = order[i];
            faceStart[i] = mesh.vertexCount;
            if (!(faces & direction))
                continue;
            // Slices outside the volume hold nothing; only the others are visited.
            const int axis = sliceAxisOf(direction);
            const s32 firstSlice = region.skipped[axis];
            const u32 firstIndex = mesh.primitiveCount * 3;
            for (s32 s = firstSlice; s < firstSlice + region.count[axis]; ++s)
                meshSliceOf(job, region, direction, s);
            // Quads of different directions differ in their normals: only
            // one direction's can share a vertex. Tops share the most: the
            // occlusion at the foot of every step cuts a terrain's terraces
            // into rings of small quads. On the other directions far fewer
            // corners meet, too few to pay for the search.
            if (lit && shareVertices && direction == FACE_TOP)
                shareEqualVertices(mesh, faceStart[i], firstIndex, scratch.sharedVertices);
        }
    }
    keepFrontSlice = false;
    endOfCall(scratch);
}

void CubeMeshBuilder::addSlice(const core::vector3df& readOrigin,
                               const core::vector3df& worldOrigin,
                               const core::vector3di& regionSize,
                               const core::vector3di& volumeSize,
                               const u8* cells, const video::SColor* palette,
                               CubeMeshBuffer& mesh, CubeFace direction, s32 s, s32 paletteSize)
{
    // The region is prepared afresh: the cells may have changed since the
    // last call.
    Region region;
    prepareRegion(region, readOrigin, regionSize, volumeSize, cells, scratch);
    if (!region.empty())
    {
        FaceColours colours;
        prepareColours(colours, palette, paletteSize, direction, lit, scratch.blends);
        meshSliceOf(jobFor(*this, region, colours, worldOrigin, mesh), region, direction, s);
    }
    endOfCall(scratch);
}

namespace {

template <u32 Face> void meshSliceFromTables(const SliceJob& job, s32 s, bool keepAll);
template <u32 Face> void meshSliceByRows(const SliceJob& job, s32 s, bool keepAll);
template <u32 Face> bool sliceHasVisibleFace(Region& region, s32 s);
void prepareSideRows(Region& region, u32 face);
void prepareSideCells(Region& region, s32 x);
void chooseSolidAcross(Region& region, ScratchTable<u64>& table);
void prepareSolidAcross(Region& region, ScratchTable<u64>& table);

// The settings and arguments every slice of a call is meshed with.
SliceJob jobFor(CubeMeshBuilder& builder, const Region& region, const FaceColours& colours,
               const core::vector3df& worldOrigin, CubeMeshBuffer& mesh)
{
    SliceJob job;
    job.region = &region;
    job.world = worldOrigin;
    job.world.X += f32(region.skipped[0]);
    job.world.Y += f32(region.skipped[1]);
    job.world.Z += f32(region.skipped[2]);
    job.h = builder.cubeSize * 0.5f;
    job.heightShading = builder.heightShading && !builder.lit;
    job.lit = builder.lit;
    // From a quarter at the floor to full brightness half-way up the
    // shading height: 1 / 32 per cell for the usual 64 layers, exactly.
    job.shadePerCell = 2.0f / f32(builder.shadingHeight > 0 ? builder.shadingHeight : kUsualShadingHeight);
    job.keepFrontSlice = builder.keepFrontSlice;
    job.colours = &colours;
    job.mesh = &mesh;
    job.scratch = &builder.scratch;
    return job;
}

// Slice s of a prepared region, s counting from the requested region's
// first slice: the per-slice work of addVolume and addSlice.
void meshSliceOf(const SliceJob& job, Region& region, CubeFace direction, s32 s)
{
    const int axis = sliceAxisOf(direction);
    const s32 local = axis >= 0 ? s - region.skipped[axis] : -1;
    if (region.empty() || local < 0 || local >= region.count[axis])
        return;
    const bool keepFront = job.keepFrontSlice && s == 0;
    if (region.byRows)
    {
        // Slices without a visible face give nothing; most of a large,
        // mostly empty region is found so a block of slices at a time.
        bool visible = keepFront;
        switch (direction)
        {
        case FACE_TOP:   visible = visible || sliceHasVisibleFace<FACE_TOP>(region, local); break;
        case FACE_FRONT: visible = visible || sliceHasVisibleFace<FACE_FRONT>(region, local); break;
        case FACE_BACK:  visible = visible || sliceHasVisibleFace<FACE_BACK>(region, local); break;
        case FACE_UNDERSIDE: visible = visible || sliceHasVisibleFace<FACE_UNDERSIDE>(region, local); break;
        case FACE_LEFT:  visible = visible || sliceHasVisibleFace<FACE_LEFT>(region, local); break;
        case FACE_RIGHT: visible = visible || sliceHasVisibleFace<FACE_RIGHT>(region, local); break;
        default: break;
        }
        if (!visible)
            return;
        switch (direction)
        {
        case FACE_TOP:   meshSliceByRows<FACE_TOP>(job, local, false); break;
        case FACE_FRONT: meshSliceByRows<FACE_FRONT>(job, local, keepFront); break;
        case FACE_BACK:  meshSliceByRows<FACE_BACK>(job, local, false); break;
        case FACE_UNDERSIDE: meshSliceByRows<FACE_UNDERSIDE>(job, local, false); break;
        case FACE_LEFT:  meshSliceByRows<FACE_LEFT>(job, local, false); break;
        case FACE_RIGHT: meshSliceByRows<FACE_RIGHT>(job, local, false); break;
        default: break;
        }
        return;
    }
    // The tables hold no layer below the region: the bottoms of its first
    // layer are read from the cells, which gives the same quads in the
    // same order.
    if (direction == FACE_UNDERSIDE && local == 0)
    {
        meshSliceByRows<FACE_UNDERSIDE>(job, local, false);
        return;
    }
    if (direction == FACE_LEFT || direction == FACE_RIGHT)
    {
        prepareSideRows(region, direction);
        prepareSideCells(region, local);
        if (job.lit)
            chooseSolidAcross(region, job.scratch->solidAcross);
    }
    switch (direction)
    {
    case FACE_TOP:   meshSliceFromTables<FACE_TOP>(job, local, false); break;
    case FACE_FRONT: meshSliceFromTables<FACE_FRONT>(job, local, keepFront); break;
    case FACE_BACK:  meshSliceFromTables<FACE_BACK>(job, local, false); break;
    case FACE_UNDERSIDE: meshSliceFromTables<FACE_UNDERSIDE>(job, local, false); break;
    case FACE_LEFT:  meshSliceFromTables<FACE_LEFT>(job, local, false); break;
    case FACE_RIGHT: meshSliceFromTables<FACE_RIGHT>(job, local, false); break;
    default: break;
    }
}

// How the mask of a face direction lies in the region: column c, row r and
// slice s step along these axes (0 x, 1 y, 2 z), and the neighbour across
// the face is one cell along the slice axis in direction step.
template <u32 Face> struct FaceAxes;
template <> struct FaceAxes<FACE_TOP>   { static constexpr int column = 0, row = 2, slice = 1, step = +1; };
template <> struct FaceAxes<FACE_UNDERSIDE> { static constexpr int column = 0, row = 2, slice = 1, step = -1; };
template <> struct FaceAxes<FACE_FRONT> { static constexpr int column = 0, row = 1, slice = 2, step = -1; };
template <> struct FaceAxes<FACE_BACK>  { static constexpr int column = 0, row = 1, slice = 2, step = +1; };
template <> struct FaceAxes<FACE_LEFT>  { static constexpr int column = 2, row = 1, slice = 0, step = -1; };
template <> struct FaceAxes<FACE_RIGHT> { static constexpr int column = 2, row = 1, slice = 0, step = +1; };

// Where the rows of one slice lie: mask row r has its solid bits at
// solid + r * rowStep, the bits of the neighbours across its faces
// neighbour words further on (top, front, back), and its cells at
// cells + r * cellRowStep, one column cellStep bytes from the next. Left and
// right slices read their rows of visible faces directly, and their cells
// from the region's copy of a few side slices.
struct SliceLayout
{
    s32 width, height;  // mask columns and rows
    size_t words;
    const u64* solid;
    size_t rowStep;
    ptrdiff_t neighbour;
    const u8* cells;
    size_t cellRowStep, cellStep;
};

template <u32 Face> SliceLayout layoutOf(const Region& region, s32 s);
// A run's key is its value, and lit also its corners' light levels above
// the value's byte: two faces join a run when their keys are equal.
u64 runRecord(s32 width, u32 key) { return (u64(width) << 16) | key; }
template <u32 Face> struct SliceLight;
template <u32 Face> struct SolidRowLight;
// How quads are written: through the caches, or, for a mesh too large to
// stay in them, with streaming stores, which write whole cache lines
// straight to memory without first reading them in.
enum class Stores { Cached, Streaming };
template <u32 Face, Stores How>
inline void storeLitQuad(irr::video::S3DVertex* quad, const irr::core::vector3df corner[4],
                         const irr::core::vector3df& n, irr::video::SColor stored, irr::u32 levels,
                         LitCornerMemory& memory);
template <u32 Face> constexpr int ruleCornerOf(int q);
s32 lowestBit(u64 bits);
s32 bitCount(u64 bits);
template <int Size> void transposeBits(u64 square[64]);
class QuadAppender;
#if defined(__GNUC__)
#define MESHER_INLINE inline __attribute__((always_inline))
#else
#define MESHER_INLINE inline
#endif
template <u32 Face, Stores How = Stores::Cached>
MESHER_INLINE void writeQuad(const SliceJob& job, video::S3DVertex* vertex, s32 column, s32 row,
                             s32 s, s32 width, s32 height, u32 key);
template <u32 Face> MESHER_INLINE void writeQuadIndices(u32* index, u32 base);
template <u32 Face> MESHER_INLINE void streamQuadIndices(u32* index, u64 basePair);
// A vertex number in both halves of a 64-bit word: a pair of indices.
constexpr u64 kBothHalves = 0x100000001ull;
template <Stores How>
MESHER_INLINE void storeCornerColours(video::S3DVertex* quad, const core::vector3df& a,
                                      const core::vector3df& b, const core::vector3df& c,
                                      const core::vector3df& d, const core::vector3df& n,
                                      video::SColor c0, video::SColor c1, video::SColor c2,
                                      video::SColor c3);

// Appends quads straight into the mesh's engine buffers: room for as many
// quads as a slice can give is made once, and the mesh's counts and used
// sizes are set when the slice is done. The counts are kept here meanwhile,
// so that the vertex stores cannot make the compiler read them again.
class QuadAppender
{
public:
    QuadAppender(CubeMeshBuffer& mesh, u32 mostQuads, MesherScratch& scratch);
    ~QuadAppender();
    QuadAppender(const QuadAppender&) = delete;
    QuadAppender& operator=(const QuadAppender&) = delete;

    // The next quad's four vertices; its six indices are written here.
    template <u32 Face, Stores How>
    video::S3DVertex* next()
    {
        if constexpr (How == Stores::Streaming)
        {
            streamQuadIndices<Face>(index, basePair);
            basePair += 4 * kBothHalves;
        }
        else
            writeQuadIndices<Face>(index, base);
        index += 6;
        base += 4;
        video::S3DVertex* quad = vertex;
        vertex += 4;
        return quad;
    }

    // Whether this slice's quads are to be streamed: the mesh is too large
    // for the caches to hold (streamedMeshBytes) and its buffers are
    // aligned as streaming stores need.
    bool streams() const { return streaming; }

private:
    CubeMeshBuffer& mesh;
    MesherScratch& scratch;
    video::S3DVertex* vertex;
    u32* index;
    u32 base;  // the next quad's first vertex
    u64 basePair;  // base in both halves, as streamed indices take it
    bool streaming;
};

// A slice from the tables, in two passes over sliceMask.
template <u32 Face>
void meshSliceFromTables(const SliceJob& job, s32 s, bool keepAll)
{
    const SliceLayout layout = layoutOf<Face>(*job.region, s);
    SliceLight<Face> light(*job.region, s);
    if (job.lit)
        light.prepareSides();
    const s32 width = layout.width, height = layout.height;
    const u32 cellCount = u32(width) * u32(height);
    MesherScratch& scratch = *job.scratch;
    const SolidRowLight<Face> rowLight(*job.region, layout, s, job.lit);
    auto lightKey = [&](s32 column, s32 row) {
        return rowLight.covers(column, row) ? rowLight.key(column, row) : light.key(column, row);
    };
    scratch.sliceMask.reserve(cellCount);
    scratch.sliceRuns.reserve(cellCount);
    u64* const mask = scratch.sliceMask.cells;
    u32* const runs = scratch.sliceRuns.cells;

    // Pass 1: visibility and runs. A stretch of visible faces of one value
    // along a row is a run; its record goes into the cell of its first column.
    // The pass is compiled once with light keys and once without, so that
    // flat meshing carries nothing of the light in its loop.
    const bool andNot = Face != FACE_LEFT && Face != FACE_RIGHT && !keepAll;
    auto visibleIn = [&](s32 row, size_t word) {
        const u64* solid = layout.solid + size_t(row) * layout.rowStep + word;
        return andNot ? solid[0] & ~solid[layout.neighbour] : solid[0];
    };
    auto findRuns = [&](auto keys) {
        constexpr bool litKeys = decltype(keys)::value;
        u32 runCount = 0;
        for (s32 row = 0; row < height; ++row)
        {
            // Most rows of a region are buried or empty: rows of one word
            // without a visible face are stepped over before anything is set up.
            if (layout.words == 1)
            {
                while (row < height && visibleIn(row, 0) == 0)
                    ++row;
                if (row == height)
                    break;
            }
            const u8* values = layout.cells + size_t(row) * layout.cellRowStep;
            const u32 rowStart = u32(row) * u32(width);
            s32 runStart = 0, runEnd = -1;
            u32 runValue = 0;
            for (size_t word = 0; word < layout.words; ++word)
            {
                u64 visible = visibleIn(row, word);
                while (visible)
                {
                    const s32 column = s32(word * 64) + lowestBit(visible);
                    visible &= visible - 1;
                    u32 value = values[size_t(column) * layout.cellStep];
                    if constexpr (litKeys)
                        value |= lightKey(column, row);
                    if (column == runEnd && value == runValue)
                    {
                        runEnd = column + 1;
                        continue;
                    }
                    if (runEnd > 0)
                    {
                        mask[rowStart + runStart] = runRecord(runEnd - runStart, runValue);
                        runs[runCount++] = rowStart + runStart;
                    }
                    runStart = column;
                    runEnd = column + 1;
                    runValue = value;
                }
            }
            if (runEnd > 0)
            {
                mask[rowStart + runStart] = runRecord(runEnd - runStart, runValue);
                runs[runCount++] = rowStart + runStart;
            }
        }
        return runCount;
    };
    const u32 runCount = job.lit ? findRuns(std::true_type()) : findRuns(std::false_type());
    if (runCount == 0)
        return;

    // Pass 2: stacking and emission. A run takes in the identical runs that
    // start in its column in the rows below; their records are cleared so
    // they are not drawn again. Runs are visited in row order, so the quads
    // come out row by row, each row from its first column.
    // The pass is compiled for each kind of quad (lit, flat with height
    // shading, flat), each on a copy of the job that says which: the
    // compiler keeps the copy's fields in registers, as the vertex stores
    // cannot reach it, and leaves out what the other kinds need.
    // Each kind is compiled twice more, for cached and streaming stores.
    QuadAppender out(*job.mesh, runCount, scratch);
    auto writeQuads = [&](auto lit, auto shaded, auto stores) {
        constexpr Stores how = decltype(stores)::value;
        SliceJob quadJob = job;
        quadJob.lit = decltype(lit)::value;
        quadJob.heightShading = decltype(shaded)::value;
        for (u32 i = 0; i < runCount; ++i)
        {
            const u32 start = runs[i];
            const u64 run = mask[start];
            if (run == 0)
                continue;  // stacked under a run of an earlier row
            mask[start] = 0;
            s32 stacked = 1;
            for (u32 below = start + u32(width); below < cellCount && mask[below] == run; below += u32(width))
            {
                mask[below] = 0;
                ++stacked;
            }
            writeQuad<Face, how>(quadJob, out.next<Face, how>(), s32(start % u32(width)),
                                 s32(start / u32(width)), s, s32(run >> 16), stacked, u32(run & 0xFFFF));
        }
    };
    auto writeQuadsOfKind = [&](auto lit, auto shaded) {
        if (out.streams())
            writeQuads(lit, shaded, std::integral_constant<Stores, Stores::Streaming>());
        else
            writeQuads(lit, shaded, std::integral_constant<Stores, Stores::Cached>());
    };
    if (job.lit)
        writeQuadsOfKind(std::true_type(), std::false_type());
    else if (job.heightShading)
        writeQuadsOfKind(std::false_type(), std::true_type());
    else
        writeQuadsOfKind(std::false_type(), std::false_type());
}

template <u32 Face> u32 takeQuad(CubeMeshBuffer& mesh);

// A slice one mask row at a time, straight from the cells: the runs of
// each row are matched against those of the row before, as the tables'
// stacking does, and a stack's quad is written when the stack ends.
template <u32 Face>
void meshSliceByRows(const SliceJob& job, s32 s, bool keepAll)
{
    using A = FaceAxes<Face>;
    const Region& region = *job.region;
    const s32 width = region.count[A::column], height = region.count[A::row];
    const size_t sizeX = size_t(region.volumeSize[0]), layer = sizeX * size_t(region.volumeSize[2]);
    const size_t strides[3] = {1, layer, sizeX};  // bytes from one cell to the next along x, y, z
    const size_t cellStep = strides[A::column], cellRowStep = strides[A::row];
    const u8* const sliceCells = region.cellAt(A::slice == 0 ? s : 0, A::slice == 1 ? s : 0,
                                               A::slice == 2 ? s : 0);
    // The neighbours across the faces, unless they lie beyond the volume.
    const s32 neighbourSlice = region.first[A::slice] + s + A::step;
    const bool neighbourInside = neighbourSlice >= 0 && neighbourSlice < region.volumeSize[A::slice];
    const ptrdiff_t toNeighbour = A::step * ptrdiff_t(strides[A::slice]);
    const bool hideCovered = neighbourInside && !keepAll;
    SliceLight<Face> light(region, s);
    if (job.lit)
        light.prepareSides();

    std::vector<RowRun>& previous = job.scratch->previousRowRuns;
    std::vector<RowRun>& current = job.scratch->rowRuns;
    previous.clear();
    CubeMeshBuffer& mesh = *job.mesh;
    auto endStack = [&](const RowRun& run) {
        writeQuad<Face>(job, mesh.vertexBuffer->pointer() + run.quad, run.column, run.firstRow, s,
                        run.width, run.height, run.value);
    };
    for (s32 row = 0; row < height; ++row)
    {
        // The row's runs of visible faces; eight empty cells in a row are
        // stepped over at once where the cells lie side by side.
        current.clear();
        const u8* cells = sliceCells + size_t(row) * cellRowStep;
        s32 runStart = 0;
        u32 runValue = 0;
        auto endRun = [&](s32 end) {
            if (runValue != 0)
                current.push_back(RowRun{runStart, end - runStart, runValue, row, 1, 0});
        };
        for (s32 column = 0; column < width;)
        {
            if (cellStep == 1 && column + 8 <= width)
            {
                u64 eight;
                std::memcpy(&eight, cells + column, 8);
                if (eight == 0)
                {
                    endRun(column);
                    runValue = 0;
                    column += 8;
                    continue;
                }
            }
            const u8* cell = cells + size_t(column) * cellStep;
            u32 value = *cell;
            if (value != 0 && hideCovered && cell[toNeighbour] != 0)
                value = 0;
            if (value != 0 && job.lit)
                value |= light.key(column, row);
            if (value != runValue)
            {
                endRun(column);
                runStart = column;
                runValue = value;
            }
            ++column;
        }
        endRun(width);

        // Stacking: a run continues the stack of the run above it when both
        // start in the same column with the same width and value.
        size_t above = 0;
        for (RowRun& run : current)
        {
            while (above < previous.size() && previous[above].column < run.column)
                endStack(previous[above++]);
            const bool continues = above < previous.size() && previous[above].column == run.column &&
                                   previous[above].width == run.width &&
                                   previous[above].value == run.value;
            if (continues)
            {
                run.firstRow = previous[above].firstRow;
                run.height = previous[above].height + 1;
                run.quad = previous[above].quad;
                ++above;
            }
            else
                run.quad = takeQuad<Face>(mesh);
        }
        while (above < previous.size())
            endStack(previous[above++]);
        std::swap(previous, current);
    }
    for (const RowRun& run : previous)
        endStack(run);
    previous.clear();
}

// ---------------------------------------------------------------------------
// Helpers.

const video::SColor kWhite(0xFFFFFFFF);

// Read origins are whole numbers of cells; beyond this no volume is reached.
const f32 kFarthestOrigin = 1073741824.0f;

s32 lowestBit(u64 bits)
{
#ifdef _MSC_VER
    unsigned long index;
    _BitScanForward64(&index, bits);
    return s32(index);
#else
    return __builtin_ctzll(bits);
#endif
}

// The set bits, by halves (no popcount instruction is assumed).
s32 bitCount(u64 bits)
{
    bits = bits - ((bits >> 1) & 0x5555555555555555ULL);
    bits = (bits & 0x3333333333333333ULL) + ((bits >> 2) & 0x3333333333333333ULL);
    bits = (bits + (bits >> 4)) & 0x0F0F0F0F0F0F0F0FULL;
    return s32((bits * 0x0101010101010101ULL) >> 56);
}

// Turns a square of Size by Size bits over its diagonal: bit c of word r
// goes to bit r of word c, for words 0 to Size - 1 and their low Size bits
// (Size 64 or 32; the rest of the 64 words stays as it is). Each round
// swaps blocks half as big as the last.
template <int Size> void transposeBits(u64 square[64])
{
    u64 mask = (u64(1) << (Size / 2)) - 1;
    for (int j = Size / 2; j != 0; j >>= 1, mask ^= mask << j)
        for (int k = 0; k < Size; k = ((k | j) + 1) & ~j)
        {
            const u64 swapped = ((square[k] >> j) ^ square[k | j]) & mask;
            square[k] ^= swapped << j;
            square[k | j] ^= swapped;
        }
}

// Bit i set where byte i of the eight is not 0.
u64 solidBitsOf8(const u8* bytes)
{
    u64 word;
    std::memcpy(&word, bytes, 8);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    word = __builtin_bswap64(word);
#endif
    const u64 low7 = 0x7F7F7F7F7F7F7F7FULL;
    const u64 nonZero = (((word & low7) + low7) | word) & ~low7;  // top bit of each byte
    return ((nonZero >> 7) * 0x0102040810204080ULL) >> 56;          // gathered into one byte
}

// Bit i set where byte i of the sixteen is not 0.
u64 solidBitsOf16(const u8* bytes)
{
#if defined(__SSE2__) || defined(_M_X64)
    const __m128i sixteen = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
    const int empty = _mm_movemask_epi8(_mm_cmpeq_epi8(sixteen, _mm_setzero_si128()));
    return u64(~empty & 0xFFFF);
#else
    return solidBitsOf8(bytes) | (solidBitsOf8(bytes + 8) << 8);
#endif
}

// Whether the n bytes from bytes on are all 0, eight at a time.
bool allZero(const u8* bytes, size_t n)
{
    size_t i = 0;
    for (; i + 8 <= n; i += 8)
    {
        u64 eight;
        std::memcpy(&eight, bytes + i, 8);
        if (eight != 0)
            return false;
    }
    for (; i < n; ++i)
        if (bytes[i] != 0)
            return false;
    return true;
}

// Whether the cells x0 to x1 - 1 of the rows z0 to z1 - 1 of layer y
// (local) are all empty; one stretch of memory when the rows are whole
// rows of the volume.
bool rowsEmpty(const Region& region, s32 y, s32 z0, s32 z1, s32 x0, s32 x1)
{
    const u8* first = region.cellAt(x0, y, z0);
    if (x0 == 0 && x1 == region.volumeSize[0] && region.first[0] == 0)
        return allZero(first, size_t(x1) * size_t(z1 - z0));
    for (s32 z = z0; z < z1; ++z)
        if (!allZero(region.cellAt(x0, y, z), size_t(x1 - x0)))
            return false;
    return true;
}

// Fills the region's block of slices holding s: one pass over the block's
// cells in the order they lie in memory, whatever the direction's slices.
template <u32 Face>
void findVisibleSlices(Region& region, s32 s)
{
    using A = FaceAxes<Face>;
    const s32 first = s - s % Region::kSliceBlock;
    const s32 last = std::min(first + Region::kSliceBlock, region.count[A::slice]);
    region.blockFace = Face;
    region.blockFirst = first;
    std::memset(region.blockSlices, 0, sizeof region.blockSlices);
    auto mark = [&](s32 slice) { region.blockSlices[(slice - first) >> 6] |= u64(1) << ((slice - first) & 63); };
    auto marked = [&](s32 slice) {
        return (region.blockSlices[(slice - first) >> 6] >> ((slice - first) & 63)) & 1;
    };
    const s32 nx = region.count[0], ny = region.count[1], nz = region.count[2];
    const size_t sizeX = size_t(region.volumeSize[0]), layer = sizeX * size_t(region.volumeSize[2]);
    // A neighbour across the face lies inside the volume when its volume
    // coordinate along the slice axis does.
    auto inside = [&](s32 localSlice) {
        const s32 v = region.first[A::slice] + localSlice + A::step;
        return v >= 0 && v < region.volumeSize[A::slice];
    };
    if constexpr (Face == FACE_TOP || Face == FACE_UNDERSIDE)
    {
        const ptrdiff_t toNeighbour = A::step * ptrdiff_t(layer);
        for (s32 y = first; y < last; ++y)
        {
            if (rowsEmpty(region, y, 0, nz, 0, nx))
                continue;
            const bool across = inside(y);
            for (s32 z = 0; z < nz && !marked(y); ++z)
            {
                const u8* row = region.cellAt(0, y, z);
                for (s32 x = 0; x < nx; ++x)
                    if (row[x] != 0 && (!across || row[x + toNeighbour] == 0))
                    {
                        mark(y);
                        break;
                    }
            }
        }
    }
    else if constexpr (Face == FACE_FRONT || Face == FACE_BACK)
    {
        const ptrdiff_t toNeighbour = A::step * ptrdiff_t(sizeX);
        for (s32 y = 0; y < ny; ++y)
        {
            if (rowsEmpty(region, y, first, last, 0, nx))
                continue;
            for (s32 z = first; z < last; ++z)
            {
                if (marked(z))
                    continue;
                const bool beside = inside(z);
                const u8* row = region.cellAt(0, y, z);
                for (s32 x = 0; x < nx; ++x)
                    if (row[x] != 0 && (!beside || row[x + toNeighbour] == 0))
                    {
                        mark(z);
                        break;
                    }
            }
        }
    }
    else
    {
        for (s32 y = 0; y < ny; ++y)
        {
            if (rowsEmpty(region, y, 0, nz, first, last))
                continue;
            for (s32 z = 0; z < nz; ++z)
            {
                const u8* row = region.cellAt(0, y, z);
                for (s32 x = first; x < last; ++x)
                    if (row[x] != 0 && (!inside(x) || row[x + A::step] == 0))
                        mark(x);
            }
        }
    }
}

template <u32 Face>
bool sliceHasVisibleFace(Region& region, s32 s)
{
    if (region.blockFace != Face || s < region.blockFirst || s >= region.blockFirst + Region::kSliceBlock)
        findVisibleSlices<Face>(region, s);
    const s32 bit = s - region.blockFirst;
    return (region.blockSlices[bit >> 6] >> (bit & 63)) & 1;
}

bool wholeNumbers(const core::vector3df& origin, s32 out[3])
{
    const f32* f = &origin.X;
    for (int a = 0; a < 3; ++a)
    {
        if (!(f[a] > -kFarthestOrigin && f[a] < kFarthestOrigin))
            return false;
        out[a] = s32(f[a]);
    }
    return true;
}

// Clips the request to the volume and, when the tables can hold the
// region, fills the rows of solid bits.
void prepareRegion(Region& region, const core::vector3df& readOrigin, const core::vector3di& regionSize,
                   const core::vector3di& volumeSize, const u8* cells, MesherScratch& scratch)
{
    const s32* requested = &regionSize.X;
    const s32* volume = &volumeSize.X;
    s32 origin[3];
    const bool readable = wholeNumbers(readOrigin, origin);
    region.cells = cells;
    region.sideFace = 0;
    region.acrossChosen = false;
    region.solidAcross = nullptr;
    region.byRows = false;
    region.blockFace = 0;
    region.sideBlockFirst = -1;
    bool empty = !readable || !cells;
    for (int a = 0; a < 3; ++a)
    {
        region.volumeSize[a] = volume[a];
        const s64 start = origin[a];
        const s64 lo = start > 0 ? start : 0;
        const s64 end = start + requested[a];
        const s64 hi = end < volume[a] ? end : volume[a];
        empty = empty || hi <= lo;
        region.first[a] = s32(lo);
        region.count[a] = hi > lo ? s32(hi - lo) : 0;
        region.skipped[a] = s32(lo - start);
    }
    if (empty)
    {
        region.count[0] = region.count[1] = region.count[2] = 0;
        return;
    }

    const s32 nx = region.count[0], ny = region.count[1], nz = region.count[2];
    region.rowWords = (size_t(nx) + 63) / 64;
    region.sideWords = (size_t(nz) + 63) / 64;
    const size_t solidWords = size_t(ny + 1) * size_t(nz + 2) * region.rowWords;
    const size_t endWords = size_t(ny) * size_t(nz);
    const size_t sideWords = size_t(nx) * size_t(ny) * region.sideWords;
    const size_t acrossWords = size_t(nx) * size_t(ny + 2) * ((size_t(nz) + 2 + 63) / 64 + 1);
    const size_t x = size_t(nx), y = size_t(ny), z = size_t(nz);
    // Whole cache lines a slice, and one more, so that the copies of one
    // cell in the block's slices fall in different sets of the caches.
    region.sideCellStride = (y * z + 63) / 64 * 64 + 64;
    const size_t sideCellWords = Region::kSideBlock * region.sideCellStride / sizeof(u64);
    const size_t largestSlice = std::max(x * z, std::max(x * y, z * y));
    const size_t tableBytes = (solidWords + endWords + sideWords + sideCellWords + acrossWords) * sizeof(u64) +
                              largestSlice * (sizeof(u64) + sizeof(u32));
    // The region's cells are in memory, so no product above overflows.
    if (tableBytes > scratch.tableLimit)
    {
        region.byRows = true;
        return;
    }
    scratch.regionBits.reserve(solidWords + endWords + sideWords + sideCellWords);
    std::memset(scratch.regionBits.cells, 0, (solidWords + endWords) * sizeof(u64));
    region.solid = scratch.regionBits.cells;
    region.rowEnds = region.solid + solidWords;
    region.sideRows = region.rowEnds + endWords;
    region.sideCells = reinterpret_cast<u8*>(region.sideRows + sideWords);

    // Layer count y and rows -1 and count z are read only where they lie
    // inside the volume; elsewhere their bits stay 0.
    const s32 lastLayer = std::min(ny, volume[1] - 1 - region.first[1]);
    const s32 firstRow = std::max(-1, -region.first[2]);
    const s32 lastRow = std::min(nz, volume[2] - 1 - region.first[2]);
    const size_t sizeX = size_t(volume[0]);
    const bool cellBefore = region.first[0] > 0;
    const bool cellAfter = region.first[0] + nx < volume[0];
    for (s32 ly = 0; ly <= lastLayer; ++ly)
    {
        const u8* row = region.cellAt(0, ly, firstRow);
        u64* bits = const_cast<u64*>(region.solidRow(ly, firstRow));
        for (s32 lz = firstRow; lz <= lastRow; ++lz, row += sizeX, bits += region.rowWords)
        {
            s32 lx = 0;
            for (; lx + 16 <= nx; lx += 16)
                bits[lx >> 6] |= solidBitsOf16(row + lx) << (lx & 63);
            for (; lx + 8 <= nx; lx += 8)
                bits[lx >> 6] |= solidBitsOf8(row + lx) << (lx & 63);
            for (; lx < nx; ++lx)
                bits[lx >> 6] |= u64(row[lx] != 0) << (lx & 63);
        }
        if (ly == ny || !(cellBefore || cellAfter))
            continue;
        row = region.cellAt(0, ly, 0);
        u64* ends = region.rowEnds + size_t(ly) * size_t(nz);
        for (s32 lz = 0; lz < nz; ++lz, row += sizeX)
            ends[lz] = u64(cellBefore && row[-1] != 0) | (u64(cellAfter && row[nx] != 0) << 1);
    }
}

// Sorts the visible left or right faces of the region into rows along z,
// one set of rows per slice. A face is visible where a cell is solid and
// the cell beside it, one bit over in the same row, is not.
template <u32 Face>
void sortSideFaces(Region& region)
{
    const s32 nx = region.count[0], ny = region.count[1], nz = region.count[2];
    const size_t words = region.rowWords;
    const u64 lastBit = u64(1) << ((nx - 1) & 63);
    for (s32 y = 0; y < ny; ++y)
    {
        // The rows of a layer lie one after another, as do their ends.
        const u64* solid = region.solidRow(y, 0);
        for (s32 z = 0; z < nz; ++z, solid += words)
        {
            const u64 ends = region.rowEndsOf(y, z);
            for (size_t w = 0; w < words; ++w)
            {
                u64 beside;
                if constexpr (Face == FACE_LEFT)
                    beside = (solid[w] << 1) | (w > 0 ? solid[w - 1] >> 63 : ends & 1);
                else
                    beside = (solid[w] >> 1) | (w + 1 < words ? solid[w + 1] << 63 : (ends >> 1) * lastBit);
                u64 visible = solid[w] & ~beside;
                while (visible)
                {
                    const s32 x = s32(w * 64) + lowestBit(visible);
                    visible &= visible - 1;
                    region.sideRow(x, y)[size_t(z) >> 6] |= u64(1) << (z & 63);
                }
            }
        }
    }
}

// Lit left and right faces read their occlusion from the region's rows
// along x a bit at a time, or, where they are many, from a copy of the
// rows along z made once. The copy turns over blocks of 64 by 64 bits, some
// fourteen hundred instructions each; reading a face from it instead of
// bit by bit saves some thirty-five. The faces of the first side
// direction (in sideRows) stand for both.
void chooseSolidAcross(Region& region, ScratchTable<u64>& table)
{
    if (region.acrossChosen)
        return;
    region.acrossChosen = true;
    const s32 nx = region.count[0], ny = region.count[1], nz = region.count[2];
    const size_t blocks = size_t(ny + 1) * ((size_t(nz) + 2 + 63) / 64) * region.rowWords;
    const size_t enoughFaces = 20 * blocks + 1;
    size_t sideFaces = 0;
    const size_t sideWords = size_t(nx) * size_t(ny) * region.sideWords;
    for (size_t w = 0; w < sideWords && sideFaces < enoughFaces; ++w)
        if (region.sideRows[w] != 0)
            sideFaces += size_t(bitCount(region.sideRows[w]));
    if (sideFaces >= enoughFaces)
        prepareSolidAcross(region, table);
}

// Turns the region's rows of solid bits along x into rows along z, and
// adds the layer below the region from the cells where the volume has one.
void prepareSolidAcross(Region& region, ScratchTable<u64>& table)
{
    const s32 nx = region.count[0], ny = region.count[1], nz = region.count[2];
    const size_t words = (size_t(nz) + 2 + 63) / 64 + 1;
    const size_t perSlice = size_t(ny + 2) * words;
    table.reserve(size_t(nx) * perSlice);
    u64* const across = table.cells;
    std::memset(across, 0, size_t(nx) * perSlice * sizeof(u64));
    auto set = [&](s32 x, s32 y, s32 z) {
        u64* row = across + size_t(x) * perSlice + size_t(y + 1) * words;
        row[size_t(z + 1) >> 6] |= u64(1) << ((z + 1) & 63);
    };
    // Blocks of 64 rows (z + 1) by 64 cells (x) of a layer, turned over
    // whole: word x of the turned block holds the block's rows' bits x.
    const s32 rows = nz + 2;
    u64 block[64];
    for (s32 y = 0; y <= ny; ++y)
        for (s32 firstRow = 0; firstRow < rows; firstRow += 64)
            for (size_t w = 0; w < region.rowWords; ++w)
            {
                const s32 blockRows = std::min(64, rows - firstRow);
                const s32 blockCells = std::min(64, nx - s32(w * 64));
                // A block of at most 32 by 32 bits is turned over in its
                // corner alone, a round less and half the words.
                const bool small = blockRows <= 32 && blockCells <= 32;
                for (s32 r = 0; r < (small ? 32 : 64); ++r)
                    block[r] = r < blockRows ? region.solidRow(y, firstRow + r - 1)[w] : 0;
                if (small)
                    transposeBits<32>(block);
                else
                    transposeBits<64>(block);
                u64* out = across + (w * 64) * perSlice + size_t(y + 1) * words + size_t(firstRow >> 6);
                for (s32 x = 0; x < blockCells; ++x, out += perSlice)
                    *out = block[x];
            }
    if (region.first[1] > 0)
    {
        const s32 firstRow = std::max(-1, -region.first[2]);
        const s32 lastRow = std::min(nz, region.volumeSize[2] - 1 - region.first[2]);
        for (s32 z = firstRow; z <= lastRow; ++z)
        {
            const u8* row = region.cellAt(0, -1, z);
            for (s32 x = 0; x < nx; ++x)
                if (row[x] != 0)
                    set(x, -1, z);
        }
    }
    region.solidAcross = across;
    region.acrossWords = words;
}

void prepareSideRows(Region& region, u32 face)
{
    if (region.sideFace == face)
        return;
    region.sideFace = face;
    std::memset(region.sideRows, 0,
                size_t(region.count[0]) * size_t(region.count[1]) * region.sideWords * sizeof(u64));
    if (face == FACE_LEFT)
        sortSideFaces<FACE_LEFT>(region);
    else
        sortSideFaces<FACE_RIGHT>(region);
}

// Copies the cells of the block of side slices that holds local slice x,
// unless they are there already. One pass reads each row of the volume's
// cells once, eight slices' cells at a time.
void prepareSideCells(Region& region, s32 x)
{
    const s32 first = x - x % Region::kSideBlock;
    if (region.sideBlockFirst == first)
        return;
    region.sideBlockFirst = first;
    const s32 ny = region.count[1], nz = region.count[2];
    const s32 slices = std::min(Region::kSideBlock, region.count[0] - first);
    const size_t stride = region.sideCellStride, sizeX = size_t(region.volumeSize[0]);
    u8* const out = region.sideCells;
    for (s32 y = 0; y < ny; ++y)
    {
        const u8* cell = region.cellAt(first, y, 0);
        u8* const rowOut = out + size_t(y) * size_t(nz);
        s32 z = 0;
#if defined(__SSE2__) || defined(_M_X64)
        // Eight rows of eight cells turned at once: row z + j's cell of
        // slice k becomes byte j of slice k's eight.
        if (slices == Region::kSideBlock)
            for (; z + 8 <= nz; z += 8, cell += 8 * sizeX)
            {
                auto rowOf = [&](s32 j) {
                    return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(cell + size_t(j) * sizeX));
                };
                const __m128i r01 = _mm_unpacklo_epi8(rowOf(0), rowOf(1));
                const __m128i r23 = _mm_unpacklo_epi8(rowOf(2), rowOf(3));
                const __m128i r45 = _mm_unpacklo_epi8(rowOf(4), rowOf(5));
                const __m128i r67 = _mm_unpacklo_epi8(rowOf(6), rowOf(7));
                const __m128i low03 = _mm_unpacklo_epi16(r01, r23), high03 = _mm_unpackhi_epi16(r01, r23);
                const __m128i low47 = _mm_unpacklo_epi16(r45, r67), high47 = _mm_unpackhi_epi16(r45, r67);
                // Two slices' eight cells in each, the lower slice in the low half.
                const __m128i pairs[4] = {_mm_unpacklo_epi32(low03, low47), _mm_unpackhi_epi32(low03, low47),
                                          _mm_unpacklo_epi32(high03, high47), _mm_unpackhi_epi32(high03, high47)};
                for (int p = 0; p < 4; ++p)
                {
                    _mm_storel_epi64(reinterpret_cast<__m128i*>(rowOut + size_t(2 * p) * stride + size_t(z)),
                                     pairs[p]);
                    _mm_storel_epi64(reinterpret_cast<__m128i*>(rowOut + size_t(2 * p + 1) * stride + size_t(z)),
                                     _mm_srli_si128(pairs[p], 8));
                }
            }
#endif
        if (slices == Region::kSideBlock)
            for (; z < nz; ++z, cell += sizeX)
            {
                u8 eight[Region::kSideBlock];
                std::memcpy(eight, cell, sizeof eight);
                for (s32 k = 0; k < Region::kSideBlock; ++k)
                    rowOut[size_t(k) * stride + size_t(z)] = eight[k];
            }
        else
            for (; z < nz; ++z, cell += sizeX)
                for (s32 k = 0; k < slices; ++k)
                    rowOut[size_t(k) * stride + size_t(z)] = cell[k];
    }
}

template <u32 Face>
SliceLayout layoutOf(const Region& region, s32 s)
{
    using A = FaceAxes<Face>;
    SliceLayout layout;
    layout.width = region.count[A::column];
    layout.height = region.count[A::row];
    const size_t sizeX = size_t(region.volumeSize[0]), layer = sizeX * size_t(region.volumeSize[2]);
    if constexpr (Face == FACE_TOP)
    {
        layout.words = region.rowWords;
        layout.solid = region.solidRow(s, 0);
        layout.rowStep = region.rowWords;
        layout.neighbour = region.solidRow(s + 1, 0) - layout.solid;
        layout.cells = region.cellAt(0, s, 0);
        layout.cellRowStep = sizeX;
        layout.cellStep = 1;
    }
    else if constexpr (Face == FACE_UNDERSIDE)
    {
        // Slice 0, whose layer below the tables lack, is meshed by rows.
        layout.words = region.rowWords;
        layout.solid = region.solidRow(s, 0);
        layout.rowStep = region.rowWords;
        layout.neighbour = region.solidRow(s - 1, 0) - layout.solid;
        layout.cells = region.cellAt(0, s, 0);
        layout.cellRowStep = sizeX;
        layout.cellStep = 1;
    }
    else if constexpr (Face == FACE_FRONT || Face == FACE_BACK)
    {
        layout.words = region.rowWords;
        layout.solid = region.solidRow(0, s);
        layout.rowStep = size_t(region.count[2] + 2) * region.rowWords;
        layout.neighbour = region.solidRow(0, s + A::step) - layout.solid;
        layout.cells = region.cellAt(0, 0, s);
        layout.cellRowStep = layer;
        layout.cellStep = 1;
    }
    else
    {
        layout.words = region.sideWords;
        layout.solid = region.sideRow(s, 0);
        layout.rowStep = size_t(region.count[0]) * region.sideWords;
        layout.neighbour = 0;
        layout.cells = region.sideCellsOf(s);
        layout.cellRowStep = size_t(region.count[2]);
        layout.cellStep = 1;
    }
    return layout;
}

// Streaming stores of 16 and 8 bytes, as the quads need them: x86-64.
#if defined(__x86_64__) || defined(_M_X64)
constexpr bool kStreamingStores = true;
#else
constexpr bool kStreamingStores = false;
#endif

// Inline, as next(): with all of it in view, the compiler keeps the
// appender's cursors in registers while a slice's quads are written.
inline QuadAppender::QuadAppender(CubeMeshBuffer& mesh, u32 mostQuads, MesherScratch& scratch)
    : mesh(mesh), scratch(scratch), base(mesh.vertexCount), basePair(mesh.vertexCount * kBothHalves)
{
    const u32 vertices = mesh.vertexCount + 4 * mostQuads;
    const u32 indices = mesh.primitiveCount * 3 + 6 * mostQuads;
    mesh.makeRoom(vertices, indices);
    mesh.vertexBuffer->set_used(vertices);
    mesh.indexBuffer->set_used(indices);
    vertex = mesh.vertexBuffer->pointer() + mesh.vertexCount;
    index = static_cast<u32*>(mesh.indexBuffer->pointer()) + mesh.primitiveCount * 3;
    // A quad's vertices are nine 16-byte slots and its indices three 8-byte
    // ones, so aligned first quads keep every later one aligned.
    const size_t roomBytes = size_t(mesh.vertexBuffer->allocated_size()) * sizeof(video::S3DVertex);
    streaming = kStreamingStores && roomBytes >= scratch.streamedMeshBytes &&
                reinterpret_cast<std::uintptr_t>(vertex) % 16 == 0 &&
                reinterpret_cast<std::uintptr_t>(index) % 8 == 0;
}

inline QuadAppender::~QuadAppender()
{
    if (streaming)
    {
        // Streaming stores are not ordered with the stores after them: the
        // fence makes them seen before the mesh is handed on (to another
        // thread, say).
#if defined(__x86_64__) || defined(_M_X64)
        _mm_sfence();
#endif
        scratch.streamedQuads += (base - mesh.vertexCount) / 4;
    }
    mesh.primitiveCount += (base - mesh.vertexCount) / 2;
    mesh.vertexCount = base;
    mesh.vertexBuffer->set_used(mesh.vertexCount);
    mesh.indexBuffer->set_used(mesh.primitiveCount * 3);
}

// The two triangles of the quad whose first vertex is base, each wound
// outward: (b - a) x (c - a) points along the face's normal. writeQuad lays
// the corners of the top, back and left faces round one way (0 2 3 and
// 0 3 1) and those of the front, right and bottom faces round the other
// (0 3 2 and 0 1 3). The second pattern is the first with each triangle's last two
// vertices swapped: every triangle keeps the vertex it starts from, and the
// software rasterizer draws the very same pixels as before (swapping the
// first two instead moved a few pixels where triangles are clipped).
template <u32 Face>
MESHER_INLINE void writeQuadIndices(u32* index, u32 base)
{
    constexpr bool turned = Face == FACE_FRONT || Face == FACE_RIGHT || Face == FACE_UNDERSIDE;
#if defined(__SSE2__) || defined(_M_X64)
    const __m128i first = _mm_set1_epi32(s32(base));
    const __m128i head = turned ? _mm_setr_epi32(0, 3, 2, 0) : _mm_setr_epi32(0, 2, 3, 0);
    const __m128i tail = turned ? _mm_setr_epi32(1, 3, 0, 0) : _mm_setr_epi32(3, 1, 0, 0);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(index), _mm_add_epi32(first, head));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(index + 4), _mm_add_epi32(first, tail));
#else
    const u32 straight[6] = {0, 2, 3, 0, 3, 1};
    const u32 swapped[6] = {0, 3, 2, 0, 1, 3};
    const u32* pattern = turned ? swapped : straight;
    for (int i = 0; i < 6; ++i)
        index[i] = base + pattern[i];
#endif
}

// writeQuadIndices' six indices as three streamed 8-byte pairs: the quad's
// first vertex in both halves (basePair) plus the pair's two offsets, the
// first index in the low half (x86 is little-endian). Vertex numbers stay
// far below 2^32 - 3, so no half carries into the other.
template <u32 Face>
MESHER_INLINE void streamQuadIndices(u32* index, u64 basePair)
{
    constexpr bool turned = Face == FACE_FRONT || Face == FACE_RIGHT || Face == FACE_UNDERSIDE;
    constexpr u64 straight[3] = {2 * kBothHalves - 2, 3, kBothHalves + 2};  // (0 2) (3 0) (3 1)
    constexpr u64 swapped[3] = {3 * kBothHalves - 3, 2, 3 * kBothHalves - 2};  // (0 3) (2 0) (1 3)
    const u64* pairs = turned ? swapped : straight;
#if defined(__x86_64__) || defined(_M_X64)
    long long* out = reinterpret_cast<long long*>(index);
    for (int i = 0; i < 3; ++i)
        _mm_stream_si64(out + i, static_cast<long long>(basePair + pairs[i]));
#else
    (void)pairs;
    writeQuadIndices<Face>(index, u32(basePair));  // never streamed here (kStreamingStores)
#endif
}

// Appends one quad whose corners are written later, and returns its first
// vertex.
template <u32 Face>
u32 takeQuad(CubeMeshBuffer& mesh)
{
    const u32 base = mesh.vertexCount;
    const u32 firstIndex = mesh.primitiveCount * 3;
    mesh.makeRoom(base + 4, firstIndex + 6);
    mesh.vertexBuffer->set_used(base + 4);
    mesh.indexBuffer->set_used(firstIndex + 6);
    writeQuadIndices<Face>(static_cast<u32*>(mesh.indexBuffer->pointer()) + firstIndex, base);
    mesh.vertexCount += 4;
    mesh.primitiveCount += 2;
    return base;
}

static_assert(sizeof(video::S3DVertex) == 36, "a vertex is nine floats: position, normal, colour, texture");

// A quad's four vertices, slot by slot, 144 bytes: corners a to d, each
// with the normal, its colour and texture coordinates (0, 0). With SSE2
// these are nine 16-byte stores, each made from the values it covers. The
// colours ride in float lanes, which keeps their bits only where floats
// never pass through the x87 unit (it would quieten the signalling NaNs
// among them): x86-64.
template <Stores How>
MESHER_INLINE void storeCornerColours(video::S3DVertex* quad, const core::vector3df& a,
                                      const core::vector3df& b, const core::vector3df& c,
                                      const core::vector3df& d, const core::vector3df& n,
                                      video::SColor c0, video::SColor c1, video::SColor c2,
                                      video::SColor c3)
{
#if defined(__x86_64__) || defined(_M_X64)
    f32 k0, k1, k2, k3;  // the colours' bits, carried in float lanes
    std::memcpy(&k0, &c0.color, 4);
    std::memcpy(&k1, &c1.color, 4);
    std::memcpy(&k2, &c2.color, 4);
    std::memcpy(&k3, &c3.color, 4);
    f32* out = reinterpret_cast<f32*>(quad);
    // Streaming, the slots are aligned (QuadAppender::streams).
    const auto put = [](f32* at, __m128 slot) {
        if constexpr (How == Stores::Streaming)
            _mm_stream_ps(at, slot);
        else
            _mm_storeu_ps(at, slot);
    };
    put(out + 0, _mm_setr_ps(a.X, a.Y, a.Z, n.X));
    put(out + 4, _mm_setr_ps(n.Y, n.Z, k0, 0));
    put(out + 8, _mm_setr_ps(0, b.X, b.Y, b.Z));
    put(out + 12, _mm_setr_ps(n.X, n.Y, n.Z, k1));
    put(out + 16, _mm_setr_ps(0, 0, c.X, c.Y));
    put(out + 20, _mm_setr_ps(c.Z, n.X, n.Y, n.Z));
    put(out + 24, _mm_setr_ps(k2, 0, 0, d.X));
    put(out + 28, _mm_setr_ps(d.Y, d.Z, n.X, n.Y));
    put(out + 32, _mm_setr_ps(n.Z, k3, 0, 0));
#else
    const core::vector3df corner[4] = {a, b, c, d};
    const video::SColor colour[4] = {c0, c1, c2, c3};
    for (int i = 0; i < 4; ++i)
        quad[i] = video::S3DVertex(corner[i], n, colour[i], core::vector2df(0, 0));
#endif
}

// A quad whose two upper corners take one colour and the two lower ones
// another.
template <Stores How>
MESHER_INLINE void storeQuad(video::S3DVertex* quad, const core::vector3df corner[4],
                             const core::vector3df& n, video::SColor upper, video::SColor lower)
{
    storeCornerColours<How>(quad, corner[0], corner[1], corner[2], corner[3], n, upper, upper, lower, lower);
}

// The rectangle of width by height mask cells from (column, row) of slice
// s becomes the four vertices of a quad.
template <u32 Face, Stores How>
MESHER_INLINE void writeQuad(const SliceJob& job, video::S3DVertex* vertex, s32 column, s32 row,
                             s32 s, s32 width, s32 height, u32 key)
{
    using A = FaceAxes<Face>;
    const f32* world = &job.world.X;
    f32 centre[3];  // of the rectangle's first cell
    centre[A::column] = world[A::column] + column;
    centre[A::row] = world[A::row] + row;
    centre[A::slice] = world[A::slice] + s;
    const core::vector3df first(centre[0], centre[1], centre[2]);

    const f32 h = job.h;
    const f32 across = h + width - 1;  // far edge along the row
    const f32 up = h + height - 1;     // far edge across the rows
    core::vector3df q[4];
    core::vector3df normal;
    if constexpr (Face == FACE_TOP || Face == FACE_UNDERSIDE)
    {
        // The corners of a bottom lie as those of a top, half a cell lower.
        const f32 d = Face == FACE_TOP ? h : -h;
        q[0].set(-h, d, -h);
        q[1].set(across, d, -h);
        q[2].set(-h, d, up);
        q[3].set(across, d, up);
        normal.set(0, Face == FACE_TOP ? 1.f : -1.f, 0);
    }
    else if constexpr (Face == FACE_FRONT || Face == FACE_BACK)
    {
        const f32 d = Face == FACE_FRONT ? -h : h;
        q[0].set(-h, up, d);
        q[1].set(across, up, d);
        q[2].set(-h, -h, d);
        q[3].set(across, -h, d);
        normal.set(0, 0, Face == FACE_FRONT ? -1.f : 1.f);
    }
    else
    {
        const f32 d = Face == FACE_LEFT ? -h : h;
        q[0].set(d, up, -h);
        q[1].set(d, up, across);
        q[2].set(d, -h, -h);
        q[3].set(d, -h, across);
        normal.set(Face == FACE_LEFT ? -1.f : 1.f, 0, 0);
    }

    const FaceColours& colours = *job.colours;
    const u32 value = key & 0xFF;
    const s32 entry = s32(value) < colours.colourCount ? s32(value) : colours.colourCount - 1;
    const core::vector3df corner[4] = {first + q[0], first + q[1], first + q[2], first + q[3]};
    if (job.lit)
    {
        storeLitQuad<Face, How>(vertex, corner, normal, colours.top[entry], key >> 8,
                           job.scratch->litCorners);
        return;
    }

    // Height shading darkens by the height of cell centres: the face's layer
    // on top and bottom, the lower and the upper edge of the quad on the
    // sides.
    video::SColor upper, lower;
    if constexpr (Face == FACE_TOP || Face == FACE_UNDERSIDE)
    {
        upper = lower = Face == FACE_TOP ? colours.top[entry] : colours.underside[entry];
        if (job.heightShading)
            upper = lower = job.scratch->blends.towardBlack(upper, first.Y * job.shadePerCell + 0.25f);
    }
    else
    {
        const video::SColor base = (Face == FACE_FRONT || Face == FACE_BACK) ? colours.frontBack[entry]
                                                                             : colours.leftRight[entry];
        upper = lower = base;
        if (job.heightShading)
        {
            BlendMemory& blends = job.scratch->blends;
            upper = blends.towardBlack(base, (first.Y + height) * job.shadePerCell + 0.25f);
            lower = blends.towardBlack(base, first.Y * job.shadePerCell + 0.25f);
        }
    }
    storeQuad<How>(vertex, corner, normal, upper, lower);
}

// The light rule's corner (voxel/LightRule.h) at each of writeQuad's
// corners q[0..3] of a face direction. writeQuad puts q[0] at the low
// column end, q[1] at the high one, q[2] and q[3] likewise on the other
// edge: on the high row end for tops and bottoms, the low one for the
// sides, whose rows run upward and whose q[0] is at the top.
template <u32 Face>
constexpr int ruleCornerOf(int q)
{
    using A = FaceAxes<Face>;
    constexpr bool flatFace = Face == FACE_TOP || Face == FACE_UNDERSIDE;
    const int columnSign = (q & 1) ? 1 : -1;
    const int rowSign = ((q >= 2) == flatFace) ? 1 : -1;
    const bool columnIsU = A::column == (A::slice + 1) % 3;
    const int du = columnIsU ? columnSign : rowSign, dv = columnIsU ? rowSign : columnSign;
    return dv < 0 ? (du < 0 ? 0 : 1) : (du > 0 ? 2 : 3);
}

// A lit quad: each corner the stored colour in the face's light and its
// corner's occlusion (levels packs the rule's four corners, two bits each).
// Every pattern of writeQuadIndices splits the quad along q[0]-q[3]; where
// q[1] and q[2] add up to more light, the corners are laid one place
// further round (q[1] q[3] q[0] q[2]), which keeps the winding and splits
// along q[1]-q[2] instead.
template <u32 Face, Stores How>
MESHER_INLINE void storeLitQuad(video::S3DVertex* quad, const core::vector3df corner[4],
                                const core::vector3df& n, video::SColor stored, u32 levels,
                                LitCornerMemory& memory)
{
    using A = FaceAxes<Face>;
    LitCornerMemory::Corners& lit = memory.slotFor(stored.color, Face << 8 | levels);
    const u64 key = LitCornerMemory::keyOf(stored.color, Face << 8 | levels);
    if (lit.key != key)
    {
        constexpr int r0 = ruleCornerOf<Face>(0), r1 = ruleCornerOf<Face>(1), r2 = ruleCornerOf<Face>(2),
                      r3 = ruleCornerOf<Face>(3);
        const f32 face = faceLightOnAxis(A::slice, A::step);
        const auto cornerColour = [&](int ruleCorner) {
            return litColour(stored, face * kCornerBrightness[(levels >> (2 * ruleCorner)) & 3]).color;
        };
        const u32 l0 = (levels >> (2 * r0)) & 3, l1 = (levels >> (2 * r1)) & 3;
        const u32 l2 = (levels >> (2 * r2)) & 3, l3 = (levels >> (2 * r3)) & 3;
        lit.key = key;
        lit.flipped = l1 + l2 > l0 + l3;
        const int order[2][4] = {{r0, r1, r2, r3}, {r1, r3, r0, r2}};
        for (int i = 0; i < 4; ++i)
            lit.lit[i] = cornerColour(order[lit.flipped][i]);
    }
    const video::SColor c0(lit.lit[0]), c1(lit.lit[1]), c2(lit.lit[2]), c3(lit.lit[3]);
    if (lit.flipped)
        storeCornerColours<How>(quad, corner[1], corner[3], corner[0], corner[2], n, c0, c1, c2, c3);
    else
        storeCornerColours<How>(quad, corner[0], corner[1], corner[2], corner[3], n, c0, c1, c2, c3);
}

// The packed corner levels (two bits a corner in the rule's order) of
// every pattern of the eight cells around the cell in front of a face: bit
// 0 the cell at (-u, -v), 1 (-u, 0), 2 (-u, +v), 3 (0, -v), 4 (0, +v),
// 5 (+u, -v), 6 (+u, 0), 7 (+u, +v).
struct CornerLightTable
{
    u8 levels[256];
    CornerLightTable() : levels()
    {
        for (u32 m = 0; m < 256; ++m)
        {
            const auto bit = [m](int b) { return ((m >> b) & 1) != 0; };
            levels[m] = u8(u32(cornerLight(bit(1), bit(3), bit(0))) |
                           u32(cornerLight(bit(6), bit(3), bit(5))) << 2 |
                           u32(cornerLight(bit(6), bit(4), bit(7))) << 4 |
                           u32(cornerLight(bit(1), bit(4), bit(2))) << 6);
        }
    }
};
const CornerLightTable kCornerLights;

// The packed corner levels of every pattern of the three by three cells
// around and including the one in front of a face, as SolidRowLight reads
// them: bit 3 * (dr + 1) + (dc + 1) for the cell dc columns and dr rows
// away. The slice's columns run along the rule's u axis for front and back
// faces ([1]) and along its v axis for the others ([0]).
struct PlaneLightTable
{
    u8 levels[2][512];
    PlaneLightTable() : levels()
    {
        static const int du[8] = {-1, -1, -1, 0, 0, 1, 1, 1}, dv[8] = {-1, 0, 1, -1, 1, -1, 0, 1};
        for (int columnIsU = 0; columnIsU < 2; ++columnIsU)
            for (u32 p = 0; p < 512; ++p)
            {
                u32 mask = 0;
                for (int b = 0; b < 8; ++b)
                {
                    const int dc = columnIsU ? du[b] : dv[b], dr = columnIsU ? dv[b] : du[b];
                    if ((p >> (3 * (dr + 1) + dc + 1)) & 1)
                        mask |= 1u << b;
                }
                levels[columnIsU][p] = kCornerLights.levels[mask];
            }
    }
};
const PlaneLightTable kPlaneLights;

// The light levels of a slice's faces read from the region's rows of
// solid bits, for every face whose eight cells around the one in front
// have their bits there: away from the region's sides along x, and for
// front, back, left and right faces above its first layer (the rows hold
// no layer below it). The other faces ask SliceLight, which reads the cells.
// Bits beyond the volume are 0, as empty as the rule has those cells.
template <u32 Face>
struct SolidRowLight
{
    using A = FaceAxes<Face>;
    static constexpr bool columnIsU = A::column == (A::slice + 1) % 3;
    // Top, bottom, front and back faces: the columns are the bits of a row.
    static constexpr bool columnsAlongX = A::column == 0;

    // Flat meshing asks for no keys: then nothing is set up.
    SolidRowLight(const Region& region, const SliceLayout& layout, s32 s, bool lit)
    {
        if (!lit)
            return;
        rowWords = region.rowWords;
        if constexpr (columnsAlongX)
        {
            frontOfFirst = layout.solid + layout.neighbour;
            rowStep = layout.rowStep;
            firstColumn = 1;
            coverColumns(layout.width - 2, (Face == FACE_TOP || Face == FACE_UNDERSIDE) ? 0 : 1);
        }
        else
        {
            // Left and right: column z and row y of the front slice are
            // bit x of solid row (y, z).
            const s32 front = s + A::step;
            const bool inside = front >= 0 && front < region.count[0];
            firstColumn = 0;
            across = region.solidAcross != nullptr;
            if (across)
            {
                // The copy along z: row y at y + 1, bit z + 1 for z, with
                // the layer below the region.
                rowStep = region.acrossWords;
                frontOfFirst = region.solidAcross +
                               size_t(inside ? front : 0) * size_t(region.count[1] + 2) * rowStep;
                coverColumns(inside ? layout.width - 1 : -1, 0);
                return;
            }
            frontOfFirst = region.solidRow(0, 0) + (inside ? size_t(front) >> 6 : 0);
            frontBit = u32(front) & 63;
            rowStep = size_t(region.count[2] + 2) * rowWords;
            coverColumns(inside ? layout.width - 1 : -1, 1);
        }
    }

    // Faces of columns firstColumn to lastColumn from row first on are covered.
    void coverColumns(s32 lastColumn, s32 first)
    {
        const bool any = lastColumn >= firstColumn;
        columnSpan = any ? u32(lastColumn - firstColumn) : 0;
        firstRow = any ? first : std::numeric_limits<s32>::max();
    }

    bool covers(s32 column, s32 row) const
    {
        return u32(column - firstColumn) <= columnSpan && row >= firstRow;
    }

    // The key bits of the face of local cell (column, row); covers() must hold.
    u32 key(s32 column, s32 row) const
    {
        u32 pattern;
        if constexpr (columnsAlongX)
        {
            const u64* front = frontOfFirst + size_t(row) * rowStep;
            pattern = window(front - rowStep, column) | window(front, column) << 3 |
                      window(front + rowStep, column) << 6;
        }
        else if (across)
        {
            const u64* below = frontOfFirst + size_t(row) * rowStep;
            pattern = window(below, column + 1) | window(below + rowStep, column + 1) << 3 |
                      window(below + 2 * rowStep, column + 1) << 6;
        }
        else
        {
            const u64* front = frontOfFirst + size_t(row) * rowStep + size_t(column) * rowWords;
            pattern = column3(front - rowStep) | column3(front) << 3 | column3(front + rowStep) << 6;
        }
        return u32(kPlaneLights.levels[columnIsU][pattern]) << 8;
    }

    // Bits column - 1 to column + 1 of a row. Where the words lie in
    // memory lowest byte first, the eight bytes from the one holding bit
    // column - 1 on hold all three (the tables are followed by more words,
    // so those bytes lie inside them).
    static u32 window(const u64* row, s32 column)
    {
        const size_t at = size_t(column - 1);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
        u64 eight;
        std::memcpy(&eight, reinterpret_cast<const unsigned char*>(row) + (at >> 3), 8);
        return u32(eight >> (at & 7)) & 7;
#else
        const u32 shift = u32(at) & 63;
        u64 three = row[at >> 6] >> shift;
        if (shift > 61)
            three |= row[(at >> 6) + 1] << (64 - shift);
        return u32(three & 7);
#endif
    }

    // The front slice's bits of rows z - 1, z and z + 1 of one layer.
    u32 column3(const u64* row) const
    {
        return u32((row[0 - ptrdiff_t(rowWords)] >> frontBit) & 1) | u32((row[0] >> frontBit) & 1) << 1 |
               u32((row[rowWords] >> frontBit) & 1) << 2;
    }

    const u64* frontOfFirst = nullptr;  // the row (or word) in front of local (0, 0)
    size_t rowStep = 0, rowWords = 0;
    u32 frontBit = 0;
    bool across = false;  // left and right: read from the region's copy along z
    s32 firstColumn = 0, firstRow = 0;
    u32 columnSpan = 0;  // covered columns after the first
};

// The light levels of the four corners of the faces of one slice, packed
// as above and shifted above a value's byte. The cells around the one in
// front of a face shade it; those beyond the volume are empty, and away
// from the volume's sides the eight are read unchecked.
template <u32 Face>
struct SliceLight
{
    using A = FaceAxes<Face>;
    static constexpr int u = (A::slice + 1) % 3, v = (A::slice + 2) % 3;

    SliceLight(const Region& region, s32 s)
    {
        const s32* size = region.volumeSize;
        const s32 front = region.first[A::slice] + s + A::step;
        frontInside = front >= 0 && front < size[A::slice];
        const ptrdiff_t sizeX = size[0];
        const ptrdiff_t strides[3] = {1, sizeX * size[2], sizeX};
        columnStep = strides[A::column];
        rowStep = strides[A::row];
        su = strides[u];
        sv = strides[v];
        firstColumn = region.first[A::column];
        firstRow = region.first[A::row];
        columnCount = size[A::column];
        rowCount = size[A::row];
        s32 at[3];
        at[A::slice] = frontInside ? front : 0;
        at[A::column] = firstColumn;
        at[A::row] = firstRow;
        frontOfFirst = region.cells + at[0] + sizeX * (at[2] + ptrdiff_t(size[2]) * at[1]);
    }

    // Before the first key (only lit meshing asks for keys).
    void prepareSides()
    {
        for (int b = 0; b < 8; ++b)
            neighbourStep[b] = du[b] * su + dv[b] * sv;
    }

    // The key bits of the face of local cell (column, row).
    u32 key(s32 column, s32 row) const
    {
        if (!frontInside)
            return 0xFFu << 8;
        const s32 c = firstColumn + column, r = firstRow + row;
        const u8* front = frontOfFirst + column * columnStep + row * rowStep;
        u32 mask = 0;
        if (c > 0 && c + 1 < columnCount && r > 0 && r + 1 < rowCount)
        {
            const u8* low = front - su;
            const u8* high = front + su;
            mask = u32(low[-sv] != 0) | u32(low[0] != 0) << 1 | u32(low[sv] != 0) << 2 |
                   u32(front[-sv] != 0) << 3 | u32(front[sv] != 0) << 4 | u32(high[-sv] != 0) << 5 |
                   u32(high[0] != 0) << 6 | u32(high[sv] != 0) << 7;
        }
        else
        {
            // Along u and along v: the column and row axes in the face's order.
            const s32 atU = u == A::column ? c : r, atV = u == A::column ? r : c;
            const s32 sizeU = u == A::column ? columnCount : rowCount;
            const s32 sizeV = u == A::column ? rowCount : columnCount;
            const u32 sides = u32(atU > 0) | u32(atU + 1 < sizeU) << 1 | u32(atV > 0) << 2 |
                              u32(atV + 1 < sizeV) << 3;
            for (u32 inside = kNeighboursInside.cells[sides]; inside; inside &= inside - 1)
            {
                const int b = lowestBit(inside);
                mask |= u32(front[neighbourStep[b]] != 0) << b;
            }
        }
        return u32(kCornerLights.levels[mask]) << 8;
    }

    // The eight cells around the one in front of a face, in the order of
    // CornerLightTable's bits: their steps along u and v.
    static constexpr int du[8] = {-1, -1, -1, 0, 0, 1, 1, 1}, dv[8] = {-1, 0, 1, -1, 1, -1, 0, 1};
    // Which of the eight lie inside the volume, by which sides of the cell
    // in front do: bit 0 one before it along u, 1 one after it along u, 2
    // and 3 the same along v.
    struct NeighboursInside
    {
        u8 cells[16];
        constexpr NeighboursInside() : cells()
        {
            for (u32 sides = 0; sides < 16; ++sides)
                for (int b = 0; b < 8; ++b)
                {
                    const bool uInside = du[b] == 0 || (sides >> (du[b] < 0 ? 0 : 1)) & 1;
                    const bool vInside = dv[b] == 0 || (sides >> (dv[b] < 0 ? 2 : 3)) & 1;
                    if (uInside && vInside)
                        cells[sides] = u8(cells[sides] | 1u << b);
                }
        }
    };
    static constexpr NeighboursInside kNeighboursInside{};

    bool frontInside;
    const u8* frontOfFirst;  // the cell in front of local (0, 0)
    ptrdiff_t columnStep, rowStep, su, sv;
    s32 firstColumn, firstRow, columnCount, rowCount;
    // From the cell in front to each of the eight, for the faces by the
    // volume's sides; set by prepareSides.
    ptrdiff_t neighbourStep[8];
};

// The palette's colours, and (unless lit) the side faces' and bottoms' darkened ones,
// for the values 1 to the palette's size, and one more entry for every
// value beyond it. Each direction turned further from the light above is
// darker: front and back, then left and right, then the bottoms.
void prepareColours(FaceColours& colours, const video::SColor* palette, s32 paletteSize, u32 faces,
                    bool lit, BlendMemory& blends)
{
    // Lit faces take the colours as given and light them by the rule.
    if (lit)
        faces = 0;
    const s32 known = palette ? (paletteSize < 255 ? (paletteSize > 0 ? paletteSize : 0) : 255) : 0;
    colours.colourCount = known + 2;
    for (s32 value = 1; value < colours.colourCount; ++value)
    {
        const video::SColor colour = value <= known ? palette[value - 1] : kWhite;
        colours.top[value] = colour;
        if (faces & (FACE_FRONT | FACE_BACK))
            colours.frontBack[value] = blends.towardBlack(colour, 0.9f);
        if (faces & (FACE_LEFT | FACE_RIGHT))
            colours.leftRight[value] = blends.towardBlack(colour, 0.7f);
        if (faces & FACE_UNDERSIDE)
            colours.underside[value] = blends.towardBlack(colour, 0.5f);
    }
}

// The axis a face direction's slices are cut along; -1 for FACE_BOTTOM,
// which the mesher never builds.
int sliceAxisOf(CubeFace direction)
{
    switch (direction)
    {
    case FACE_TOP:
    case FACE_UNDERSIDE: return FaceAxes<FACE_TOP>::slice;
    case FACE_FRONT:
    case FACE_BACK:  return FaceAxes<FACE_FRONT>::slice;
    case FACE_LEFT:
    case FACE_RIGHT: return FaceAxes<FACE_LEFT>::slice;
    default:         return -1;
    }
}

// The slice mask a builder keeps ready: all zeros, as after every slice.
const size_t kReadySliceMask = 1024;

// Notes what the call held and releases what is too large to keep.
void endOfCall(MesherScratch& scratch)
{
    scratch.lastCallBytes = scratch.heldBytes();
    if (scratch.sliceMask.bytes() > kKeptScratchBytes)
    {
        scratch.sliceMask.release();
        scratch.sliceMask.reserve(kReadySliceMask);
    }
    if (scratch.sliceRuns.bytes() > kKeptScratchBytes)
        scratch.sliceRuns.release();
    if (scratch.regionBits.bytes() > kKeptScratchBytes)
        scratch.regionBits.release();
    if (scratch.solidAcross.bytes() > kKeptScratchBytes)
        scratch.solidAcross.release();
    if (scratch.sharedVertices.bytes() > kKeptScratchBytes)
    {
        scratch.sharedVertices.slots.release();
        scratch.sharedVertices.newNumbers.release();
    }
    for (std::vector<RowRun>* runs : {&scratch.previousRowRuns, &scratch.rowRuns})
        if (runs->capacity() * sizeof(RowRun) > kKeptScratchBytes)
            std::vector<RowRun>().swap(*runs);
}

} // namespace

template <class T>
void ScratchTable<T>::reserve(size_t count)
{
    if (count <= capacity)
        return;
    delete[] cells;
    cells = new T[count]();
    capacity = count;
}

template <class T>
void ScratchTable<T>::release()
{
    delete[] cells;
    cells = nullptr;
    capacity = 0;
}

template struct ScratchTable<u64>;
template struct ScratchTable<u32>;

size_t MesherScratch::heldBytes() const
{
    return sliceMask.bytes() + sliceRuns.bytes() + regionBits.bytes() +
           solidAcross.bytes() + sharedVertices.bytes() +
           (previousRowRuns.capacity() + rowRuns.capacity()) * sizeof(RowRun);
}

// The engine's blend costs four roundings, and the faces of a volume share
// few colours and heights. A slot holds one (colour, d) pair and its blend;
// a pair that maps to a taken slot replaces it.
video::SColor BlendMemory::towardBlack(video::SColor colour, f32 d)
{
    if (!slots)
        slots.reset(new Blend[kSlots]());
    u32 dBits;
    std::memcpy(&dBits, &d, sizeof dBits);
    Blend& slot = slots[((colour.color * 0x9E3779B1u) ^ (dBits * 0x85EBCA77u)) >> 22];
    if (!slot.filled || slot.colour != colour.color || slot.d != dBits)
        slot = Blend{true, colour.color, dBits, colour.getInterpolated(video::SColor(0xFF000000), d)};
    return slot.result;
}

void LitCornerMemory::makeSlots() { slots.reset(new Corners[kSlots]()); }
