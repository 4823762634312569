// addVolume and addSlice: a region of a volume becomes its visible faces,
// equal neighbours merged into runs along rows, identical runs in
// consecutive rows stacked into rectangles, one quad per rectangle.
//
// Visibility is decided a whole row at a time. addVolume first turns the
// solid cells of the region, and of a one-cell border around it, into rows
// of bits along x (regionBits). A face is visible where a cell is solid and
// its neighbour across the face is not, so a row of visible top, front or
// back faces is one row of bits AND-NOT the neighbouring row, and a row of
// visible left or right faces is a row AND-NOT itself shifted by one cell.
// Left and right slices run across these rows (their mask rows lie along
// z), so their few visible faces are first sorted into rows of their own.
// Only cells with a visible face are then looked at one by one: the buried
// and the empty parts of a volume cost a few word operations per row.

#include "voxel/CubeMesh.h"
#include "voxel/GreedyMesher.h"

#include <cstring>
#include <initializer_list>
#ifdef _MSC_VER
#include <intrin.h>
#endif

using namespace irr;

template <class T>
void ScratchTable<T>::reserve(size_t count)
{
    if (count <= capacity)
        return;
    delete[] cells;
    cells = new T[count]();
    capacity = count;
}

template struct ScratchTable<u64>;
template struct ScratchTable<u32>;

ScratchTable<u64> sliceMask;
ScratchTable<u32> sliceRuns;
ScratchTable<u64> regionBits;

void prepareSliceMask()
{
    sliceMask.reserve(1024);
}

// The engine's blend costs four roundings, and the faces of a volume share
// few colours and heights. A slot holds one (colour, d) pair and its blend;
// a pair that maps to a taken slot replaces it.
video::SColor towardBlack(video::SColor colour, f32 d)
{
    struct Blend
    {
        bool filled;
        u32 colour;
        u32 d;  // the bits of d
        video::SColor result;
    };
    static Blend remembered[1024] = {};
    u32 dBits;
    std::memcpy(&dBits, &d, sizeof dBits);
    Blend& slot = remembered[((colour.color * 0x9E3779B1u) ^ (dBits * 0x85EBCA77u)) >> 22];
    if (!slot.filled || slot.colour != colour.color || slot.d != dBits)
        slot = Blend{true, colour.color, dBits, colour.getInterpolated(video::SColor(0xFF000000), d)};
    return slot.result;
}

namespace {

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

// The part of a requested region that lies inside the volume, with its
// solid cells as rows of bits. Local coordinates count from first.
struct Region
{
    s32 volumeSize[3];
    const u8* cells;

    s32 first[3];    // volume cell at the clipped region's first corner
    s32 count[3];    // cells of the clipped region along x, y, z; all 0 when it is empty
    s32 skipped[3];  // requested cells before first, outside the volume

    // Solid cells, rows along x of rowWords words: local layers 0 to
    // count y (one above the region) by rows -1 to count z (one in front,
    // one behind). Bits beyond the volume are 0.
    size_t rowWords;
    u64* solid;
    // Per row of the region: bit 0 set when the cell before its first cell
    // is solid, bit 1 when the cell after its last one is.
    u64* rowEnds;
    // Visible faces of one side direction (sideFace), rows along z of
    // sideWords words: slices (local x) by rows (local y).
    u32 sideFace;
    size_t sideWords;
    u64* sideRows;

    bool empty() const { return count[0] == 0; }

