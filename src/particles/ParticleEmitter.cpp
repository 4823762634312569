#include "particles/ParticleEmitter.h"

#include <cstdlib>

#include "particles/ParticleAffectors.h"

using namespace irr;

namespace {
const u32 kPoolSize = 200;
}

ParticleEmitter::ParticleEmitter()
    : enabled(false), rate(5), emitTime(0), duration(0), timeLeft(0),
      minLife(0), maxLife(0), spreadAngle(0), minSpeed(0), maxSpeed(0),
      color(0), size(1.0f)
{
    for (u32 i = 0; i < kPoolSize; ++i)
        particles.push_back(particle());
}

ParticleEmitter::~ParticleEmitter()
{
}

void ParticleEmitter::update(f32 elapsedMs)
{
    if (enabled)
    {
        emitTime += elapsedMs;
        // At rate 0 the interval is infinite: nothing is emitted and the
        // bank only grows.
        if (rate > 0)
        {
            const f32 interval = 1000.0f / (f32)rate;
            // Every pass spends an interval, also when the pool is full.
            if (interval < emitTime)
            {
                do
                {
                    emit();
                    emitTime -= interval;
                } while (emitTime > interval);
            }
        }
        timeLeft -= elapsedMs;
        if (duration != -1 && timeLeft < 0)
        {
            enabled = false;
            timeLeft = duration;
            emitTime = 0;
        }
    }

    // Free particles are stepped too: one at exactly 0 goes on once more and
    // is parked at 0 the frame after, so they move every second frame.
    for (particle& p : particles)
    {
        if (p.life < 0)
        {
            p.life = 0;
            continue;
        }
        p.life -= elapsedMs;
        for (ParticleAffector* affector : affectors)
            affector->affect(p, elapsedMs);
        const f32 s = p.speed * elapsedMs;
        p.pos += p.dir * s;
    }
}

void ParticleEmitter::emit()
{
    particle* p = 0;
    for (particle& slot : particles)
    {
        if (slot.life <= 0)
        {
            p = &slot;
            break;
        }
    }
    if (!p)
        return;

    // A range that truncates to 0 cells or whole degrees yields its bound
    // instead of a remainder by zero.
    p->life = maxLife;
    if (maxLife != minLife)
    {
        const s32 n = (s32)(maxLife - minLife);
        if (n != 0)
            p->life = maxLife - (f32)(rand() % n);
    }
    p->startLife = p->life;
    p->pos = position;
    p->dir = direction;
    p->size = size;

    if (spreadAngle > 0)
    {
        const s32 a = (s32)spreadAngle;
        if (a > 0)
        {
            const s32 half = a / 2;
            const s32 rx = rand() % a - half;
            const s32 ry = rand() % a - half;
            const s32 rz = rand() % a - half;
            core::matrix4 turn;
            turn.setRotationDegrees(core::vector3df((f32)rx, (f32)ry, (f32)rz));
            turn.transformVect(p->dir);
        }
    }

    p->speed = maxSpeed;
    if (maxSpeed != minSpeed)
    {
        const s32 n = (s32)((maxSpeed - minSpeed) * 100);
        if (n != 0)
            p->speed = maxSpeed - (f32)(rand() % n) / 100;
    }
    p->color = color;
}
