#pragma once
// Coloured square faces in one engine vertex buffer and one 32-bit index
// buffer, and the builder that appends them: single cubes here, whole
// voxel regions in GreedyMesher.cpp.

#include <irrlicht.h>

#include "voxel/GreedyMesher.h"

// Bit set naming the faces of a cell. Bit value 1 is unused.
enum CubeFace
{
    FACE_TOP = 2,     // +y
    FACE_FRONT = 4,   // -z, toward the viewer
    FACE_LEFT = 8,    // -x
    FACE_RIGHT = 16,  // +x
    FACE_BACK = 32,   // +z
    FACE_BOTTOM = 64,    // -y, built by addCube alone: addVolume leaves it out
    FACE_UNDERSIDE = 128 // -y, the bottoms addVolume and addSlice build
};

class CubeMeshBuffer;

// The engine's view of a CubeMeshBuffer's faces, through which the driver
// keeps them in buffer objects of its own (keyed by this view's address)
// and learns when they changed.
class CubeMeshHardwareView : public irr::scene::IMeshBuffer
{
public:
    explicit CubeMeshHardwareView(CubeMeshBuffer& mesh) : mesh(mesh) {}

    irr::video::SMaterial& getMaterial() override { return material; }
    const irr::video::SMaterial& getMaterial() const override { return material; }
    irr::video::E_VERTEX_TYPE getVertexType() const override { return irr::video::EVT_STANDARD; }
    const void* getVertices() const override;
    void* getVertices() override;
    irr::u32 getVertexCount() const override;
    irr::video::E_INDEX_TYPE getIndexType() const override { return irr::video::EIT_32BIT; }
    // The indices are 32 bits wide (getIndexType); the interface's type is
    // only what the engine hands them on as.
    const irr::u16* getIndices() const override;
    irr::u16* getIndices() override;
    irr::u32 getIndexCount() const override;
    const irr::core::aabbox3df& getBoundingBox() const override;
    void setBoundingBox(const irr::core::aabbox3df&) override {}
    void recalculateBoundingBox() override {}
    const irr::core::vector3df& getPosition(irr::u32 i) const override;
    irr::core::vector3df& getPosition(irr::u32 i) override;
    const irr::core::vector3df& getNormal(irr::u32 i) const override;
    irr::core::vector3df& getNormal(irr::u32 i) override;
    const irr::core::vector2df& getTCoords(irr::u32 i) const override;
    irr::core::vector2df& getTCoords(irr::u32 i) override;
    // The faces change only through their CubeMeshBuffer.
    void append(const void* const, irr::u32, const irr::u16* const, irr::u32) override {}
    void append(const irr::scene::IMeshBuffer* const) override {}
    irr::scene::E_HARDWARE_MAPPING getHardwareMappingHint_Vertex() const override { return hint; }
    irr::scene::E_HARDWARE_MAPPING getHardwareMappingHint_Index() const override { return hint; }
    void setHardwareMappingHint(irr::scene::E_HARDWARE_MAPPING newHint,
                                irr::scene::E_BUFFER_TYPE = irr::scene::EBT_VERTEX_AND_INDEX) override
    {
        hint = newHint;
    }
    void setDirty(irr::scene::E_BUFFER_TYPE = irr::scene::EBT_VERTEX_AND_INDEX) override { ++changedID; }
    irr::u32 getChangedID_Vertex() const override { return changedID; }
    irr::u32 getChangedID_Index() const override { return changedID; }

private:
    CubeMeshBuffer& mesh;
    irr::video::SMaterial material;  // unused: the caller sets the driver's material
    irr::scene::E_HARDWARE_MAPPING hint = irr::scene::EHM_NEVER;
    irr::u32 changedID = 1;
};

class CubeMeshBuffer
{
public:
    CubeMeshBuffer();
    ~CubeMeshBuffer();
    CubeMeshBuffer(const CubeMeshBuffer&) = delete;             // owns its engine buffers
    CubeMeshBuffer& operator=(const CubeMeshBuffer&) = delete;

    // Empties both buffers, keeping their storage; the box is left alone.
    void clear();

    // Trades engine buffers with other, contents and counts included: how
    // the storage of a mesh that is no longer needed passes to another.
    void swapBuffers(CubeMeshBuffer& other);

    // Quad edits for meshes whose vertices come four to a quad with six
    // indices each, in the same order (as the builder makes them), so that
    // vertices first to end go with indices first * 3 / 2 to end * 3 / 2.
    // Removes the quads of those vertices; later ones move down.
    void eraseQuads(irr::u32 firstVertex, irr::u32 endVertex);
    // Puts the quads of from before vertex atVertex, as if they had been
    // appended there: later quads move up.
    void insertQuads(irr::u32 atVertex, const CubeMeshBuffer& from);

    // Vertices the vertex buffer has room for without growing.
    irr::u32 vertexCapacity() const { return vertexBuffer->allocated_size(); }

    // Makes room for this many vertices and indices in all, keeping what
    // the buffers hold. A buffer that grows at least doubles, so that
    // appending stays linear.
    void makeRoom(irr::u32 vertices, irr::u32 indices);