    const u64* solidRow(s32 y, s32 z) const
    {
        return solid + (size_t(y) * size_t(count[2] + 2) + size_t(z + 1)) * rowWords;
    }
    u64 rowEndsOf(s32 y, s32 z) const { return rowEnds[size_t(y) * size_t(count[2]) + size_t(z)]; }
    u64* sideRow(s32 x, s32 y) const
    {
        return sideRows + (size_t(x) * size_t(count[1]) + size_t(y)) * sideWords;
    }
    // The volume cell at local (x, y, z); it must lie inside the volume.
    const u8* cellAt(s32 x, s32 y, s32 z) const
    {
        const size_t vx = size_t(first[0] + x), vy = size_t(first[1] + y), vz = size_t(first[2] + z);
        return cells + vx + size_t(volumeSize[0]) * (vz + size_t(volumeSize[2]) * vy);
    }
};

// The region being meshed.
Region gRegion;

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

// Clips the request to the volume and fills the rows of solid bits.
void prepareRegion(Region& g, const core::vector3df& readOrigin, const core::vector3di& regionSize,
                   const core::vector3di& volumeSize, const u8* cells)
{
    const s32* region = &regionSize.X;
    const s32* volume = &volumeSize.X;
    s32 origin[3];
    const bool readable = wholeNumbers(readOrigin, origin);
    g.cells = cells;
    g.sideFace = 0;
    bool empty = !readable || !cells;
    for (int a = 0; a < 3; ++a)
    {
        g.volumeSize[a] = volume[a];
        const s64 start = origin[a];
        const s64 lo = start > 0 ? start : 0;
        const s64 end = start + region[a];
        const s64 hi = end < volume[a] ? end : volume[a];
        empty = empty || hi <= lo;
        g.first[a] = s32(lo);
        g.count[a] = hi > lo ? s32(hi - lo) : 0;
        g.skipped[a] = s32(lo - start);
    }
    if (empty)
    {
        g.count[0] = g.count[1] = g.count[2] = 0;
        return;
    }

    const s32 nx = g.count[0], ny = g.count[1], nz = g.count[2];
    g.rowWords = (size_t(nx) + 63) / 64;
    g.sideWords = (size_t(nz) + 63) / 64;
    const size_t solidWords = size_t(ny + 1) * size_t(nz + 2) * g.rowWords;
    const size_t endWords = size_t(ny) * size_t(nz);
    const size_t sideWords = size_t(nx) * size_t(ny) * g.sideWords;
    regionBits.reserve(solidWords + endWords + sideWords);
    std::memset(regionBits.cells, 0, (solidWords + endWords) * sizeof(u64));
    g.solid = regionBits.cells;
    g.rowEnds = g.solid + solidWords;
    g.sideRows = g.rowEnds + endWords;

    const bool cellBefore = g.first[0] > 0;
    const bool cellAfter = g.first[0] + nx < volume[0];
    for (s32 y = 0; y <= ny && g.first[1] + y < volume[1]; ++y)
        for (s32 z = -1; z <= nz; ++z)
        {
            const s32 vz = g.first[2] + z;
            if (vz < 0 || vz >= volume[2])
                continue;
            const u8* row = g.cellAt(0, y, z);
            u64* bits = const_cast<u64*>(g.solidRow(y, z));
            s32 x = 0;
            for (; x + 8 <= nx; x += 8)
                bits[x >> 6] |= solidBitsOf8(row + x) << (x & 63);
            for (; x < nx; ++x)
                bits[x >> 6] |= u64(row[x] != 0) << (x & 63);
            if (y < ny && z >= 0 && z < nz)
                g.rowEnds[size_t(y) * size_t(nz) + size_t(z)] =
                    u64(cellBefore && row[-1] != 0) | (u64(cellAfter && row[nx] != 0) << 1);
        }
}

// Sorts the visible left or right faces of the region into rows along z,
// one set of rows per slice. A face is visible where a cell is solid and
// the cell beside it, one bit over in the same row, is not.
void prepareSideRows(Region& g, u32 face)
{
    if (g.sideFace == face)
        return;
    g.sideFace = face;
    const s32 nx = g.count[0], ny = g.count[1], nz = g.count[2];
    const size_t words = g.rowWords;
    std::memset(g.sideRows, 0, size_t(nx) * size_t(ny) * g.sideWords * sizeof(u64));
    const u64 lastBit = u64(1) << ((nx - 1) & 63);
    for (s32 y = 0; y < ny; ++y)
        for (s32 z = 0; z < nz; ++z)
        {
            const u64* solid = g.solidRow(y, z);
            const u64 ends = g.rowEndsOf(y, z);
            const size_t zWord = size_t(z) >> 6;
            const u64 zBit = u64(1) << (z & 63);
            for (size_t w = 0; w < words; ++w)
            {
                u64 beside;
                if (face == FACE_LEFT)
                    beside = (solid[w] << 1) | (w > 0 ? solid[w - 1] >> 63 : ends & 1);
                else
                    beside = (solid[w] >> 1) | (w + 1 < words ? solid[w + 1] << 63 : (ends >> 1) * lastBit);
                u64 visible = solid[w] & ~beside;
                while (visible)
                {
                    const s32 x = s32(w * 64) + lowestBit(visible);
                    visible &= visible - 1;
                    g.sideRow(x, y)[zWord] |= zBit;
                }
            }
        }
}

// How the mask of a face direction lies in the region: column c, row r and
// slice s step along these axes (0 x, 1 y, 2 z), and the neighbour across
// the face is one cell along the slice axis in direction step.
template <u32 Face> struct FaceAxes;
template <> struct FaceAxes<FACE_TOP>   { static constexpr int column = 0, row = 2, slice = 1, step = +1; };
template <> struct FaceAxes<FACE_FRONT> { static constexpr int column = 0, row = 1, slice = 2, step = -1; };
template <> struct FaceAxes<FACE_BACK>  { static constexpr int column = 0, row = 1, slice = 2, step = +1; };
template <> struct FaceAxes<FACE_LEFT>  { static constexpr int column = 2, row = 1, slice = 0, step = -1; };
template <> struct FaceAxes<FACE_RIGHT> { static constexpr int column = 2, row = 1, slice = 0, step = +1; };

// Where the rows of one slice lie: mask row r has its solid bits at
// solid + r * rowStep, the bits of the neighbours across its faces
// neighbour words further on (top, front, back), and its cells at
// cells + r * cellRowStep, one column cellStep bytes from the next. Left and
// right slices read their rows of visible faces directly.
struct SliceLayout
{
    s32 W, H;
    size_t words;
    const u64* solid;
    size_t rowStep;
    ptrdiff_t neighbour;
    const u8* cells;
    size_t cellRowStep, cellStep;
};

template <u32 Face>
SliceLayout layoutOf(const Region& g, s32 s)
{
    using A = FaceAxes<Face>;
    SliceLayout l;
    l.W = g.count[A::column];
    l.H = g.count[A::row];
    const size_t sizeX = size_t(g.volumeSize[0]), layer = sizeX * size_t(g.volumeSize[2]);
    if constexpr (Face == FACE_TOP)
    {
        l.words = g.rowWords;
        l.solid = g.solidRow(s, 0);
        l.rowStep = g.rowWords;
        l.neighbour = g.solidRow(s + 1, 0) - l.solid;
        l.cells = g.cellAt(0, s, 0);
        l.cellRowStep = sizeX;
        l.cellStep = 1;
    }
    else if constexpr (Face == FACE_FRONT || Face == FACE_BACK)
    {
        l.words = g.rowWords;
        l.solid = g.solidRow(0, s);
        l.rowStep = size_t(g.count[2] + 2) * g.rowWords;
        l.neighbour = g.solidRow(0, s + A::step) - l.solid;
        l.cells = g.cellAt(0, 0, s);
        l.cellRowStep = layer;
        l.cellStep = 1;
    }
    else
    {
        l.words = g.sideWords;
        l.solid = g.sideRow(s, 0);
        l.rowStep = g.sideWords;
        l.neighbour = 0;
        l.cells = g.cellAt(s, 0, 0);
        l.cellRowStep = layer;
        l.cellStep = sizeX;
    }
    return l;
}

// A run record as sliceMask holds it.
u64 runRecord(s32 width, u32 value)
{
    return (u64(width) << 8) | value;
}

// Appends quads straight into the mesh's engine buffers: room for as many
// quads as a slice can give is made once, and the used sizes are set to
// the counts when the slice is done.
class QuadAppender
{
public:
    QuadAppender(CubeMeshBuffer& mesh, u32 mostQuads) : mesh(mesh)
    {
        const u32 vertices = mesh.vertexCount + 4 * mostQuads;
        const u32 indices = mesh.primitiveCount * 3 + 6 * mostQuads;
        if (mesh.vertexBuffer->allocated_size() < vertices)
            mesh.vertexBuffer->reallocate(core::max_(vertices, 2 * mesh.vertexBuffer->allocated_size()));
        if (mesh.indexBuffer->allocated_size() < indices)
            mesh.indexBuffer->reallocate(core::max_(indices, 2 * mesh.indexBuffer->allocated_size()));
        mesh.vertexBuffer->set_used(vertices);
        mesh.indexBuffer->set_used(indices);
        vertex = mesh.vertexBuffer->pointer() + mesh.vertexCount;
        index = static_cast<u32*>(mesh.indexBuffer->pointer()) + mesh.primitiveCount * 3;
    }
    ~QuadAppender()
    {
        mesh.vertexBuffer->set_used(mesh.vertexCount);
        mesh.indexBuffer->set_used(mesh.primitiveCount * 3);
    }
    QuadAppender(const QuadAppender&) = delete;
    QuadAppender& operator=(const QuadAppender&) = delete;

