/*
 * Sits between drawing code and another driver, noting selected calls before passing them on. A
 * draw takes its world matrix from what earlier setTransform() calls left in transforms, so the
 * code under test has to set its transforms through this object and not through inner. The records
 * build up over the object's whole life, and a test that looks at one step has to clear them or
 * remember their sizes first. Calls outside the recorded group go to inner with their arguments
 * and results unchanged.
 */
#pragma once
// A video driver for tests that need to see what drawing code asks of the
// driver: it forwards every call to a real driver (the null driver in
// tests), keeps the transforms it is given (the null driver forgets them) and
// records each draw together with the world transform in force at that time.

#include <vector>
#include <irrlicht.h>

namespace driver_fixture {

using namespace irr;
using namespace irr::video;

// This wraps a driver and does not derive from one. When inner carries out a call by calling its
// own methods, those inner calls do not come back through here and leave no record. Only what the
// drawing code asks of this object directly is seen.
class RecordingDriver : public IVideoDriver
{
public:
    // Keeps the bare pointer without taking a reference, and nothing here drops it. The inner
    // driver must therefore outlive this object, and it must not be null, since the forwarding
    // calls use it unchecked.
    explicit RecordingDriver(IVideoDriver* inner) : inner(inner) {}

    // One entry per drawVertexPrimitiveList() call. The values are copies, so an entry stays
    // correct after the caller changes its matrix or frees its buffers.
    struct Draw
    {
        core::matrix4 world;  // the world transform when the draw was made
        u32 vertexCount;
        u32 primitiveCount;
        E_INDEX_TYPE indexType;
    };

    IVideoDriver* inner;
    // Matrices start as identity, so a state that was never set reads as identity and not as
    // garbage. Look in transformsSet to tell "never set" from "set to identity".
    core::matrix4 transforms[ETS_COUNT];  // the last transform set for each state
    // Repeats are kept. Setting world, view and world again leaves three entries here, while
    // transforms holds only the second world matrix.
    std::vector<E_TRANSFORMATION_STATE> transformsSet;  // every setTransform, in order
    // Counts calls, not different materials: setting the same one twice adds 2.
    u32 materialsSet = 0;
    // Holds a default material until the first setMaterial(), so check materialsSet before
    // trusting it. The copy carries plain texture pointers, which do not keep the textures alive.
    SMaterial lastMaterial;
    // Filled for every primitive and vertex type, whereas lineEnds takes only standard-vertex line
    // lists.
    std::vector<Draw> draws;
    // The two end points of every line of the standard-vertex line lists
    // drawn, in the order of the lists and of their indices.
    std::vector<S3DVertex> lineEnds;
    // Every one-colour 2D rectangle drawn, in order.
    std::vector<core::recti> rectangles;

    // Recorded calls.
    void setTransform(E_TRANSFORMATION_STATE state, const core::matrix4& mat) override
    {
        // The matrix is copied, so the caller may reuse its own for the next object.
        transforms[state] = mat;
        transformsSet.push_back(state);
        inner->setTransform(state, mat);
    }
    // Answers from the stored copy and not from inner, so code that saves a transform and restores
    // it later gets back what it had set. The reference points into the array: a later
    // setTransform() for the same state changes what it shows, so copy the matrix to keep an old
    // value.
    const core::matrix4& getTransform(E_TRANSFORMATION_STATE state) const override
    {
        return transforms[state];
    }
    void setMaterial(const SMaterial& material) override
    {
        // Materials set through getMaterial2D() or getOverrideMaterial() do not pass here and are
        // not counted.
        ++materialsSet;
        lastMaterial = material;
        inner->setMaterial(material);
    }
    void drawVertexPrimitiveList(const void* vertices, u32 vertexCount, const void* indexList,
                                 u32 primCount, E_VERTEX_TYPE vType, scene::E_PRIMITIVE_TYPE pType,
                                 E_INDEX_TYPE iType) override
    {
        // The world matrix is copied at this moment. After world A, draw, world B, draw, the first
        // entry still holds A and the second holds B.
        draws.push_back(Draw{transforms[ETS_WORLD], vertexCount, primCount, iType});
        // The cast below is right only for S3DVertex, as other vertex types have a different size.
        // The two indices per primitive hold only for separate lines, as a strip shares its
        // points. Two lines with indices 0, 1, 1, 2 add four ends, the shared vertex twice. The
        // index type decides the width at which the list is read.
        if (pType == scene::EPT_LINES && vType == EVT_STANDARD)
            for (u32 i = 0; i < 2 * primCount; ++i)
                lineEnds.push_back(static_cast<const S3DVertex*>(vertices)[
                    iType == EIT_16BIT ? static_cast<const u16*>(indexList)[i]
                                       : static_cast<const u32*>(indexList)[i]]);
        // Still forwarded, so inner can keep its own statistics and draw if it is able to.
        inner->drawVertexPrimitiveList(vertices, vertexCount, indexList, primCount, vType, pType,
                                       iType);
    }