    // Draws the faces with the driver's current material and transform.
    // With a hardware hint other than EHM_NEVER and a driver that has
    // buffer objects, the driver keeps the faces in buffer objects, filled
    // again after the faces changed; otherwise they are drawn from these
    // arrays every time.
    void draw(irr::video::IVideoDriver* driver);

    // How the faces are to be drawn: EHM_NEVER (the default) from the
    // arrays, EHM_STATIC for a mesh that is drawn many times between its
    // changes.
    void setHardwareMappingHint(irr::scene::E_HARDWARE_MAPPING hint);
    irr::scene::E_HARDWARE_MAPPING hardwareMappingHint() const
    {
        return hardware.getHardwareMappingHint_Vertex();
    }
    // The engine's view of these faces, under which the driver keeps them.
    const irr::scene::IMeshBuffer& hardwareView() const { return hardware; }

    irr::u32 primitiveCount;             // triangles held; every face adds 2
    irr::u32 vertexCount;                // vertices held; every face adds 4
    irr::scene::CIndexBuffer* indexBuffer;   // 32-bit indices
    irr::scene::CVertexBuffer* vertexBuffer; // S3DVertex
    irr::core::aabbox3df boundingBox;    // grown by addCube only

private:
    // Tells the driver's copy that the faces changed when they did since
    // it was last filled: every edit either goes through clear, swapBuffers,
    // eraseQuads or insertQuads, or appends and so changes the counts.
    void markDrawnCopyStale();
    // Has the driver that keeps the faces forget them: it keys its copy by
    // the view's address, which a later mesh may take over, and must not
    // find this one's there.
    void releaseDrawnCopy();

    CubeMeshHardwareView hardware{*this};
    irr::video::IVideoDriver* keptBy = nullptr;  // grabbed: the driver holding a copy, if any
    irr::u32 edits = 0;                          // bumped by every edit that keeps no count
    irr::u32 drawnEdits = 0, drawnVertexCount = 0, drawnPrimitiveCount = 0;
};

// The terrain height the shipped maps have, over which height shading
// runs from a quarter of the colour at the floor to the full colour half-way
// up. A terrain of another height spreads the same ramp over its own.
const irr::s32 kUsualShadingHeight = 64;

class CubeMeshBuilder
{
public:
    CubeMeshBuilder();

    // Appends the requested faces of the cube centred at (x, y, z).
    void addCube(irr::f32 x, irr::f32 y, irr::f32 z, irr::video::SColor color,
                 CubeMeshBuffer& mesh, irr::u32 faces);

    // Appends the visible faces of a box-shaped region of a volume, merged
    // into as few quads as possible (GreedyMesher.cpp). readOrigin is the
    // region's first cell, worldOrigin the position of that cell's centre in
    // the mesh. Neighbours are looked up in the whole volume; cells of the
    // region that lie outside the volume count as empty. The palette holds
    // paletteSize entries: a cell value v is drawn in palette[v - 1], and a
    // value above paletteSize in opaque white.
    void addVolume(const irr::core::vector3df& readOrigin,
                   const irr::core::vector3df& worldOrigin,
                   const irr::core::vector3di& regionSize,
                   const irr::core::vector3di& volumeSize,
                   const irr::u8* cells, const irr::video::SColor* palette,
                   CubeMeshBuffer& mesh, irr::u32 faces, irr::s32 paletteSize);

    // One slice of one face direction: the per-slice work that addVolume
    // runs for each slice of the region, here for slice s alone.
    void addSlice(const irr::core::vector3df& readOrigin,
                  const irr::core::vector3df& worldOrigin,
                  const irr::core::vector3di& regionSize,
                  const irr::core::vector3di& volumeSize,
                  const irr::u8* cells, const irr::video::SColor* palette,
                  CubeMeshBuffer& mesh, CubeFace direction, irr::s32 s,
                  irr::s32 paletteSize);

    // Where addVolume put each direction's quads: the mesh's vertex count
    // when it came to top, front, back, underside, left and right faces, in
    // that order (the order the directions are built in), whether asked for
    // or not. The sides come last so that they can be cut out or added alone.
    irr::u32 faceStart[6];

    irr::f32 cubeSize;      // edge length; faces lie cubeSize / 2 from a cube's centre
    bool centred;           // addVolume centres the region on its world origin
    bool keepFrontSlice;    // the next addVolume keeps the front faces of its first z slice
    bool heightShading;     // darken faces toward black with decreasing height
    irr::s32 shadingHeight; // the height the shading spreads over (kUsualShadingHeight)
    // Light addVolume's and addSlice's faces by voxel/LightRule.h instead:
    // the palette's colours as given (the stored ones), the sun on each
    // face and the occlusion of each corner, faces merged only where their
    // corners' occlusion agrees. Height shading and the direction darkening
    // are then left out.
    bool lit;
    // Lit only: addVolume's top faces that meet with equal corners share
    // the vertex there (voxel/SharedVertices.h), so the mesh holds fewer
    // vertices than four a quad, and its vertex and index ranges no longer
    // go together as CubeMeshBuffer's quad edits need.
    bool shareVertices;

    MesherScratch scratch;  // addVolume's and addSlice's tables, this builder's alone
};
