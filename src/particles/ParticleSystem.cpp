/*
 * Gathers the live particles of every emitter into one mesh and draws that mesh once, taking the
 * pools as the last emitter updates left them.
 */
#include "particles/ParticleSystem.h"

#include "voxel/CubeMesh.h"

using namespace irr;

ParticleSystem::ParticleSystem()
{
}

ParticleSystem::~ParticleSystem()
{
    clearEmitters();
}

ParticleEmitter* ParticleSystem::createEmitter()
{
    ParticleEmitter* emitter = new ParticleEmitter();
    emitters.push_back(emitter);
    return emitter;
}

void ParticleSystem::clearEmitters()
{
    // Pointers handed out by createEmitter dangle after this.
    for (ParticleEmitter* emitter : emitters)
        delete emitter;
    emitters.clear();
}

void ParticleSystem::render(video::IVideoDriver* driver, core::aabbox3df viewBox)
{
    CubeMeshBuilder builder;
    CubeMeshBuffer mesh;
    for (ParticleEmitter* emitter : emitters)
    {
        for (const particle& p : emitter->particles)
        {
            // A free slot keeps a position that may well lie in view, so its life has to be tested
            // too.
            if (!(p.life > 0) || !viewBox.isPointInside(p.pos))
                continue;
            builder.cubeSize = p.size;
            builder.addCube(p.pos.X, p.pos.Y, p.pos.Z, p.color, mesh, FACE_FRONT);
        }
    }
    // With nothing gathered the driver keeps the material it had.
    if (mesh.primitiveCount == 0)
        return;

    video::SMaterial material;
    material.Wireframe = false;
    material.GouraudShading = false;
    material.Lighting = false;
    material.BackfaceCulling = false;
    material.AntiAliasing = video::EAAM_OFF;
    driver->setMaterial(material);
    mesh.draw(driver);
}