    // Corners q0 to q3, the upper colour on q0 and q1.
    void add(const core::vector3df (&q)[4], const core::vector3df& normal, video::SColor upper,
             video::SColor lower)
    {
        for (int i = 0; i < 4; ++i)
            *vertex++ = video::S3DVertex(q[i], normal, i < 2 ? upper : lower, core::vector2df(0, 0));
        const u32 base = mesh.vertexCount;
        for (u32 i : {0u, 2u, 3u, 0u, 3u, 1u})
            *index++ = base + i;
        mesh.vertexCount += 4;
        mesh.primitiveCount += 2;
    }

private:
    CubeMeshBuffer& mesh;
    video::S3DVertex* vertex;
    u32* index;
};

// The settings and arguments one slice is meshed with.
struct SliceJob
{
    const Region* region;
    core::vector3df world;  // mesh position of the centre of the clipped region's first cell
    f32 h;                  // half the cube size
    bool heightShading;
    const video::SColor* palette;
    s32 paletteSize;
    CubeMeshBuffer* mesh;
};

// The rectangle of w by t mask cells from (c, r) of slice s becomes a quad.
template <u32 Face>
void emitQuad(const SliceJob& job, QuadAppender& out, s32 c, s32 r, s32 s, s32 w, s32 t, u32 value)
{
    using A = FaceAxes<Face>;
    const f32* world = &job.world.X;
    f32 centre[3];  // of the rectangle's first cell
    centre[A::column] = world[A::column] + c;
    centre[A::row] = world[A::row] + r;
    centre[A::slice] = world[A::slice] + s;
    const core::vector3df first(centre[0], centre[1], centre[2]);

    const f32 h = job.h;
    const f32 across = h + w - 1;  // far edge along the row
    const f32 up = h + t - 1;      // far edge across the rows
    core::vector3df q[4];
    core::vector3df normal;
    if constexpr (Face == FACE_TOP)
    {
        q[0].set(-h, h, -h);
        q[1].set(across, h, -h);
        q[2].set(-h, h, up);
        q[3].set(across, h, up);
        normal.set(0, 1, 0);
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
    for (core::vector3df& corner : q)
        corner = first + corner;

    // Height shading darkens by the height of cell centres: the face's layer
    // on top, the lower and the upper edge of the quad on the sides.
    const video::SColor color = s32(value) <= job.paletteSize ? job.palette[value - 1] : kWhite;
    video::SColor upper, lower;
    if constexpr (Face == FACE_TOP)
    {
        upper = lower = job.heightShading ? towardBlack(color, first.Y * 0.03125f + 0.25f) : color;
    }
    else
    {
        const f32 darkening = (Face == FACE_FRONT || Face == FACE_BACK) ? 0.9f : 0.7f;
        const video::SColor base = towardBlack(color, darkening);
        upper = lower = base;
        if (job.heightShading)
        {
            upper = towardBlack(base, (first.Y + t) * 0.03125f + 0.25f);
            lower = towardBlack(base, first.Y * 0.03125f + 0.25f);
        }
    }
    out.add(q, normal, upper, lower);
}

// Slice s (local) of one face direction. keepAll keeps the face of every
// solid cell whatever its neighbour holds.
template <u32 Face>
void meshSlice(const SliceJob& job, s32 s, bool keepAll)
{
    const SliceLayout l = layoutOf<Face>(*job.region, s);
    const s32 W = l.W, H = l.H;
    const u32 cellCount = u32(W) * u32(H);
    sliceMask.reserve(cellCount);
    sliceRuns.reserve(cellCount);
    u64* const mask = sliceMask.cells;
    u32* const runs = sliceRuns.cells;

    // Pass 1: visibility and runs. A stretch of visible faces of one value
    // along a row is a run; its record goes into the cell of its first column.
    u32 runCount = 0;
    const bool andNot = Face != FACE_LEFT && Face != FACE_RIGHT && !keepAll;
    for (s32 r = 0; r < H; ++r)
    {
        const u64* solid = l.solid + size_t(r) * l.rowStep;
        const u8* values = l.cells + size_t(r) * l.cellRowStep;
        const u32 rowStart = u32(r) * u32(W);
        s32 runStart = 0, runEnd = -1;
        u32 runValue = 0;
        for (size_t word = 0; word < l.words; ++word)
        {
            u64 visible = andNot ? solid[word] & ~solid[l.neighbour + ptrdiff_t(word)] : solid[word];
            while (visible)
            {
                const s32 c = s32(word * 64) + lowestBit(visible);
                visible &= visible - 1;
                const u32 value = values[size_t(c) * l.cellStep];
                if (c == runEnd && value == runValue)
                {
                    runEnd = c + 1;
                    continue;
                }
                if (runEnd > 0)
                {
                    mask[rowStart + runStart] = runRecord(runEnd - runStart, runValue);
                    runs[runCount++] = rowStart + runStart;
                }
                runStart = c;
                runEnd = c + 1;
                runValue = value;
            }
        }
        if (runEnd > 0)
        {
            mask[rowStart + runStart] = runRecord(runEnd - runStart, runValue);
            runs[runCount++] = rowStart + runStart;
        }
    }
    if (runCount == 0)
        return;

    // Pass 2: stacking and emission. A run takes in the identical runs that
    // start in its column in the rows below; their records are cleared so
    // they are not drawn again. Runs are visited in row order, so the quads
    // come out row by row, each row from its first column.
    QuadAppender out(*job.mesh, runCount);
    for (u32 i = 0; i < runCount; ++i)
    {
        const u32 start = runs[i];
        const u64 run = mask[start];
        if (run == 0)
            continue;  // stacked under a run of an earlier row
        mask[start] = 0;
        s32 height = 1;
        for (u32 below = start + u32(W); below < cellCount && mask[below] == run; below += u32(W))
        {
            mask[below] = 0;
            ++height;
        }
        emitQuad<Face>(job, out, s32(start % u32(W)), s32(start / u32(W)), s, s32(run >> 8), height,
                       u32(run & 0xFF));
    }
}

// The axis a face direction's slices are cut along; -1 for the bottom,
// which is never built.
int sliceAxisOf(CubeFace direction)
{
    switch (direction)
    {
    case FACE_TOP:   return FaceAxes<FACE_TOP>::slice;
    case FACE_FRONT:
    case FACE_BACK:  return FaceAxes<FACE_FRONT>::slice;
    case FACE_LEFT:
    case FACE_RIGHT: return FaceAxes<FACE_LEFT>::slice;
    default:         return -1;
    }
}

// One slice of a prepared region; s counts from the requested region's
// first slice.
void meshSliceOf(const CubeMeshBuilder& builder, const core::vector3df& worldOrigin,
                 const video::SColor* palette, s32 paletteSize, CubeMeshBuffer& mesh,
                 CubeFace direction, s32 s)
{
    const int axis = sliceAxisOf(direction);
    const s32 local = axis >= 0 ? s - gRegion.skipped[axis] : -1;
    if (gRegion.empty() || local < 0 || local >= gRegion.count[axis])
        return;
    SliceJob job;
    job.region = &gRegion;
    job.world = worldOrigin;
    job.world.X += f32(gRegion.skipped[0]);
    job.world.Y += f32(gRegion.skipped[1]);
    job.world.Z += f32(gRegion.skipped[2]);
    job.h = builder.cubeSize * 0.5f;
    job.heightShading = builder.heightShading;
    job.palette = palette;
    job.paletteSize = palette ? paletteSize : 0;
    job.mesh = &mesh;
    if (direction == FACE_LEFT || direction == FACE_RIGHT)
        prepareSideRows(gRegion, direction);
    switch (direction)
    {
    case FACE_TOP:   meshSlice<FACE_TOP>(job, local, false); break;
    case FACE_FRONT: meshSlice<FACE_FRONT>(job, local, builder.keepFrontSlice && s == 0); break;
    case FACE_BACK:  meshSlice<FACE_BACK>(job, local, false); break;
    case FACE_LEFT:  meshSlice<FACE_LEFT>(job, local, false); break;
    case FACE_RIGHT: meshSlice<FACE_RIGHT>(job, local, false); break;
    default: break;
    }
}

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
    prepareRegion(gRegion, readOrigin, regionSize, volumeSize, cells);
    const CubeFace order[5] = {FACE_TOP, FACE_FRONT, FACE_BACK, FACE_LEFT, FACE_RIGHT};
    for (CubeFace direction : order)
    {
        if (!(faces & direction) || gRegion.empty())
            continue;
        // Slices outside the volume hold nothing; only the others are visited.
        const int axis = sliceAxisOf(direction);
        const s32 firstSlice = gRegion.skipped[axis];
        for (s32 s = firstSlice; s < firstSlice + gRegion.count[axis]; ++s)
            meshSliceOf(*this, origin, palette, paletteSize, mesh, direction, s);
    }
    keepFrontSlice = false;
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
    prepareRegion(gRegion, readOrigin, regionSize, volumeSize, cells);
    meshSliceOf(*this, worldOrigin, palette, paletteSize, mesh, direction, s);
}
