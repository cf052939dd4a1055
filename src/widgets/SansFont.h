#pragma once

#include <QFont>

// The desktop's default sans font at a size in pixels (the window's texts are
// laid out in pixels, so they keep their places at any screen resolution).
QFont SansFont(int pixelSize, bool bold = false);
