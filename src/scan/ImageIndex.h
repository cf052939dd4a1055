#pragma once

// Indexes into the eight 16-by-16 images shared by the tree and the report list.
enum ImageIndex : int {
    ClosedFolderImage = 0,
    OpenFolderImage = 1,
    DocumentImage = 2,
    ComputerImage = 3,
    HardDiskImage = 4,
    FloppyImage = 5,
    CdRomImage = 6,
    NetworkImage = 7,
};
