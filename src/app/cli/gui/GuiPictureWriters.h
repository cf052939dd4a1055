#pragma once

#include "app/cli/PictureWriters.h"

// The drawn outputs, painted by the window's chart painters and its printed
// report: what trovalix-report-pictures hands to the command.
const PictureWriters& GuiPictureWriters();
