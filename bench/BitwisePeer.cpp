/*
 * Turns a volume of byte cells into merged rectangles, one packed 64-bit word each, and on request
 * into Irrlicht vertices and indices. mesh() first fills bit rows along x and z and a copy of the
 * cells with z running fastest, then runs one pass per face direction over them. A pass leaves one
 * slice's visible faces in sliceRows, and the merge eats those bits as it appends to packedQuads.
 * toVertices() reads only the quads and sizes of the last mesh() call, so it must follow one.
 */
#include "BitwisePeer.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

using namespace irr;
using std::uint64_t;

namespace {

// Bit i set where byte i of the sixteen is not 0.
uint64_t solidBitsOf16(const u8* bytes)
{
#if defined(__SSE2__)
    const __m128i sixteen = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
    // The compare marks the zero bytes, so the mask is inverted. Inverting also sets the bits
    // above the sixteen, and left in they would be ORed into cells further along the row.
    return uint64_t(~_mm_movemask_epi8(_mm_cmpeq_epi8(sixteen, _mm_setzero_si128())) & 0xFFFF);
#else
    uint64_t bits = 0;
    for (int i = 0; i < 16; ++i)
        bits |= uint64_t(bytes[i] != 0) << i;
    return bits;
#endif
}

bool bitAt(const uint64_t* row, s32 c) { return (row[size_t(c) >> 6] >> (c & 63)) & 1; }

// Whether bits c to c + n - 1 of the row are all set.
bool spanSet(const uint64_t* row, s32 c, s32 n)
{
    while (n > 0)
    {
        // Each turn stays inside one word: c = 60, n = 10 takes 4 bits at shift 60, then 6 bits at
        // shift 0 of the next word.
        const s32 shift = c & 63, take = std::min(n, 64 - shift);
        // A full word has its own case because shifting a 64-bit value by 64 is undefined.
        const uint64_t span = (take == 64 ? ~uint64_t(0) : ((uint64_t(1) << take) - 1)) << shift;
        if ((row[size_t(c) >> 6] & span) != span)
            return false;
        c += take;
        n -= take;
    }
    return true;
}

void clearSpan(uint64_t* row, s32 c, s32 n)
{
    while (n > 0)
    {
        const s32 shift = c & 63, take = std::min(n, 64 - shift);
        const uint64_t span = (take == 64 ? ~uint64_t(0) : ((uint64_t(1) << take) - 1)) << shift;
        row[size_t(c) >> 6] &= ~span;
        c += take;
        n -= take;
    }
}

// Where a face direction's slices, rows and columns lie: axis numbers
// (0 x, 1 y, 2 z) and the neighbour across the face along the slice axis.
template <BitwisePeer::Face F> struct Axes;
// Tops lie in layers of y, with columns along x and rows along z; a face shows when the cell one
// layer up is empty.
template <> struct Axes<BitwisePeer::Top>   { static constexpr int column = 0, row = 2, slice = 1, step = 1; };
template <> struct Axes<BitwisePeer::Front> { static constexpr int column = 0, row = 1, slice = 2, step = -1; };
template <> struct Axes<BitwisePeer::Back>  { static constexpr int column = 0, row = 1, slice = 2, step = 1; };
template <> struct Axes<BitwisePeer::Left>  { static constexpr int column = 2, row = 1, slice = 0, step = -1; };
template <> struct Axes<BitwisePeer::Right> { static constexpr int column = 2, row = 1, slice = 0, step = 1; };

template <BitwisePeer::Face F> constexpr bool alongXFirst() { return Axes<F>::column == 0; }

// Nine bits per axis, at 0, 9 and 18: a coordinate of 512 or more would spill into the next field.
uint64_t axisField(int axis, u32 at) { return uint64_t(at) << (9 * axis); }

} // namespace

BitwisePeer::Quad BitwisePeer::unpack(uint64_t packed)
{
    // Width and height are stored less one, so that a span of 512 fits nine bits as 511; the + 1
    // below undoes it.
    auto field = [packed](int first, int bits) { return u32((packed >> first) & ((uint64_t(1) << bits) - 1)); };
    return Quad{field(0, 9), field(9, 9), field(18, 9), field(27, 9) + 1, field(36, 9) + 1,
                field(45, 3), field(48, 8)};
}

