#pragma once
// Which file each part of the scene is read from, chosen once at start-up
// from the command line: a --model or --map file where one is named, else
// the --data folder's file (a model there also as NAME.vox), else the
// shipped data's, found in the working folder or beside the executable.

#include <string>

#include "app/CommandLine.h"
#include "scene/SceneFiles.h"

struct SceneFileChoice
{
    SceneFiles files;
    // One line saying which of the twelve files came from where, when
    // --data was given and not every file came from its folder; else empty.
    std::string origins;
};

// Chooses the files and reads each one the user named (every --model and
// --map file, and a .vox in the --data folder) to check it: a whole volume
// of a model's or a map's size. False with one line naming the file and
// why on the first one refused; nothing is kept of what was read.
bool chooseSceneFiles(const CommandLine& options, SceneFileChoice& choice, std::string& error);

// The reader the scene uses for the chosen files: a VXO file as the demo
// always reads it (VoxelObject::loadVXO), a .vox scene or a PNG heightmap
// (imageHeight cells high) decoded into a volume. A file that cannot be
// read gets one line on standard error and leaves the object as it was.
VolumeReader sceneFileReader(int imageHeight);