    // Everything else goes to the inner driver unchanged (deprecated calls
    // included: the interface still declares them).
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#endif
    // Starting a frame does not reset the records, so the draws of successive frames follow one
    // another in draws. The override on these forwarders makes the compiler reject a signature
    // that no longer matches the interface, which would otherwise quietly become a new method.
    bool beginScene(bool backBuffer, bool zBuffer, SColor color, const SExposedVideoData& videoData,
                    core::rect<s32>* sourceRect) override
    {
        return inner->beginScene(backBuffer, zBuffer, color, videoData, sourceRect);
    }
    bool endScene() override { return inner->endScene(); }
    // Capabilities are those of inner, so code that picks its drawing path by feature takes the
    // path it would take on inner alone.
    bool queryFeature(E_VIDEO_DRIVER_FEATURE feature) const override
    {
        return inner->queryFeature(feature);
    }
    void disableFeature(E_VIDEO_DRIVER_FEATURE feature, bool flag) override
    {
        inner->disableFeature(feature, flag);
    }
    const io::IAttributes& getDriverAttributes() const override
    {
        return inner->getDriverAttributes();
    }
    bool checkDriverReset() override { return inner->checkDriverReset(); }
    u32 getImageLoaderCount() const override { return inner->getImageLoaderCount(); }
    IImageLoader* getImageLoader(u32 n) override { return inner->getImageLoader(n); }
    u32 getImageWriterCount() const override { return inner->getImageWriterCount(); }
    IImageWriter* getImageWriter(u32 n) override { return inner->getImageWriter(n); }
    // Textures live in inner's cache. A pointer obtained here is the same one inner hands out,
    // with no extra reference taken on the way.
    ITexture* getTexture(const io::path& filename) override { return inner->getTexture(filename); }
    ITexture* getTexture(io::IReadFile* file) override { return inner->getTexture(file); }
    ITexture* getTextureByIndex(u32 index) override { return inner->getTextureByIndex(index); }
    u32 getTextureCount() const override { return inner->getTextureCount(); }
    void renameTexture(ITexture* texture, const io::path& newName) override
    {
        inner->renameTexture(texture, newName);
    }
    ITexture* addTexture(const core::dimension2d<u32>& size, const io::path& name,
                         ECOLOR_FORMAT format) override
    {
        return inner->addTexture(size, name, format);
    }
    ITexture* addTexture(const io::path& name, IImage* image, void* mipmapData) override
    {
        return inner->addTexture(name, image, mipmapData);
    }
    // The const on format is no part of the function's type, so it neither helps nor hinders the
    // override.
    ITexture* addRenderTargetTexture(const core::dimension2d<u32>& size, const io::path& name,
                                     const ECOLOR_FORMAT format) override
    {
        return inner->addRenderTargetTexture(size, name, format);
    }
    // A recorded lastMaterial may still point to the removed texture; do not follow that pointer
    // afterwards.
    void removeTexture(ITexture* texture) override { inner->removeTexture(texture); }
    void removeAllTextures() override { inner->removeAllTextures(); }
    void removeHardwareBuffer(const scene::IMeshBuffer* mb) override
    {
        inner->removeHardwareBuffer(mb);
    }
    void removeAllHardwareBuffers() override { inner->removeAllHardwareBuffers(); }
    // Queries are registered with inner under the node's pointer, so adding, running, updating and
    // reading a result must all reach the same driver. Whatever inner draws on its own to run a
    // query is absent from draws.
    void addOcclusionQuery(scene::ISceneNode* node, const scene::IMesh* mesh) override
    {
        inner->addOcclusionQuery(node, mesh);
    }
    void removeOcclusionQuery(scene::ISceneNode* node) override
    {
        inner->removeOcclusionQuery(node);
    }
    void removeAllOcclusionQueries() override { inner->removeAllOcclusionQueries(); }
    void runOcclusionQuery(scene::ISceneNode* node, bool visible) override
    {
        inner->runOcclusionQuery(node, visible);
    }
    void runAllOcclusionQueries(bool visible) override { inner->runAllOcclusionQueries(visible); }
    void updateOcclusionQuery(scene::ISceneNode* node, bool block) override
    {
        inner->updateOcclusionQuery(node, block);
    }
    void updateAllOcclusionQueries(bool block) override { inner->updateAllOcclusionQueries(block); }
    u32 getOcclusionQueryResult(scene::ISceneNode* node) const override
    {
        return inner->getOcclusionQueryResult(node);
    }
    void makeColorKeyTexture(video::ITexture* texture, video::SColor color,
                             bool zeroTexels) const override
    {
        inner->makeColorKeyTexture(texture, color, zeroTexels);
    }
    void makeColorKeyTexture(video::ITexture* texture, core::position2d<s32> colorKeyPixelPos,
                             bool zeroTexels) const override
    {
        inner->makeColorKeyTexture(texture, colorKeyPixelPos, zeroTexels);
    }
    void makeNormalMapTexture(video::ITexture* texture, f32 amplitude) const override
    {
        inner->makeNormalMapTexture(texture, amplitude);
    }
    // The target is not part of a Draw. Draws into a texture and draws to the screen land in the
    // same list, told apart only by their order.
    bool setRenderTarget(video::ITexture* texture, bool clearBackBuffer, bool clearZBuffer,
                         SColor color) override
    {
        return inner->setRenderTarget(texture, clearBackBuffer, clearZBuffer, color);
    }
    bool setRenderTarget(E_RENDER_TARGET target, bool clearTarget, bool clearZBuffer,
                         SColor color) override
    {
        return inner->setRenderTarget(target, clearTarget, clearZBuffer, color);
    }
    bool setRenderTarget(const core::array<video::IRenderTarget>& texture, bool clearBackBuffer,
                         bool clearZBuffer, SColor color) override
    {
        return inner->setRenderTarget(texture, clearBackBuffer, clearZBuffer, color);
    }
    void setViewPort(const core::rect<s32>& area) override { inner->setViewPort(area); }
    // Reads inner's viewport, so it reflects a setViewPort() made here as well as changes inner
    // made itself.
    const core::rect<s32>& getViewPort() const override { return inner->getViewPort(); }
    // Adds nothing to draws or lineEnds, even for a list of lines: those records cover the 3D call
    // only.
    void draw2DVertexPrimitiveList(const void* vertices, u32 vertexCount, const void* indexList,
                                   u32 primCount, E_VERTEX_TYPE vType,
                                   scene::E_PRIMITIVE_TYPE pType, E_INDEX_TYPE iType) override
    {
        inner->draw2DVertexPrimitiveList(vertices, vertexCount, indexList, primCount, vType, pType,
                                         iType);
    }
    // Goes to inner whole and leaves no line ends. To be visible in lineEnds, lines must arrive as
    // a standard-vertex line list. The same holds for the triangle and box calls below.
    void draw3DLine(const core::vector3df& start, const core::vector3df& end, SColor color) override
    {
        inner->draw3DLine(start, end, color);
    }
    void draw3DTriangle(const core::triangle3df& triangle, SColor color) override
    {
        inner->draw3DTriangle(triangle, color);
    }
    void draw3DBox(const core::aabbox3d<f32>& box, SColor color) override
    {
        inner->draw3DBox(box, color);
    }
    // Image calls leave no record in any of their overloads; among the 2D calls only the
    // one-colour rectangle does.
    void draw2DImage(const video::ITexture* texture, const core::position2d<s32>& destPos) override
    {
        inner->draw2DImage(texture, destPos);
    }
    void draw2DImage(const video::ITexture* texture, const core::position2d<s32>& destPos,
                     const core::rect<s32>& sourceRect, const core::rect<s32>* clipRect,
                     SColor color, bool useAlphaChannelOfTexture) override
    {
        inner->draw2DImage(texture, destPos, sourceRect, clipRect, color, useAlphaChannelOfTexture);
    }
    void draw2DImageBatch(const video::ITexture* texture, const core::position2d<s32>& pos,
                          const core::array<core::rect<s32>>& sourceRects,
                          const core::array<s32>& indices, s32 kerningWidth,
                          const core::rect<s32>* clipRect, SColor color,
                          bool useAlphaChannelOfTexture) override
    {
        inner->draw2DImageBatch(texture, pos, sourceRects, indices, kerningWidth, clipRect, color,
                                useAlphaChannelOfTexture);
    }
    void draw2DImageBatch(const video::ITexture* texture,
                          const core::array<core::position2d<s32>>& positions,
                          const core::array<core::rect<s32>>& sourceRects,
                          const core::rect<s32>* clipRect, SColor color,
                          bool useAlphaChannelOfTexture) override
    {
        inner->draw2DImageBatch(texture, positions, sourceRects, clipRect, color,
                                useAlphaChannelOfTexture);
    }
    void draw2DImage(const video::ITexture* texture, const core::rect<s32>& destRect,
                     const core::rect<s32>& sourceRect, const core::rect<s32>* clipRect,
                     const video::SColor* const colors, bool useAlphaChannelOfTexture) override
    {
        inner->draw2DImage(texture, destRect, sourceRect, clipRect, colors,
                           useAlphaChannelOfTexture);
    }
    void draw2DRectangle(SColor color, const core::rect<s32>& pos,
                         const core::rect<s32>* clip) override
    {
        // Stores the rectangle as asked for, before clipping: one 100 wide under a clip 50 wide is
        // kept as 100, and one clipped away entirely still counts. The colour is not kept.
        rectangles.push_back(pos);
        inner->draw2DRectangle(color, pos, clip);
    }
    // The overload with four corner colours is not added to rectangles. The corners share one
    // type, so swapping two of them here would compile and go unnoticed.
    void draw2DRectangle(const core::rect<s32>& pos, SColor colorLeftUp, SColor colorRightUp,
                         SColor colorLeftDown, SColor colorRightDown,
                         const core::rect<s32>* clip) override
    {
        inner->draw2DRectangle(pos, colorLeftUp, colorRightUp, colorLeftDown, colorRightDown, clip);
    }
    // An outline is not a filled rectangle and stays out of rectangles too.
    void draw2DRectangleOutline(const core::recti& pos, SColor color) override
    {
        inner->draw2DRectangleOutline(pos, color);
    }
    void draw2DLine(const core::position2d<s32>& start, const core::position2d<s32>& end,
                    SColor color) override
    {
        inner->draw2DLine(start, end, color);
    }
    void drawPixel(u32 x, u32 y, const SColor& color) override { inner->drawPixel(x, y, color); }
    void draw2DPolygon(core::position2d<s32> center, f32 radius, video::SColor color,
                       s32 vertexCount) override
    {
        inner->draw2DPolygon(center, radius, color, vertexCount);
    }
    void drawStencilShadowVolume(const core::array<core::vector3df>& triangles, bool zfail,
                                 u32 debugDataVisible) override
    {
        inner->drawStencilShadowVolume(triangles, zfail, debugDataVisible);
    }
    // Four colours of the same type again: the order left up, right up, left down, right down has
    // to match the interface.
    void drawStencilShadow(bool clearStencilBuffer, video::SColor leftUpEdge,
                           video::SColor rightUpEdge, video::SColor leftDownEdge,
                           video::SColor rightDownEdge) override
    {
        inner->drawStencilShadow(clearStencilBuffer, leftUpEdge, rightUpEdge, leftDownEdge,
                                 rightDownEdge);
    }
    // A mesh buffer drawn this way adds no Draw, even if inner turns it into a primitive list,
    // because that second call is made on inner. Code under test must call
    // drawVertexPrimitiveList() here for its draw to be seen.
    void drawMeshBuffer(const scene::IMeshBuffer* mb) override { inner->drawMeshBuffer(mb); }
    void drawMeshBufferNormals(const scene::IMeshBuffer* mb, f32 length, SColor color) override
    {
        inner->drawMeshBufferNormals(mb, length, color);
    }
    void setFog(SColor color, E_FOG_TYPE fogType, f32 start, f32 end, f32 density, bool pixelFog,
                bool rangeFog) override
    {
        inner->setFog(color, fogType, start, end, density, pixelFog, rangeFog);
    }
    // The parameters are references that inner fills directly, so the caller sees what inner holds
    // and not a copy kept here.
    void getFog(SColor& color, E_FOG_TYPE& fogType, f32& start, f32& end, f32& density,
                bool& pixelFog, bool& rangeFog) override
    {
        inner->getFog(color, fogType, start, end, density, pixelFog, rangeFog);
    }
    ECOLOR_FORMAT getColorFormat() const override { return inner->getColorFormat(); }
    const core::dimension2d<u32>& getScreenSize() const override { return inner->getScreenSize(); }
    const core::dimension2d<u32>& getCurrentRenderTargetSize() const override
    {
        return inner->getCurrentRenderTargetSize();
    }
    s32 getFPS() const override { return inner->getFPS(); }
    // The figure is inner's own count. It is not worked out from draws and need not equal the sum
    // of their primitiveCount.
    u32 getPrimitiveCountDrawn(u32 mode) const override
    {
        return inner->getPrimitiveCountDrawn(mode);
    }
    void deleteAllDynamicLights() override { inner->deleteAllDynamicLights(); }
    // The index is given out by inner and is the one that turnLightOn() and getDynamicLight()
    // expect back.
    s32 addDynamicLight(const SLight& light) override { return inner->addDynamicLight(light); }
    u32 getMaximalDynamicLightAmount() const override
    {
        return inner->getMaximalDynamicLightAmount();
    }
    u32 getDynamicLightCount() const override { return inner->getDynamicLightCount(); }
    const SLight& getDynamicLight(u32 idx) const override { return inner->getDynamicLight(idx); }
    void turnLightOn(s32 lightIndex, bool turnOn) override
    {
        inner->turnLightOn(lightIndex, turnOn);
    }
    const wchar_t* getName() const override { return inner->getName(); }
    void addExternalImageLoader(IImageLoader* loader) override
    {
        inner->addExternalImageLoader(loader);
    }
    void addExternalImageWriter(IImageWriter* writer) override
    {
        inner->addExternalImageWriter(writer);
    }
    u32 getMaximalPrimitiveCount() const override { return inner->getMaximalPrimitiveCount(); }
    void setTextureCreationFlag(E_TEXTURE_CREATION_FLAG flag, bool enabled) override
    {
        inner->setTextureCreationFlag(flag, enabled);
    }
    bool getTextureCreationFlag(E_TEXTURE_CREATION_FLAG flag) const override
    {
        return inner->getTextureCreationFlag(flag);
    }
    // By the engine's convention an image from a create call belongs to the caller, who drops it.
    // No reference is added or dropped here, so that rule carries over unchanged.
    IImage* createImageFromFile(const io::path& filename) override
    {
        return inner->createImageFromFile(filename);
    }
    IImage* createImageFromFile(io::IReadFile* file) override
    {
        return inner->createImageFromFile(file);
    }
    bool writeImageToFile(IImage* image, const io::path& filename, u32 param) override
    {
        return inner->writeImageToFile(image, filename, param);
    }
    bool writeImageToFile(IImage* image, io::IWriteFile* file, u32 param) override
    {
        return inner->writeImageToFile(image, file, param);
    }
    // The two flags decide together who frees data. Both are bool, so swapping them here would
    // compile and change the ownership.
    IImage* createImageFromData(ECOLOR_FORMAT format, const core::dimension2d<u32>& size,
                                void* data, bool ownForeignMemory, bool deleteMemory) override
    {
        return inner->createImageFromData(format, size, data, ownForeignMemory, deleteMemory);
    }
    IImage* createImage(ECOLOR_FORMAT format, const core::dimension2d<u32>& size) override
    {
        return inner->createImage(format, size);
    }
    IImage* createImage(ECOLOR_FORMAT format, IImage* imageToCopy) override
    {
        return inner->createImage(format, imageToCopy);
    }
    IImage* createImage(IImage* imageToCopy, const core::position2d<s32>& pos,
                        const core::dimension2d<u32>& size) override
    {
        return inner->createImage(imageToCopy, pos, size);
    }
    IImage* createImage(ITexture* texture, const core::position2d<s32>& pos,
                        const core::dimension2d<u32>& size) override
    {
        return inner->createImage(texture, pos, size);
    }
    // The new size goes to inner, which is also where getScreenSize() reads it.
    void OnResize(const core::dimension2d<u32>& size) override { inner->OnResize(size); }
    // The returned index is inner's material type number. A material that uses it can be set here
    // and means the same to inner.
    s32 addMaterialRenderer(IMaterialRenderer* renderer, const c8* name) override
    {
        return inner->addMaterialRenderer(renderer, name);
    }
    IMaterialRenderer* getMaterialRenderer(u32 idx) override
    {
        return inner->getMaterialRenderer(idx);
    }
    u32 getMaterialRendererCount() const override { return inner->getMaterialRendererCount(); }
    const c8* getMaterialRendererName(u32 idx) const override
    {
        return inner->getMaterialRendererName(idx);
    }
    void setMaterialRendererName(s32 idx, const c8* name) override
    {
        inner->setMaterialRendererName(idx, name);
    }
    io::IAttributes* createAttributesFromMaterial(const video::SMaterial& material,
                                                  io::SAttributeReadWriteOptions* options) override
    {
        return inner->createAttributesFromMaterial(material, options);
    }
    void fillMaterialStructureFromAttributes(video::SMaterial& outMaterial,
                                             io::IAttributes* attributes) override
    {
        inner->fillMaterialStructureFromAttributes(outMaterial, attributes);
    }
    const SExposedVideoData& getExposedVideoData() override { return inner->getExposedVideoData(); }
    // Reports inner's type, so code that branches on the driver type does not notice the wrapper.
    E_DRIVER_TYPE getDriverType() const override { return inner->getDriverType(); }
    // The services object is inner's own; work done through it bypasses the recorder.
    IGPUProgrammingServices* getGPUProgrammingServices() override
    {
        return inner->getGPUProgrammingServices();
    }
    scene::IMeshManipulator* getMeshManipulator() override { return inner->getMeshManipulator(); }
    void clearZBuffer() override { inner->clearZBuffer(); }
    // Passes on whatever inner returns, which may be null when it cannot take a picture.
    IImage* createScreenShot(video::ECOLOR_FORMAT format, video::E_RENDER_TARGET target) override
    {
        return inner->createScreenShot(format, target);
    }
    video::ITexture* findTexture(const io::path& filename) override
    {
        return inner->findTexture(filename);
    }
    bool setClipPlane(u32 index, const core::plane3df& plane, bool enable) override
    {
        return inner->setClipPlane(index, plane, enable);
    }
    void enableClipPlane(u32 index, bool enable) override { inner->enableClipPlane(index, enable); }
    void setMinHardwareBufferVertexCount(u32 count) override
    {
        inner->setMinHardwareBufferVertexCount(count);
    }
    // Hands out a reference into inner. Writing through it changes inner at once, with no trace in
    // lastMaterial or materialsSet.
    SOverrideMaterial& getOverrideMaterial() override { return inner->getOverrideMaterial(); }
    SMaterial& getMaterial2D() override { return inner->getMaterial2D(); }
    void enableMaterial2D(bool enable) override { inner->enableMaterial2D(enable); }
    core::stringc getVendorInfo() override { return inner->getVendorInfo(); }
    void setAmbientLight(const SColorf& color) override { inner->setAmbientLight(color); }
    void setAllowZWriteOnTransparent(bool flag) override
    {
        inner->setAllowZWriteOnTransparent(flag);
    }
    core::dimension2du getMaxTextureSize() const override { return inner->getMaxTextureSize(); }
    // Works on raw buffers: sN counts pixels, not bytes, and dP needs room for that many in format
    // dF.
    void convertColor(const void* sP, ECOLOR_FORMAT sF, s32 sN, void* dP,
                      ECOLOR_FORMAT dF) const override
    {
        inner->convertColor(sP, sF, sN, dP, dF);
    }
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif
};

} // namespace driver_fixture

using driver_fixture::RecordingDriver;