void BitwisePeer::mesh(const u8* cells, s32 sizeX, s32 sizeY, s32 sizeZ)
{
    // Checked before anything is changed, so a refused volume leaves the earlier quads and sizes
    // as they were.
    if (sizeX <= 0 || sizeY <= 0 || sizeZ <= 0 || sizeX > 512 || sizeY > 512 || sizeZ > 512)
        throw std::invalid_argument("the peer meshes edges of 1 to 512 cells");
    size[0] = sizeX;
    size[1] = sizeY;
    size[2] = sizeZ;
    packedQuads.clear();
    // Has to come before the five passes, which read the rows and the z-first copy it makes.
    fillSolidRows(cells);
    meshDirection<Top>(cells);
    meshDirection<Front>(cells);
    meshDirection<Back>(cells);
    meshDirection<Left>(cells);
    meshDirection<Right>(cells);
}

// Rows along x from the bytes, sixteen at a time; rows along z from the
// set bits of those.
void BitwisePeer::fillSolidRows(const u8* cells)
{
    const s32 nx = size[0], ny = size[1], nz = size[2];
    // Rounded up to whole words: 64 cells need one, 65 need two.
    wordsX = (size_t(nx) + 63) / 64;
    wordsZ = (size_t(nz) + 63) / 64;
    // Zeroed on each call because the loops below only OR bits in. The bits past the volume's edge
    // stay 0, and the merge relies on that to find no face there.
    rowsAlongX.assign(size_t(ny) * nz * wordsX, 0);
    rowsAlongZ.assign(size_t(ny) * nx * wordsZ, 0);
    cellsAlongZ.resize(size_t(ny) * nx * nz);
    for (s32 y = 0; y < ny; ++y)
        for (s32 z = 0; z < nz; ++z)
        {
            const u8* row = cells + size_t(nx) * (size_t(z) + size_t(nz) * y);
            uint64_t* bits = &rowsAlongX[(size_t(y) * nz + z) * wordsX];
            // x goes up in sixteens from 0, so a group lands at shift 0, 16, 32 or 48 and never
            // straddles two words. The cells left over are added one by one.
            s32 x = 0;
            for (; x + 16 <= nx; x += 16)
                bits[x >> 6] |= solidBitsOf16(row + x) << (x & 63);
            for (; x < nx; ++x)
                bits[x >> 6] |= uint64_t(row[x] != 0) << (x & 63);
            uint64_t* across = &rowsAlongZ[size_t(y) * nx * wordsZ];
            for (size_t w = 0; w < wordsX; ++w)
                for (uint64_t set = bits[w]; set; set &= set - 1)
                {
                    // The x of the lowest set bit; the loop's set &= set - 1 then drops that bit,
                    // so empty cells cost nothing here.
                    const size_t at = w * 64 + size_t(__builtin_ctzll(set));
                    across[at * wordsZ + (size_t(z) >> 6)] |= uint64_t(1) << (z & 63);
                }
        }
    for (s32 y = 0; y < ny; ++y)
    {
        const u8* layer = cells + size_t(y) * nx * nz;
        u8* out = &cellsAlongZ[size_t(y) * nx * nz];
        for (s32 x = 0; x < nx; ++x, out += nz)
            for (s32 z = 0; z < nz; ++z)
                out[z] = layer[size_t(z) * nx + x];
    }
}

