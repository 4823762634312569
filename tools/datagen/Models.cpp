#include "DataFiles.h"

#include <cstdio>

#include "SeededRandom.h"
#include "VoxelCanvas.h"

using namespace irr;

// The eight models of the row that stands on the terrain. Each is small (at
// most 31 cells along an axis, values 1 to 31), and the row's widths add up
// so that the last model still stands on the 256-cell terrain. Fronts of vehicles and guns
// point toward +x; the viewer first sees their left flanks.

namespace {

// A hole of about nine cells across, rounded off: the shape every particle
// blows out of the terrain, and a boulder where it stands in the row.
VoxelCanvas makeCavity()
{
    VoxelCanvas m(9, 9, 9);
    const u8 rock = m.addColor(160, 150, 140);
    const u8 light = m.addColor(180, 170, 158);
    const u8 dark = m.addColor(140, 132, 126);
    m.ellipsoid(4.0, 4.0, 4.0, 4.55, 4.55, 4.55, rock);
    SeededRandom random(0xCA71);
    for (u8& cell : m.volume.cells)
        if (cell != 0)
        {
            const int roll = random.range(0, 9);
            cell = roll < 2 ? light : roll < 4 ? dark : rock;
        }
    return m;
}

// A tracks-and-wheels band along x on one side of a vehicle, rounded at the
// ends, with the road wheels showing on the outer face.
void addTrack(VoxelCanvas& m, int x0, int x1, int z0, int z1, int top, int outerZ, u8 track, u8 wheel,
              int wheelStep)
{
    m.box(x0 + 1, 0, z0, x1 - 1, top, z1, track);
    m.box(x0, 1, z0, x1, top - 1, z1, track);
    for (int x = x0 + 2; x + 1 <= x1 - 1; x += wheelStep)
        m.box(x, 1, outerZ, x + 1, top - 2, outerZ, wheel);
}

// A medium tank in olive drab with a round-cornered turret and white stars.
VoxelCanvas makeTank1()
{
    VoxelCanvas m(24, 12, 14);
    const u8 olive = m.addColor(150, 164, 112);
    const u8 oliveDark = m.addColor(134, 146, 100);
    const u8 track = m.addColor(128, 128, 128);
    const u8 wheel = m.addColor(168, 168, 156);
    const u8 star = m.addColor(244, 244, 236);

    addTrack(m, 1, 22, 0, 2, 4, 0, track, wheel, 4);
    addTrack(m, 1, 22, 11, 13, 4, 13, track, wheel, 4);
    m.box(1, 5, 0, 22, 5, 2, oliveDark);    // fenders
    m.box(1, 5, 11, 22, 5, 13, oliveDark);
    m.box(2, 3, 3, 21, 6, 10, olive);        // hull
    m.box(21, 6, 3, 21, 6, 10, 0);           // sloped glacis
    m.box(20, 6, 3, 20, 6, 10, oliveDark);
    m.box(2, 6, 3, 4, 6, 10, oliveDark);     // engine deck

    m.box(8, 7, 3, 15, 8, 10, olive);        // turret
    m.box(9, 9, 4, 14, 9, 9, olive);
    for (int x : {8, 15})
        for (int z : {3, 10})
            m.box(x, 7, z, x, 8, z, 0);
    m.box(10, 10, 6, 11, 10, 8, oliveDark);  // commander's cupola
    m.box(16, 7, 5, 16, 9, 8, oliveDark);    // mantlet
    m.box(17, 8, 6, 23, 8, 7, oliveDark);    // gun
    m.box(23, 7, 6, 23, 9, 7, oliveDark);
    m.box(9, 10, 9, 9, 11, 9, oliveDark);    // aerial

    for (int z : {3, 10})                    // stars on the turret sides
    {
        m.box(11, 8, z, 13, 8, z, star);
        m.box(12, 7, z, 12, 8, z, star);
    }
    for (int z : {0, 13})                    // and on the fenders' flanks
        m.box(11, 5, z, 12, 5, z, star);
    return m;
}

// A low modern battle tank in desert sand: side skirts, a wide wedge turret
// and a long gun with a fume extractor.
VoxelCanvas makeTank2()
{
    VoxelCanvas m(26, 11, 14);
    const u8 sand = m.addColor(226, 204, 152);
    const u8 sandDark = m.addColor(200, 180, 136);
    const u8 track = m.addColor(128, 128, 128);
    const u8 wheel = m.addColor(150, 146, 136);
    const u8 dark = m.addColor(132, 130, 128);

    addTrack(m, 0, 20, 0, 2, 3, 0, track, wheel, 3);
    addTrack(m, 0, 20, 11, 13, 3, 13, track, wheel, 3);
    m.box(2, 2, 0, 19, 4, 0, sandDark);      // skirts
    m.box(2, 2, 13, 19, 4, 13, sandDark);
    m.box(1, 4, 0, 20, 4, 13, sand);         // hull top over the tracks
    m.box(0, 3, 2, 20, 5, 11, sand);         // hull
    m.box(20, 5, 2, 20, 5, 11, 0);           // sloped front
    m.box(19, 5, 2, 19, 5, 11, sandDark);
    m.box(0, 5, 3, 3, 5, 10, sandDark);      // engine grilles

    m.box(5, 6, 3, 15, 8, 10, sand);         // turret with its rear bustle
    m.box(14, 6, 2, 15, 8, 2, 0);
    m.box(14, 6, 11, 15, 8, 11, 0);
    m.box(15, 8, 3, 15, 8, 10, 0);           // wedge front
    m.box(15, 6, 3, 15, 7, 3, 0);
    m.box(15, 6, 10, 15, 7, 10, 0);
    m.box(4, 7, 4, 4, 8, 9, sandDark);
    m.box(6, 6, 2, 12, 7, 2, sandDark);      // stowage boxes on the flanks
    m.box(6, 6, 11, 12, 7, 11, sandDark);
    m.box(8, 9, 7, 9, 9, 8, dark);           // hatch and sights
    m.box(12, 9, 4, 12, 9, 5, dark);
    m.box(16, 7, 6, 25, 7, 7, sandDark);     // gun
    m.box(20, 6, 6, 22, 8, 7, sandDark);     // fume extractor
    m.box(20, 7, 5, 22, 7, 8, sandDark);
    m.box(25, 7, 6, 25, 7, 7, dark);         // muzzle
    return m;
}

// A heavy tank in grey camouflage: wide tracks, a sloped hull, a cast round
// turret and a big gun with a muzzle brake.
VoxelCanvas makeTank3()
{
    VoxelCanvas m(26, 12, 16);
    const u8 grey = m.addColor(196, 198, 200);
    const u8 green = m.addColor(144, 168, 128);
    const u8 shade = m.addColor(140, 142, 148);
    const u8 brown = m.addColor(184, 160, 136);
    const u8 track = m.addColor(128, 128, 128);
    const u8 wheel = m.addColor(166, 168, 172);

    addTrack(m, 0, 21, 0, 2, 5, 0, track, wheel, 4);
    addTrack(m, 0, 21, 13, 15, 5, 15, track, wheel, 4);
    m.box(1, 4, 3, 21, 7, 12, grey);         // hull
    m.box(0, 6, 0, 21, 6, 15, grey);         // sponsons over the tracks
    m.box(21, 7, 3, 21, 7, 12, 0);           // sloped front plates
    m.box(21, 6, 0, 21, 6, 15, 0);
    m.box(20, 7, 3, 20, 7, 12, shade);
    m.box(1, 7, 4, 3, 7, 5, shade);          // exhausts
    m.box(1, 7, 10, 3, 7, 11, shade);

    m.ellipsoid(10.5, 7.6, 7.5, 5.6, 3.9, 4.7, grey);  // turret
    m.box(16, 8, 6, 16, 9, 9, shade);        // mantlet
    m.box(17, 9, 7, 25, 9, 8, grey);         // gun
    m.box(23, 8, 6, 25, 10, 9, shade);       // muzzle brake
    m.box(24, 9, 6, 24, 9, 9, 0);
    m.box(9, 11, 9, 10, 11, 10, shade);      // cupola

    // Camouflage: blotches of green and dark grey over the hull and turret.
    SeededRandom random(0x7A3);
    for (int blot = 0; blot < 18; ++blot)
    {
        const double cx = random.range(0, 24), cy = random.range(4, 11), cz = random.range(0, 15);
        const double r = 1.4 + random.unit() * 1.6;
        const u8 paint = blot % 2 == 0 ? green : brown;
        for (int y = 4; y < 12; ++y)
            for (int z = 0; z < 16; ++z)
                for (int x = 0; x < 26; ++x)
                {
                    const double dx = x - cx, dy = (y - cy) * 1.5, dz = z - cz;
                    if (dx * dx + dy * dy + dz * dz <= r * r && m.get(x, y, z) == grey)
                        m.set(x, y, z, paint);
                }
    }
    return m;
}

// A field gun: a long barrel over two big wheels behind a shield, with the
// split trail resting on the ground.
VoxelCanvas makeFieldGun()
{
    VoxelCanvas m(22, 12, 14);
    const u8 green = m.addColor(160, 170, 124);
    const u8 greenDark = m.addColor(140, 150, 110);
    const u8 tyre = m.addColor(128, 128, 128);
    const u8 hub = m.addColor(186, 186, 176);
    const u8 steel = m.addColor(150, 152, 150);

    for (int z : {0, 12})
    {
        m.cylinderZ(9.0, 4.0, 4.3, z, z + 1, tyre);
        m.cylinderZ(9.0, 4.0, 2.6, z, z + 1, greenDark);
        m.cylinderZ(9.0, 4.0, 1.5, z, z + 1, hub);
    }
    m.box(8, 3, 2, 10, 4, 11, greenDark);    // axle
    m.rod(8.0, 4.5, 5.0, 1.5, 0.5, 3.5, 1.15, green);  // split trail
    m.rod(8.0, 4.5, 8.0, 1.5, 0.5, 9.5, 1.15, green);
    m.box(1, 0, 3, 2, 1, 4, greenDark);      // spades
    m.box(1, 0, 9, 2, 1, 10, greenDark);
    m.box(5, 5, 5, 13, 6, 8, green);         // cradle
    m.box(12, 3, 2, 12, 10, 11, green);      // shield
    m.box(12, 11, 4, 12, 11, 9, green);
    m.box(12, 7, 6, 12, 8, 7, 0);            // the barrel's opening
    m.rod(6.0, 7.0, 6.5, 21.0, 8.6, 6.5, 1.0, steel);  // barrel, slightly raised
    m.box(20, 7, 5, 21, 9, 8, steel);        // muzzle brake
    m.box(12, 7, 6, 12, 8, 7, steel);
    return m;
}

// A rifleman in field uniform and helmet, rifle at his side and pack on his
// back, facing the viewer.
VoxelCanvas makeSoldier()
{
    VoxelCanvas m(12, 19, 8);
    const u8 uniform = m.addColor(156, 170, 120);
    const u8 trousers = m.addColor(144, 156, 112);
    const u8 boots = m.addColor(136, 128, 124);
    const u8 belt = m.addColor(176, 150, 116);
    const u8 skin = m.addColor(248, 210, 176);
    const u8 helmet = m.addColor(138, 150, 108);
    const u8 eyes = m.addColor(128, 128, 140);
    const u8 rifle = m.addColor(170, 138, 112);
    const u8 metal = m.addColor(136, 136, 140);

    m.box(3, 0, 2, 4, 1, 5, boots);          // boots, toes forward
    m.box(7, 0, 2, 8, 1, 5, boots);
    m.box(3, 2, 3, 4, 7, 5, trousers);       // legs, apart
    m.box(7, 2, 3, 8, 7, 5, trousers);
    m.box(3, 8, 2, 8, 8, 5, belt);
    m.box(3, 9, 2, 8, 13, 5, uniform);       // body
    m.box(4, 13, 3, 7, 13, 4, skin);         // neck
    m.box(2, 8, 3, 2, 13, 4, uniform);       // arms
    m.box(9, 8, 3, 9, 13, 4, uniform);
    m.box(2, 7, 3, 2, 7, 4, skin);           // hands
    m.box(9, 7, 3, 9, 7, 4, skin);
    m.box(3, 9, 6, 8, 13, 6, trousers);      // pack
    m.box(4, 10, 7, 7, 12, 7, trousers);
    m.box(4, 14, 2, 7, 16, 5, skin);         // head
    m.set(5, 15, 2, eyes);
    m.set(6, 15, 2, eyes);
    m.box(3, 17, 1, 8, 17, 6, helmet);       // helmet with its brim
    m.box(4, 18, 2, 7, 18, 5, helmet);
    m.box(3, 16, 5, 8, 16, 6, helmet);
    m.box(10, 3, 3, 10, 14, 3, rifle);       // rifle held upright
    m.box(10, 3, 4, 10, 6, 4, rifle);
    m.box(10, 15, 3, 10, 16, 3, metal);
    return m;
}

// An old muzzle-loading cannon: a bronze barrel on a wooden carriage with
// two spoked wheels.
VoxelCanvas makeCannon()
{
    VoxelCanvas m(22, 12, 14);
    const u8 wood = m.addColor(206, 166, 124);
    const u8 woodDark = m.addColor(176, 140, 108);
    const u8 iron = m.addColor(136, 134, 134);
    const u8 bronze = m.addColor(226, 190, 128);
    const u8 bronzeDark = m.addColor(200, 164, 112);

    for (int z : {0, 12})
    {
        m.cylinderZ(8.0, 5.0, 5.3, z, z + 1, iron);   // iron tyre
        m.cylinderZ(8.0, 5.0, 4.4, z, z + 1, 0);
        for (int x = 4; x <= 12; ++x)                 // spokes
        {
            m.set(x, 5, z, woodDark);
            m.set(x, 5, z + 1, woodDark);
        }
        for (int y = 1; y <= 9; ++y)
        {
            m.set(8, y, z, woodDark);
            m.set(8, y, z + 1, woodDark);
        }
        for (int d = -3; d <= 3; ++d)
        {
            m.set(8 + d, 5 + d, z, woodDark);
            m.set(8 + d, 5 - d, z + 1, woodDark);
        }
        m.cylinderZ(8.0, 5.0, 1.2, z, z + 1, wood);   // hub
    }
    m.box(7, 4, 2, 9, 5, 11, woodDark);               // axle
    m.rod(11.0, 6.0, 4.5, 0.5, 0.5, 5.5, 1.1, wood);  // carriage cheeks and trail
    m.rod(11.0, 6.0, 8.5, 0.5, 0.5, 7.5, 1.1, wood);
    m.box(0, 0, 5, 2, 1, 8, woodDark);
    m.rod(4.5, 8.0, 6.5, 13.0, 9.0, 6.5, 2.0, bronze);   // breech
    m.rod(13.0, 9.0, 6.5, 21.0, 10.0, 6.5, 1.5, bronze); // chase
    m.rod(20.5, 9.9, 6.5, 21.0, 10.0, 6.5, 1.9, bronzeDark);  // muzzle swell
    m.rod(8.0, 8.4, 6.5, 8.0, 8.4, 6.5, 2.3, bronzeDark);     // reinforcing ring
    m.ellipsoid(3.5, 7.8, 6.5, 0.9, 0.9, 0.9, bronzeDark);     // cascabel
    m.set(21, 10, 6, 0);                                       // the bore
    m.set(21, 10, 7, 0);
    return m;
}

// A ballista: a wide torsion bow on a long stock with its bolt laid in,
// string drawn back to the winch, all on a wooden trestle.
VoxelCanvas makeBallista()
{
    VoxelCanvas m(22, 12, 20);
    const u8 wood = m.addColor(210, 170, 122);
    const u8 woodDark = m.addColor(176, 138, 106);
    const u8 rope = m.addColor(244, 236, 210);
    const u8 iron = m.addColor(150, 150, 160);
    const u8 feather = m.addColor(236, 140, 130);

    m.rod(4.0, 0.0, 5.0, 9.0, 5.5, 9.5, 1.05, woodDark);  // trestle legs
    m.rod(4.0, 0.0, 14.0, 9.0, 5.5, 9.5, 1.05, woodDark);
    m.rod(15.0, 0.0, 9.5, 9.0, 5.5, 9.5, 1.05, woodDark);
    m.box(1, 6, 9, 21, 6, 10, wood);                      // stock
    m.box(17, 4, 7, 19, 9, 12, woodDark);                 // torsion frame
    m.box(17, 4, 7, 19, 4, 12, iron);
    m.box(17, 9, 7, 19, 9, 12, iron);
    m.box(18, 6, 9, 18, 7, 10, 0);                        // where the bolt passes
    m.rod(18.0, 7.0, 7.0, 14.5, 7.0, 0.5, 0.8, wood);     // bow arms
    m.rod(18.0, 7.0, 12.0, 14.5, 7.0, 18.5, 0.8, wood);
    m.box(14, 7, 0, 14, 7, 0, iron);                      // arm tips
    m.box(14, 7, 19, 14, 7, 19, iron);
    m.rod(14.0, 7.0, 0.5, 5.0, 7.0, 9.5, 0.45, rope);     // drawn string
    m.rod(14.0, 7.0, 18.5, 5.0, 7.0, 9.5, 0.45, rope);
    m.box(5, 7, 9, 21, 7, 10, woodDark);                  // bolt
    m.box(19, 7, 9, 21, 7, 10, iron);                     // its head
    m.set(21, 8, 9, iron);
    m.set(21, 8, 10, iron);
    m.box(5, 8, 9, 6, 8, 10, feather);                    // fletching
    m.cylinderZ(2.0, 7.5, 1.3, 7, 12, woodDark);          // winch
    m.box(1, 6, 6, 3, 9, 6, wood);                        // its handles
    m.box(1, 6, 13, 3, 9, 13, wood);
    return m;
}

struct ModelFile
{
    const char* name;
    VoxelCanvas (*make)();
};

// In the order of the scene's model slots.
const ModelFile kModels[] = {
    {"cavity.vxo", makeCavity},   {"artilery.vxo", makeFieldGun}, {"soldier1.vxo", makeSoldier},
    {"tank1.vxo", makeTank1},     {"tank2.vxo", makeTank2},       {"tank3.vxo", makeTank3},
    {"artilery2.vxo", makeCannon}, {"balista.vxo", makeBallista},
};

} // namespace

bool writeModels(const std::string& folder)
{
    for (const ModelFile& model : kModels)
    {
        const std::string path = folder + "/data/" + model.name;
        if (!writeVxoFile(path.c_str(), model.make().volume))
        {
            std::fprintf(stderr, "tessara-datagen: cannot write %s\n", path.c_str());
            return false;
        }
    }
    return true;
}
