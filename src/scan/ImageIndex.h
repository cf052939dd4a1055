#pragma once

// Indexes into the eight 16-by-16 images shared by the tree and the report list.
enum ImageIndex : int {
    imgClosedFolder = 0,
    imgOpenFolder = 1,
    imgDocument = 2,
    imgComputer = 3,
    imgHardDisk = 4,
    imgFloppy = 5,
    imgCdRom = 6,
    imgNetwork = 7,
};