// Finds each slice's visible faces a word at a time, then hands the slice to mergeSlice with the
// byte steps that walk its cells.
template <BitwisePeer::Face F>
void BitwisePeer::meshDirection(const u8* cells)
{
    using A = Axes<F>;
    // Left and right read their cells from the copy along z.
    const size_t layer = size_t(size[0]) * size_t(size[2]);
    // Byte steps indexed by axis (x, y, z). In the z-first copy a step in z is 1 and a step in x
    // is sizeZ; the step in y is the same in both layouts.
    const size_t strides[3] = {alongXFirst<F>() ? size_t(1) : size_t(size[2]), layer,
                               alongXFirst<F>() ? size_t(size[0]) : size_t(1)};
    const u8* const source = alongXFirst<F>() ? cells : cellsAlongZ.data();
    const s32 width = size[A::column], height = size[A::row], slices = size[A::slice];
    constexpr bool alongX = A::column == 0;
    const size_t words = alongX ? wordsX : wordsZ;
    sliceRows.resize(size_t(height) * words);
    // The solid row of slice s, row r; null beyond the volume.
    auto solidRow = [&](s32 s, s32 r) -> const uint64_t* {
        if (s < 0 || s >= slices)
            return nullptr;
        // Rows along x are numbered y * sizeZ + z: a top's slice is y and its row z, while for
        // front and back the slice is z and the row y.
        if constexpr (F == Top)
            return &rowsAlongX[(size_t(s) * size[2] + r) * wordsX];
        else if constexpr (F == Front || F == Back)
            return &rowsAlongX[(size_t(r) * size[2] + s) * wordsX];
        else
            return &rowsAlongZ[(size_t(r) * size[0] + s) * wordsZ];
    };
    for (s32 s = 0; s < slices; ++s)
    {
        bool any = false;
        for (s32 r = 0; r < height; ++r)
        {
            const uint64_t* solid = solidRow(s, r);
            const uint64_t* beyond = solidRow(s + A::step, r);
            uint64_t* faces = &sliceRows[size_t(r) * words];
            for (size_t w = 0; w < words; ++w)
            {
                // Solid 0110 with 0010 beyond leaves 0100. At the volume's border there is no
                // neighbour, so every solid cell shows its face.
                faces[w] = beyond ? solid[w] & ~beyond[w] : solid[w];
                any = any || faces[w] != 0;
            }
        }
        if (any)
            mergeSlice(source + size_t(s) * strides[A::slice], strides[A::column], strides[A::row], width,
                       height, words, axisField(A::slice, u32(s)) | (uint64_t(F) << 45));
    }
}

// The greedy merge over one slice's rows of visible faces. slicePart holds
// the quad's slice coordinate and face; the columns and rows are the ones
// sliceCells steps along by columnStep and rowStep bytes.
void BitwisePeer::mergeSlice(const u8* sliceCells, size_t columnStep, size_t rowStep, s32 width,
                             s32 height, size_t words, uint64_t slicePart)
{
    // Nothing above the face field is set yet (the value is added with the finished quad), so the
    // shift alone gives the face.
    const u32 face = u32(slicePart >> 45);
    const int columnAxis = face >= Left ? 2 : 0, rowAxis = face == Top ? 2 : 1;
    for (s32 r = 0; r < height; ++r)
    {
        uint64_t* row = &sliceRows[size_t(r) * words];
        const u8* rowCells = sliceCells + size_t(r) * rowStep;
        for (size_t w = 0; w < words; ++w)
            while (row[w])
            {
                // The lowest bit left in the row. Cells taken by earlier quads are already
                // cleared, so no face is covered twice.
                const s32 c = s32(w * 64) + __builtin_ctzll(row[w]);
                const u8 value = rowCells[size_t(c) * columnStep];
                s32 run = 1;
                // The width test comes first, as it keeps bitAt from reading past the row's words.
                while (c + run < width && bitAt(row, c + run) && rowCells[size_t(c + run) * columnStep] == value)
                    ++run;
                // Clearing the run is also what lets the loop over row[w] end.
                clearSpan(row, c, run);
                s32 stack = 1;
                for (s32 next = r + 1; next < height; ++next, ++stack)
                {
                    uint64_t* nextRow = &sliceRows[size_t(next) * words];
                    // The bits are tested before the values: one comparison settles up to 64
                    // cells, and a gap ends the growth without touching the cells.
                    if (!spanSet(nextRow, c, run))
                        break;
                    const u8* nextCells = sliceCells + size_t(next) * rowStep + size_t(c) * columnStep;
                    s32 same = 0;
                    while (same < run && nextCells[size_t(same) * columnStep] == value)
                        ++same;
                    // A row is taken whole or not at all. With a run 5 5 5 above 5 5 7, the quad
                    // stays one row high and the lower row keeps its bits for quads of its own.
                    if (same < run)
                        break;
                    clearSpan(nextRow, c, run);
                }
                packedQuads.push_back(slicePart | axisField(columnAxis, u32(c)) | axisField(rowAxis, u32(r)) |
                                      (uint64_t(run - 1) << 27) | (uint64_t(stack - 1) << 36) |
                                      (uint64_t(value) << 48));
            }
    }
}

