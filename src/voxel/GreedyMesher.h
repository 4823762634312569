#pragma once
// The greedy face mesher's scratch tables. Every CubeMeshBuilder owns one
// set, so builders never share memory and two of them may mesh at once on
// two threads; one builder meshes one region at a time.
//
// sliceMask holds the run records of the slice being meshed, cell (c, r) of
// a slice W cells wide at r * W + c. A record stands in the cell of its
// run's first column and first row and packs (width << 8) | value, where
// value is the cells' value (1 to 255) and width the run's length in cells;
// every other cell is 0. The table is all zeros between slices.
//
// sliceRuns lists the cells of one slice that hold a record, row by row and
// left to right along each row.
//
// regionBits holds, for the region being meshed and a border of one cell
// around it, one bit per cell that is set when the cell is solid, in rows
// along x; the visible left or right faces of the region in rows along
// z, the rows of those slices' masks; and the cells of eight of those
// slices at a time, also in rows along z.
//
// These tables serve regions whose tables fit in tableLimit bytes.
// A larger region is meshed one mask row at a time instead, keeping only
// the runs of the row before (as many as that row has visible runs), so
// whatever a region's shape its scratch is at most tableLimit bytes
// plus a few bytes per run of one row. After a call, tables holding more
// than kKeptScratchBytes are released; smaller ones are kept, so meshing
// chunks and models again allocates nothing but the mesh buffers' growth.

#include <cstddef>
#include <memory>
#include <vector>
#include <irrlicht.h>

// A zero-filled array that grows to the largest size asked for.
template <class T>
struct ScratchTable
{
    T* cells = nullptr;
    size_t capacity = 0;

    ScratchTable() = default;
    ~ScratchTable() { release(); }
    ScratchTable(const ScratchTable&) = delete;
    ScratchTable& operator=(const ScratchTable&) = delete;

    // Makes room for count cells. A table that grows starts again all zero:
    // the tables hold nothing between uses, so nothing is copied.
    void reserve(size_t count);
    void release();
    size_t bytes() const { return capacity * sizeof(T); }
};

// Regions whose tables would need more bytes than this are meshed row by
// row (the tests lower a builder's limit to run that path on small volumes).
const size_t kMesherTableLimit = size_t(16) << 20;
// What the scratch may keep between calls.
const size_t kKeptScratchBytes = size_t(1) << 20;
// Quads going into a mesh whose vertex buffer has room for this many bytes
// or more are written with streaming stores: such a mesh does not stay in
// the caches anyway, and its lines are written whole, without the read
// from memory that a cached store makes of every line it writes into.
// Smaller meshes are written through the caches, where they are still
// found when drawn.
const size_t kStreamedMeshBytes = size_t(16) << 20;

// A run of one mask row while a slice is meshed row by row, and the stack
// it belongs to: the stack's first row and height so far, and the first
// vertex of the quad it will become.
struct RowRun
{
    irr::s32 column, width;
    irr::u32 value;
    irr::s32 firstRow, height;
    irr::u32 quad;
};

// The table shareEqualVertices (voxel/SharedVertices.h) finds equal
// vertices with, kept between calls so that it is not cleared for each: a
// slot holds the stamp of the call that filled it and a vertex number.
struct SharedVertexScratch
{
    ScratchTable<irr::u64> slots;
    ScratchTable<irr::u32> newNumbers;  // each old vertex's new number
    irr::u32 stamp = 0;                 // the last call's

    size_t bytes() const { return slots.bytes() + newNumbers.bytes(); }
};

// colour.getInterpolated(opaque black, d), the blend that shades faces;
// results are remembered, as a mesh asks for the same few many times.
class BlendMemory
{
public:
    irr::video::SColor towardBlack(irr::video::SColor colour, irr::f32 d);

private:
    struct Blend
    {
        bool filled;
        irr::u32 colour;
        irr::u32 d;  // the bits of d
        irr::video::SColor result;
    };
    static constexpr size_t kSlots = 1024;
    std::unique_ptr<Blend[]> slots;  // made on first use
};

// The four corner colours of lit quads, remembered by stored colour, face
// direction and corner levels: a mesh asks for few of them many times.
class LitCornerMemory
{
public:
    struct Corners
    {
        // The stored colour << 32 | the direction's slice bit << 8 | the
        // packed levels; 0 while the slot is empty (no direction's bit is 0).
        irr::u64 key;
        bool flipped;     // split along the other diagonal
        irr::u32 lit[4];  // in the order the quad's vertices are written
    };
    static irr::u64 keyOf(irr::u32 colour, irr::u32 faceAndLevels)
    {
        return irr::u64(colour) << 32 | faceAndLevels;
    }
    // The slot for this colour, direction and levels, the key above; it
    // holds them when its key is that key.
    // Inline: every lit quad asks.
    Corners& slotFor(irr::u32 colour, irr::u32 faceAndLevels)
    {
        if (!slots)
            makeSlots();
        return slots[((colour * 0x9E3779B1u) ^ (faceAndLevels * 0x85EBCA77u)) >> kShift];
    }

private:
    static constexpr size_t kSlots = 4096;
    static constexpr unsigned kShift = 20;  // the hash's top 12 bits pick the slot
    std::unique_ptr<Corners[]> slots;  // made on first use
    void makeSlots();
};

// One mesher's scratch: the tables above, the runs of the rows before and
// being meshed, and the remembered blends and lit corners.
struct MesherScratch
{
    ScratchTable<irr::u64> sliceMask;
    ScratchTable<irr::u32> sliceRuns;
    ScratchTable<irr::u64> regionBits;
    // Lit: the region's solid cells once more, in rows along z, for the
    // occlusion of left and right faces where they are many.
    ScratchTable<irr::u64> solidAcross;
    // Lit terrain: the table of voxel/SharedVertices.h.
    SharedVertexScratch sharedVertices;
    std::vector<RowRun> previousRowRuns, rowRuns;
    BlendMemory blends;
    LitCornerMemory litCorners;

    size_t tableLimit = kMesherTableLimit;
    // The mesh size from which quads are streamed (kStreamedMeshBytes; the
    // tests lower it to stream the quads of small volumes).
    size_t streamedMeshBytes = kStreamedMeshBytes;
    // Quads written with streaming stores by all calls so far.
    size_t streamedQuads = 0;

    // Bytes of scratch the last addVolume or addSlice held at its end,
    // before releasing anything: the most it used, as the scratch only
    // grows during a call.
    size_t lastCallBytes = 0;
    // Bytes of scratch held now.
    size_t heldBytes() const;
};