void BitwisePeer::toVertices(const video::SColor* palette, s32 paletteSize,
                             std::vector<video::S3DVertex>& vertices, std::vector<u32>& indices) const
{
    // Each direction's colour of every value, darkened as the face mesher
    // darkens the sides.
    static const f32 darkening[5] = {1.0f, 0.9f, 0.9f, 0.7f, 0.7f};
    // Entry 0 of each direction is left unset: value 0 is an empty cell and never reaches a quad.
    video::SColor colours[5][256];
    for (int f = 0; f < 5; ++f)
        for (s32 v = 1; v < 256; ++v)
        {
            const video::SColor base = v <= paletteSize ? palette[v - 1] : video::SColor(0xFFFFFFFF);
            // The factor is the share of the base colour that stays: 0.7 keeps 70 percent and
            // mixes in 30 percent black.
            colours[f][v] = f == 0 ? base : base.getInterpolated(video::SColor(0xFF000000), darkening[f]);
        }
    static const core::vector3df normals[5] = {{0, 1, 0}, {0, 0, -1}, {0, 0, 1}, {-1, 0, 0}, {1, 0, 0}};
    const core::vector3df origin(-size[0] * 0.5f, -size[1] * 0.5f, -size[2] * 0.5f);
    // Sized once here, so the two write pointers below stay valid throughout the loop.
    vertices.resize(packedQuads.size() * 4);
    indices.resize(packedQuads.size() * 6);
    video::S3DVertex* vertex = vertices.data();
    u32* index = indices.data();
    u32 base = 0;
    for (const uint64_t packed : packedQuads)
    {
        const Quad q = unpack(packed);
        const core::vector3df low = origin + core::vector3df(f32(q.x), f32(q.y), f32(q.z));
        // The quad's corners: the face's plane, then its two spans.
        core::vector3df corner[4];
        const f32 w = f32(q.width), h = f32(q.height);
        switch (q.face)
        {
        case Top:
            // Corner 1 lies along the columns from corner 0, corner 2 along the rows, and corner 3
            // is opposite corner 0. The sides keep the same pattern but start from their upper
            // edge.
            corner[0] = low + core::vector3df(0, 1, 0);
            corner[1] = corner[0] + core::vector3df(w, 0, 0);
            corner[2] = corner[0] + core::vector3df(0, 0, h);
            corner[3] = corner[0] + core::vector3df(w, 0, h);
            break;
        case Front:
        case Back:
        {
            const f32 d = q.face == Back ? 1.0f : 0.0f;
            corner[0] = low + core::vector3df(0, h, d);
            corner[1] = corner[0] + core::vector3df(w, 0, 0);
            corner[2] = low + core::vector3df(0, 0, d);
            corner[3] = corner[2] + core::vector3df(w, 0, 0);
            break;
        }
        default:
        {
            // A right face lies on the far side of its cell, at x + 1, a left face at x itself.
            // The quad's width runs along z here.
            const f32 d = q.face == Right ? 1.0f : 0.0f;
            corner[0] = low + core::vector3df(d, h, 0);
            corner[1] = corner[0] + core::vector3df(0, 0, w);
            corner[2] = low + core::vector3df(d, 0, 0);
            corner[3] = corner[2] + core::vector3df(0, 0, w);
            break;
        }
        }
        const video::SColor colour = colours[q.face][q.value];
        for (int i = 0; i < 4; ++i)
            vertex[i] = video::S3DVertex(corner[i], normals[q.face], colour, core::vector2df(0, 0));
        // Wound outward: the front, right and bottom turn the other way.
        const bool turned = q.face == Front || q.face == Right;
        // Both orders split the quad along the diagonal from corner 0 to corner 3 and differ only
        // in the direction of turning.
        static const u32 straight[6] = {0, 2, 3, 0, 3, 1}, swapped[6] = {0, 3, 2, 0, 1, 3};
        const u32* pattern = turned ? swapped : straight;
        // The second quad has base 4, so the straight order gives 4, 6, 7, 4, 7, 5.
        for (int i = 0; i < 6; ++i)
            index[i] = base + pattern[i];
        vertex += 4;
        index += 6;
        base += 4;
    }
}
